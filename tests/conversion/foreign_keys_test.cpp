// A database made by another program may have key columns that are plain integers (not SQLite's
// row number), or lack a key column that the open adds: every row the program adds there must
// still get a key, or a conversion could never be recorded.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "classes/business/obrempatdiag.h"
#include "classes/business/obtreatment_diag.h"
#include "classes/conversion/conversion_writer.h"
#include "classes/conversion/preparation.h"
#include "core/datasession.h"
#include "core/value.h"
#include "db/database.h"

using namespace orx;

namespace {

// Passed to the preparation in place of the clock's date, so the result is the same on any day.
const QDate kToday(2026, 3, 10);

// Builds the file with the sqlite3 command-line tool, so the tables are not shaped by the
// program's own database code. The tool must be installed; if it cannot start or does not finish
// in time, this returns false and leaves error as it was.
bool sqlite3_cli(const QString& file, const QString& script, std::string* error) {
  QProcess p;
  p.start("sqlite3", {file, script});
  if (!p.waitForFinished()) return false;
  *error = p.readAllStandardError().toStdString();
  // Both parts are needed: the exit code means something only after a normal exit.
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Returns the first value of any query as a number, so it also serves below to fetch keys. No row
// or a null gives 0.
qint64 count(Database& db, const QString& sql) { return db.scalar(sql).toLongLong(); }

}  // namespace

TEST(ForeignKeys, RowsAddedToTablesWithPlainIntegerKeysGetKeys) {
  // The work list's key column as the other program left it.
  const struct {
    const char* what;
    const char* work_list;
  } cases[] = {
      {"plain integer key",
       "CREATE TABLE remainingpatdiag (rempat_id INTEGER, trtplan_id INTEGER,"
       " patient_id INTEGER, org_diag CHAR(10), org_id INTEGER);"},
      {"no key column",
       "CREATE TABLE remainingpatdiag (trtplan_id INTEGER, patient_id INTEGER,"
       " org_diag CHAR(10), org_id INTEGER);"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    std::string error;
    ASSERT_TRUE(sqlite3_cli(
        dir.filePath("orxdb.db"),
        QString(
            "CREATE TABLE patients (patient_id INTEGER PRIMARY KEY, status_id INTEGER, "
            "first_name CHAR(20), last_name CHAR(20));"
            "CREATE TABLE treatment_plans (trtplan_id INTEGER PRIMARY KEY, patient_id INTEGER);"
            "CREATE TABLE treatment_diag (trtdiag_id INTEGER, trtplan_id INTEGER, "
            "diag_id INTEGER, disp_order NUMERIC, effective_date DATE, ended_date DATE);"
            "CREATE TABLE diagnostics (diag_id INT, diag_code CHAR(10), diag_desc CHAR(60), "
            "icd10 BOOLEAN, inactive BOOLEAN);"
            "CREATE TABLE icdgem (gem_id INTEGER, icd9 CHAR(5), icd10 CHAR(7));"
            "CREATE TABLE icd10_import (icd_id INTEGER, diag_code CHAR(7), diag_desc CHAR(60));"
            "INSERT INTO patients VALUES (1, 1, 'Ann', 'Adams'), (2, 1, 'Bob', 'Baker');"
            "INSERT INTO treatment_plans VALUES (1, 1), (2, 2);"
            "INSERT INTO diagnostics VALUES (5, '7242', 'Lumbago', 0, 0), "
            "(NULL, '8470', 'Sprain of neck', 0, 0);"
            "INSERT INTO treatment_diag VALUES (7, 1, 5, 1, NULL, NULL), (8, 2, 5, 1, NULL, NULL);"
            "INSERT INTO icdgem VALUES (1, '7242', 'M545'), (2, '7242', 'M5450');"
            "INSERT INTO icd10_import VALUES (1, 'M545', 'Low back pain');") +
            c.work_list,
        &error))
        << error;

    Database db;
    ASSERT_TRUE(db.open(dir.path())) << db.last_error().toStdString();
    // The row stored without a key has one now, above the highest.
    EXPECT_EQ(count(db, "SELECT count(*) FROM diagnostics WHERE diag_id IS NULL"), 0);
    EXPECT_GT(count(db, "SELECT diag_id FROM diagnostics WHERE diag_code = '8470'"), 5);

    DataSession session;
    const PreparationResult r = prepare_conversion(db, session, kToday);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.codes_added, 2);
    for (const char* table : {"remainingpatdiag", "diagnostics"}) {
      const QString key = QString(table) == "diagnostics" ? "diag_id" : "rempat_id";
      EXPECT_EQ(count(db, QString("SELECT count(*) FROM %1 WHERE %2 IS NULL").arg(table, key)), 0)
          << table;
      EXPECT_EQ(count(db, QString("SELECT count(DISTINCT %2) FROM %1").arg(table, key)),
                count(db, QString("SELECT count(*) FROM %1").arg(table)))
          << table;
    }

    // A conversion is recorded: the plan gets its new row under a key, the work list its mark.
    const qint64 rempat = count(db, "SELECT rempat_id FROM remainingpatdiag WHERE trtdiag_id = 7");
    const qint64 m545 = count(db, "SELECT diag_id FROM diagnostics WHERE diag_code = 'M545'");
    obtreatment_diag plan_diag(db, session);
    ConversionWriter writer(db, plan_diag);
    WorkRow row;
    row.rempat_id = rempat;
    row.trtplan_id = 1;
    row.trtdiag_id = 7;
    row.org_diag = "7242";
    const WriteResult w = writer.convert(row, m545, "M545", 1, 1);
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    EXPECT_EQ(w.row.newtrtdiag, 9);
    EXPECT_EQ(count(db, "SELECT count(*) FROM treatment_diag WHERE trtdiag_id = 9 AND diag_id = " +
                            QString::number(m545)),
              1);
    EXPECT_EQ(count(db, "SELECT converted FROM remainingpatdiag WHERE trtdiag_id = 7"), 1);

    // The list object adds its new rows under keys too.
    obrempatdiag rem(db, session);
    ASSERT_EQ(rem.get_pat_diag("cPatDiag", 0), 0);
    ASSERT_TRUE(rem.loadfromcursor("cPatDiag"));
    rem.items()->append({{"trtplan_id", 2}, {"patient_id", 2}, {"org_diag", "8470"}});
    ASSERT_TRUE(rem.savetocursor()) << rem.cErrorMsg.toStdString();
    EXPECT_GT(to_int(rem.items()->value(0, "rempat_id")), rempat);
    // A row put back under its old number keeps it.
    EXPECT_EQ(db.insert("remainingpatdiag", {{"rempat_id", 900}, {"patient_id", 2}}), 900)
        << db.last_error().toStdString();
    EXPECT_EQ(count(db, "SELECT count(*) FROM remainingpatdiag WHERE rempat_id = 900"), 1);
    EXPECT_EQ(count(db, "SELECT count(*) FROM remainingpatdiag WHERE rempat_id IS NULL"), 0);
  }
}
