#include "db/legacy_import.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include "core/dates.h"
#include "db/dialect.h"
#include "db/schema.h"
#include "db/xbase_table.h"
#include "legacy_fixture.h"
#include "support/test_backend.h"
#include "test_clinic.h"

using namespace orx;
using namespace orx::test;

namespace {

QString text_of(const QVariant& v) {
  if (v.isNull()) return "-";
  // An empty date reads back as the empty date.
  if (v.typeId() == QMetaType::QDate) return v.toDate().isValid() ? format_date(v.toDate()) : "-";
  if (v.typeId() == QMetaType::QDateTime)
    return v.toDateTime().isValid() ? format_datetime(v.toDateTime()) : "-";
  if (v.typeId() == QMetaType::QByteArray) return QString::fromLatin1(v.toByteArray().toHex());
  return v.toString();
}

using Rows = std::vector<std::string>;

Rows rows_of(Database& db, const QString& sql, const QString& table) {
  Rows out;
  auto t = db.select(sql, {}, "cRows", table);
  EXPECT_TRUE(t) << db.last_error().toStdString();
  if (!t) return out;
  for (int r = 0; r < t->physical_count(); ++r) {
    QStringList cols;
    for (int c = 0; c < t->column_count(); ++c) cols << text_of(t->value(r, c));
    out.push_back(cols.join('|').toStdString());
  }
  return out;
}

// Everything the database holds, columns and rows, as one checksum.
QByteArray content(Database& db) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  QStringList tables;
  for (const TableDef& t : practice_tables()) tables << t.name;
  tables << "recalls";
  for (const QString& t : tables) {
    if (!db.has_table(t)) continue;
    auto rows = db.select(QString("SELECT * FROM \"%1\" ORDER BY 1").arg(t), {}, "cAll");
    EXPECT_TRUE(rows) << db.last_error().toStdString();
    if (!rows) continue;
    h.addData(t.toUtf8());
    for (int c = 0; c < rows->column_count(); ++c) h.addData(rows->columns()[c].name.toUtf8());
    for (int r = 0; r < rows->physical_count(); ++r)
      for (int c = 0; c < rows->column_count(); ++c) h.addData(text_of(rows->value(r, c)).toUtf8());
  }
  return h.result().toHex();
}

class LegacyImport : public ::testing::Test {
 protected:
  void SetUp() override {
    ORX_SKIP_WITHOUT_SERVER();
    make_fixtures("clinic", source_.path());
  }
  QString folder() const { return source_.path(); }
  QString file(const QString& name) const { return source_.filePath(name); }

  QTemporaryDir source_;
  TestClinic clinic_;
};

TEST_F(LegacyImport, BringsTheClinicInWithLongNamesExtraFieldsAndKeys) {
  // In a zone where one stored time never happened: it is a wall clock, kept as it is.
  qputenv("TZ", "America/Toronto");
  tzset();
  const LegacyImportResult r = import_legacy(clinic_.db(), folder());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  QStringList summary;
  for (const LegacyTable& t : r.tables)
    summary << QString("%1 %2 %3 %4 [%5]")
                   .arg(t.name)
                   .arg(t.rows)
                   .arg(t.deleted)
                   .arg(t.new_table ? "new" : "known", t.extra_fields.join(","));
  EXPECT_EQ(summary,
            QStringList({"icdgem 2 0 known []", "patients 3 1 known [referral_source,notes]",
                         "recalls 1 0 new []", "treatment_diag 2 0 known []"}));
  EXPECT_EQ(r.notes,
            QStringList({"patients.last_name: 1 texts longer than 30 characters were cut to that "
                         "width"}));

  Database& db = clinic_.db();
  EXPECT_EQ(rows_of(db,
                    "SELECT patient_id, status_id, first_name, last_name, birthdate, next_visit, "
                    "visit_count, referral_source, notes FROM patients ORDER BY patient_id",
                    "patients"),
            Rows({"5|1|Ann|Ménière|1970-05-17|2015-10-02 09:30:00|3|Dr. Fox|bad back",
                  "17|1|Bob|" + std::string(30, 'X') + "|-|-|0||",
                  "230|2|Cy|Smith|2001-01-01|-|12|web|"}));
  EXPECT_EQ(rows_of(db,
                    "SELECT trtdiag_id, trtplan_id, diag_id, disp_order, effective_date, "
                    "ended_date, entered_by, CAST(entered_date AS VARCHAR(19)) AS stamp FROM "
                    "treatment_diag ORDER BY 1",
                    "treatment_diag"),
            Rows({"40|9|3|1|2014-01-06|-|2|2014-01-06 08:00:01",
                  "41|9|4|2|-|2015-09-30|2|2015-03-08 02:30:00"}));
  // A table the program does not know keeps its values and its stored forms.
  EXPECT_EQ(
      rows_of(db,
              "SELECT recall_id, patient_id, reason_text, due, done = " +
                  db.dialect().stored_logical(true).toString() + " FROM recalls",
              "recalls"),
      Rows({"1|5|Call about the MRI|2015-11-01|" + std::string(on_server() ? "false" : "0")}));
  EXPECT_EQ(rows_of(db, "SELECT icd9, icd10 FROM icdgem ORDER BY gem_id", "icdgem"),
            Rows({"7242|M545", "8470|S134XXA"}));

  // A patient added afterwards takes a key past the highest one brought in.
  EXPECT_GT(clinic_.patient("New", "Nora"), 230);
}

