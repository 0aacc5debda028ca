// The import-legacy command as a clinic runs it on a data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include "app/run_binary.h"
#include "db/database.h"
#include "legacy_fixture.h"
#include "support/test_backend.h"

using namespace orx;
using namespace orx::test;

namespace {

// Both folders are new for a test: source_ holds the xBase tables to read, data_ is the data
// folder the command fills.
class ImportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp, so no fixtures are made, and the test body does not run.
    if (on_server())
      GTEST_SKIP() << "the command runs here on a data folder; the import itself runs on the "
                      "server in LegacyImport";
    make_fixtures("clinic", source_.path());
  }
  QTemporaryDir source_, data_;
};

TEST_F(ImportCommand, SaysWhatItBroughtInAndRefusesASecondRun) {
  const Outcome first = run({"--data", data_.path(), "import-legacy", source_.path()});
  ASSERT_EQ(first.code, 0) << first.err.toStdString();
  // The total is 3 patients, 1 recall, 2 icdgem rows and 2 treatment_diag rows, which makes 8; the
  // deleted patient is not counted. The last line is matched only up to the folder's path, which
  // differs from run to run.
  for (const char* line :
       {"Reading patients\n",
        "patients: 3 rows, 1 deleted rows left out, further fields kept: "
        "referral_source, notes\n",
        "recalls: 1 rows, a table of its own\n",
        "patients.last_name: 1 texts longer than 30 characters were cut to that width\n",
        "8 rows of 4 tables imported from "})
    EXPECT_TRUE(first.out.contains(line)) << line << "\n" << first.out.toStdString();

  // Same data folder as before, which now holds the three patients of the first run.
  const Outcome second = run({"--data", data_.path(), "import-legacy", source_.path()});
  EXPECT_EQ(second.code, 1);
  EXPECT_TRUE(second.err.contains("already holds patients; nothing was imported"))
      << second.err.toStdString();
  // One line break means one line of error, with nothing else printed around it.
  EXPECT_EQ(second.err.count('\n'), 1) << second.err.toStdString();
}

// treatment_diag made long enough that the import is still writing it when the kill comes.
void lengthen(const QString& path, int copies) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const QByteArray bytes = f.readAll();
  // Through uchar, because a byte of 0x80 or more could otherwise be sign-extended and spoil the
  // bits above it.
  auto byte = [&](int i) { return quint32(uchar(bytes.at(i))); };
  const int header = int(byte(8) | byte(9) << 8);
  const int record = int(byte(10) | byte(11) << 8);
  const quint32 count = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
  // Taking exactly count * record bytes leaves out the old end-of-file mark, which would otherwise
  // end up between the rows.
  QByteArray rows = bytes.mid(header, qsizetype(count) * record);
  const QByteArray one = bytes.mid(header, record);
  for (int i = 0; i < copies; ++i) {
    QByteArray r = one;
    // Byte 0 of a record is its deletion flag, so the first field starts at 1. Keys from 1000 up
    // stay clear of the fixture's 40 and 41.
    qToLittleEndian<qint32>(1000 + i, r.data() + 1);  // trtdiag_id, the first field
    rows += r;
  }
  QByteArray out = bytes.left(header) + rows + "\x1A";
  // The header's row count must grow with the rows, or it would no longer match what the file
  // holds.
  qToLittleEndian<quint32>(count + copies, out.data() + 4);
  // readAll left the position at the end; without going back to 0 the new bytes would be written
  // after a gap.
  f.resize(0);
  f.seek(0);
  f.write(out);
}

TEST_F(ImportCommand, AKillDuringTheImportLeavesTheDatabaseAsItWas) {
  lengthen(QDir(source_.path()).filePath("treatment_diag.dbf"), 300000);
  {
    // Opened and closed before the import, so there is an existing database to compare with, and
    // this process does not hold it open while the command writes.
    Database db;
    ASSERT_TRUE(db.open(data_.path())) << db.last_error().toStdString();
  }
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  p.setProcessEnvironment(env);
  p.start(ORX_ICD10_BIN, {"--data", data_.path(), "import-legacy", source_.path()});
  ASSERT_TRUE(p.waitForStarted());
  // Patients, recalls and the first rows of treatment_diag are written when this line comes.
  QByteArray said;
  // The line may arrive in pieces, so the output is gathered. The loop also ends when the process
  // does, and the assertion after it tells the two apart.
  while (!said.contains("Reading treatment_diag") && p.state() == QProcess::Running)
    if (p.waitForReadyRead(60000)) said += p.readAllStandardOutput();
  ASSERT_TRUE(said.contains("Reading treatment_diag")) << said.toStdString();
  // On Unix this is SIGKILL, which the process cannot catch: no clean-up of its own runs, and
  // undoing the half-written import is left to the database.
  p.kill();
  ASSERT_TRUE(p.waitForFinished());
  // A normal exit would mean the import had finished first, and the counts below would say nothing
  // about a kill.
  ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << "the import ended before the kill";

  Database db;
  ASSERT_TRUE(db.open(data_.path())) << db.last_error().toStdString();
  EXPECT_EQ(db.scalar("SELECT count(*) FROM patients").toLongLong(), 0);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM treatment_diag").toLongLong(), 0);
  // </br>
  EXPECT_FALSE(db.has_table("recalls"));
}

// The README's way to try it: the demo clinic as xBase tables, brought back in whole.
TEST_F(ImportCommand, TheDemoClinicComesBackFromItsXbaseTables) {
  QTemporaryDir work;
  const QString tables = work.filePath("old-tables"), demo = work.filePath("demo");
  QProcess writer;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ORX_ICD10", ORX_ICD10_BIN);
  writer.setProcessEnvironment(env);
  writer.start(QString(ORX_SOURCE_DIR) + "/scripts/legacy-demo", {tables});
  ASSERT_TRUE(writer.waitForFinished(120000));
  ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
  ASSERT_EQ(run({"demo", demo}).code, 0);
  const Outcome imported = run({"--data", data_.path(), "import-legacy", tables});
  ASSERT_EQ(imported.code, 0) << imported.err.toStdString();

  Database a, b;
  ASSERT_TRUE(a.open_read_only(demo)) << a.last_error().toStdString();
  ASSERT_TRUE(b.open_read_only(data_.path())) << b.last_error().toStdString();
  for (const char* table : {"patients", "pat_phones", "treatment_plans", "treatment_diag",
                            "diagnostics", "providers", "users", "appointments", "icdgem"}) {
    SCOPED_TRACE(table);
    const QString sql = QString("SELECT count(*) FROM %1").arg(table);
    EXPECT_EQ(b.scalar(sql).toLongLong(), a.scalar(sql).toLongLong());
  }
  const QString names =
      "SELECT group_concat(last_name || ',' || first_name || ',' || COALESCE(birthdate, ''), ';') "
      "FROM (SELECT * FROM patients ORDER BY patient_id)";
  EXPECT_EQ(b.scalar(names).toString(), a.scalar(names).toString());
}

}  // namespace
