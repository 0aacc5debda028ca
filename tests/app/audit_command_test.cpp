// audit-codes on a clinic converted years ago with the code set of then and given today's: every
// diagnosis still coded M545 is listed with its successors, the exit status says so, and the
// command only reads.
#include "app/audit_command.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include "classes/business/obtreatment_diag.h"
#include "classes/conversion/conversion_writer.h"
#include "classes/conversion/preparation.h"
#include "core/datasession.h"
#include "reference/import_fixture.h"
#include "run_binary.h"
#include "test_clinic.h"

namespace orx::test {
namespace {

// Hashes the database and its write-ahead log, always in this order, so a write that has only
// reached the log changes the result too. A file that cannot be opened adds nothing to the hash.
QByteArray checksum(const QString& folder) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  for (const char* name : {"orxdb.db", "orxdb.db-wal"}) {
    QFile f(folder + "/" + name);
    if (f.open(QIODevice::ReadOnly)) h.addData(f.readAll());
  }
  return h.result().toHex();
}

// Converts three diagnoses of two patients, then audits three times: a clinic without billable
// flags, this clinic with its old code set, and this clinic after importing a newer one. The last
// audit is repeated with --csv.
TEST(AuditCodes, ListsEveryDiagnosisStillCodedWithACodeNoLongerBillable) {
  TestClinic clinic;
  const qint64 lumbago = clinic.diag("7242", "Lumbago");
  const qint64 neck = clinic.diag("7231", "Cervicalgia");
  clinic.gem("7242", "M545");
  clinic.gem("7231", "M542");
  clinic.icd10("M545", "Low back pain", 1);
  clinic.icd10("M542", "Cervicalgia", 1);
  const qint64 ann = clinic.patient("Adams", "Ann");
  const qint64 bob = clinic.patient("Baker", "Bob");
  const qint64 ann_plan = clinic.plan(ann);
  // Two lumbago rows and one neck row: after the conversion M545 is in use twice and M542 once,
  // which is where the count of 2 at the end of the listing comes from.
  QList<qint64> rows = {clinic.diagnosis(ann_plan, lumbago), clinic.diagnosis(ann_plan, neck),
                        clinic.diagnosis(clinic.plan(bob), lumbago)};
  DataSession session;
  // Must come before the loop, which reads remainingpatdiag, the work list, for each diagnosis.
  ASSERT_TRUE(prepare_conversion(clinic.db(), session, QDate(2015, 9, 1)).ok);
  obtreatment_diag td(clinic.db(), session);
  ConversionWriter writer(clinic.db(), td);
  for (qint64 trtdiag : rows) {
    auto w = clinic.db().select(
        "SELECT rempat_id, trtplan_id, org_diag FROM remainingpatdiag WHERE trtdiag_id = ?",
        {trtdiag}, "w", "remainingpatdiag");
    WorkRow row;
    row.rempat_id = w->value(0, 0).toLongLong();
    row.trtplan_id = w->value(0, 1).toLongLong();
    row.trtdiag_id = trtdiag;
    row.org_diag = w->value(0, 2).toString();
    // Trimmed because the stored code may carry trailing blanks, which would send a 7242 to the
    // M542 branch.
    const QString code = row.org_diag.trimmed() == "7242" ? "M545" : "M542";
    // The writer is given the diag_id beside the code, so both ICD-10 codes need a row in
    // diagnostics by now.
    const qint64 id = clinic.db()
                          .scalar("SELECT diag_id FROM diagnostics WHERE diag_code = ?", {code})
                          .toLongLong();
    ASSERT_TRUE(writer.convert(row, id, code, 3, 0).ok);
  }

  // A database without a code list that flags billable codes cannot be checked.
  TestClinic unflagged;
  Outcome r = run({"--data", unflagged.folder(), "audit-codes"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains("does not say which codes are billable")) << r.err.toStdString();

  // With the code set of then, every code in use is billable.
  r = run({"--data", clinic.folder(), "audit-codes"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("Every ICD-10 code in use is current.")) << r.out.toStdString();

  // Today's list, where M545 is a category.
  QTemporaryDir dir;
  // The third argument is the order file's billable flag. M542 keeps its '1', so Ann's neck
  // diagnosis must stay off the list; M545 turns to '0' and the three codes that extend it are the
  // successors expected below.
  const QString order = write_fixture(
      dir, "icd10cm-order-2026.txt",
      join_lines({order_line(1, "M542", '1', "Cervicalgia", "Cervicalgia"),
                  order_line(2, "M545", '0', "Low back pain", "Low back pain"),
                  order_line(3, "M5450", '1', "Low back pain, unsp", "Low back pain, unspecified"),
                  order_line(4, "M5451", '1', "Vertebrogenic low back pain",
                             "Vertebrogenic low back pain"),
                  order_line(5, "M5459", '1', "Other low back pain", "Other low back pain")},
                 "\r\n"));
  // Only the code list changes here; the diagnoses converted above keep M545, which is what the
  // audit has to find.
  r = run({"--data", clinic.folder(), "import-icd10", order});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();

  // Taken after the import, which does write, so that the comparison at the end covers just the
  // two audits that follow.
  const QByteArray before = checksum(clinic.folder());
  r = run({"--data", clinic.folder(), "audit-codes"});
  // Status 1 also stands for a list with findings, not only for the check that could not be made
  // above.
  EXPECT_EQ(r.code, 1) << r.err.toStdString();
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  // One line for the code set, one for each of the two diagnoses, the heading with the total, and
  // one line for the single outdated code.
  ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
  EXPECT_TRUE(lines[0].startsWith("ICD-10-CM: icd10cm-order-2026.txt, loaded "))
      << r.out.toStdString();
  EXPECT_EQ(lines[1],
            QString("%1  Adams, Ann  plan %2  M545  started 2015-10-01  a category in the "
                    "code set loaded; successors: M5450, M5451, M5459")
                .arg(ann)
                .arg(ann_plan));
  // Only the start is compared, as the number of Bob's plan was not kept when the plan was made.
  EXPECT_TRUE(lines[2].startsWith(QString("%1  Baker, Bob  plan ").arg(bob)))
      << r.out.toStdString();
  EXPECT_EQ(lines[3], "2 diagnoses with codes that are not current:");
  EXPECT_EQ(lines[4], "  M545: 2");

  const QString csv = dir.filePath("audit.csv");
  r = run({"--data", clinic.folder(), "audit-codes", "--csv", csv});
  EXPECT_EQ(r.code, 1) << r.err.toStdString();
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> records = f.readAll().split('\n');
  ASSERT_EQ(records.size(), 4);  // header, two rows, and the end of the last
  EXPECT_TRUE(records[1].startsWith(
      QString("\"%1\",\"Adams\",\"Ann\",\"%2\",\"M545\"").arg(ann).arg(ann_plan).toUtf8()))
      << records[1].toStdString();
  // Splitting at the line feed leaves the carriage return on each record. The successors are
  // parted by blanks here, where the listing uses commas.
  EXPECT_TRUE(records[1].endsWith("\"M5450 M5451 M5459\"\r")) << records[1].toStdString();

  // Nothing was written.
  EXPECT_EQ(checksum(clinic.folder()), before);
}

}  // namespace
}  // namespace orx::test