TEST_F(LegacyImport, RefusesADatabaseWithPatientsOrTheSameTableFilled) {
  struct Case {
    const char* what;
    std::function<void(TestClinic&)> fill;
    const char* said;
  };
  const std::vector<Case> cases = {
      {"patients", [](TestClinic& c) { c.patient("Here", "Already"); }, "already holds patients"},
      {"icdgem", [](TestClinic& c) { c.gem("7242", "M545"); },
       "The table icdgem already holds rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestClinic clinic;
    c.fill(clinic);
    const QByteArray before = content(clinic.db());
    const LegacyImportResult r = import_legacy(clinic.db(), folder());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(c.said)) << r.error.toStdString();
    EXPECT_EQ(content(clinic.db()), before);
  }
}

TEST_F(LegacyImport, RefusesAFolderWithoutTables) {
  QTemporaryDir empty;
  QFile text(empty.filePath("readme.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("no tables here\n");
  text.close();
  const LegacyImportResult r = import_legacy(clinic_.db(), empty.path());
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("neither a database container (orxdb.dbc) nor tables"))
      << r.error.toStdString();
}

// Each damage refused with one line naming the file, and the database as it was: the damage in
// patients comes after icdgem has been written in the same transaction.
TEST_F(LegacyImport, RefusesDamagedFilesAndLeavesTheDatabaseAsItWas) {
  const QString dbf = "patients.dbf";
  const int header = header_u16(file(dbf), 8);
  const int record = header_u16(file(dbf), 10);
  struct Case {
    const char* what;
    std::function<void(const QString& dir)> damage;
    const char* said;
  };
  auto in = [](const QString& dir, const char* name) { return QDir(dir).filePath(name); };
  auto field_offset = [&](const QString& d, const char* field) {
    XbaseTable t;
    EXPECT_TRUE(t.open(in(d, "patients.dbf")));
    for (const XbaseField& f : t.fields())
      if (f.name.compare(field, Qt::CaseInsensitive) == 0) return f.offset;
    ADD_FAILURE() << field;
    return 0;
  };
  const std::vector<Case> cases = {
      {"truncated header", [&](const QString& d) { cut(in(d, "patients.dbf"), 20); },
       "shorter than a table's header"},
      {"header cut in its fields", [&](const QString& d) { cut(in(d, "patients.dbf"), 100); },
       "its header claims"},
      {"truncated rows",
       [&](const QString& d) { cut(in(d, "patients.dbf"), header + 2 * record + 7); },
       "its header counts 4 rows but the file has room for 2"},
      {"record count larger than the file",
       [&](const QString& d) { patch(in(d, "patients.dbf"), 4, le32(400)); },
       "its header counts 400 rows"},
      {"record length not the fields'",
       [&](const QString& d) { patch(in(d, "patients.dbf"), 10, QByteArray("\x05\x00", 2)); },
       "its fields take"},
      {"memo pointer past the end",
       [&](const QString& d) {
         // The notes memo pointer of the first row: the last field, 4 bytes.
         patch(in(d, "patients.dbf"), header + record - 4, le32(99999));
       },
       "row 1, field NOTES: its memo points at block 99999, past the end"},
      {"memo block cut short",
       // The first memo, "bad back", right after the memo file's header of 512 bytes.
       [&](const QString& d) { cut(in(d, "patients.fpt"), 512 + 8 + 3); },
       "holds 8 bytes but the memo file ends after 3"},
      {"a fraction in a whole number",
       [&](const QString& d) {
         patch(in(d, "patients.dbf"), header + field_offset(d, "visit_coun"), "  1.5");
       },
       "row 1, field visit_count: '1.5' is not a whole number"},
      {"unknown code page",
       [&](const QString& d) { patch(in(d, "patients.dbf"), 29, QByteArray("\x68", 1)); },
       "language byte 0x68"},
      {"a text file named .dbf",
       [&](const QString& d) {
         QFile f(in(d, "patients.dbf"));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write("patient_id,last_name\n5,Meniere\n17,Bob\n");
       },
       "is not a dBase III, FoxPro or Visual FoxPro table"},
      {"container not matching the table",
       [&](const QString& d) {
         // Swaps two fields of the table's header: the container's names no longer fit.
         patch(in(d, "treatment_diag.dbf"), 32 + 4 * 32, QByteArray("ZZZZ", 4));
       },
       "the container and the table do not match"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir copy;
    copy_folder(folder(), copy.path());
    c.damage(copy.path());
    TestClinic clinic;
    const QByteArray before = content(clinic.db());
    const LegacyImportResult r = import_legacy(clinic.db(), copy.path());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(c.said)) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains('\n')) << r.error.toStdString();
    EXPECT_EQ(content(clinic.db()), before);
    EXPECT_EQ(clinic.count("patients"), 0);
  }
}

TEST_F(LegacyImport, ReadsATableWithoutCodePageAsWindows1252AndSaysSo) {
  patch(file("patients.dbf"), 29, QByteArray(1, '\0'));
  const LegacyImportResult r = import_legacy(clinic_.db(), folder());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(
      r.notes.contains("patients.dbf marks no code page; its texts were read as "
                       "Windows-1252"))
      << r.notes.join("\n").toStdString();
  EXPECT_EQ(clinic_.db().scalar("SELECT last_name FROM patients WHERE patient_id = 5").toString(),
            QString("Ménière"));
}

}  // namespace
