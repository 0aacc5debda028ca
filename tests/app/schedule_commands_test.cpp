// The schedule and revalidate commands on a database made with the sqlite3 tool.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "run_binary.h"

namespace orx::test {
namespace {

// The worked example: 15 minutes, one regular and one extension block, Monday 9:00 to 10:00,
// 3 blocks at 9:00 and 1 block at 9:15; and one appointment at 8:00, before the hours.
const char* kWorkedExample = R"(
CREATE TABLE providers (pro_id INTEGER PRIMARY KEY, pro_name TEXT, time_interval INTEGER,
  pat_per_int INTEGER, pat_ext_int INTEGER, no_limit INTEGER, inactive INTEGER, hide_sched INTEGER);
INSERT INTO providers VALUES (1, 'Dr. Ann Example', 15, 1, 1, 0, 0, 0);
CREATE TABLE prohours (pro_id INTEGER, day_of_wk INTEGER, start_hrs INTEGER, start_min INTEGER,
  end_hrs INTEGER, end_min INTEGER);
INSERT INTO prohours VALUES (1, 2, 9, 0, 10, 0);
CREATE TABLE probands (pro_id INTEGER, day_of_wk INTEGER, band_date TEXT, band_time TEXT,
  band_colour INTEGER);
INSERT INTO probands VALUES (1, 2, NULL, '1899-12-30 09:45:00', 255);
CREATE TABLE appt_types (ap_type_id INTEGER PRIMARY KEY, appt_desc TEXT);
INSERT INTO appt_types VALUES (1, 'Long visit'), (2, 'Short visit');
CREATE TABLE pro_ap_types (pro_id INTEGER, ap_type_id INTEGER, appt_blocks INTEGER);
INSERT INTO pro_ap_types VALUES (1, 1, 3), (1, 2, 1);
CREATE TABLE patients (patient_id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT);
INSERT INTO patients VALUES (1, 'Joe', 'Bloggs');
CREATE TABLE appointments (ap_id INTEGER PRIMARY KEY, ap_date TEXT, patient_id INTEGER,
  pro_id INTEGER, ap_type_id INTEGER, ap_stat_id INTEGER);
INSERT INTO appointments VALUES (1, '2026-12-21 09:00:00', 1, 1, 1, 0),
  (2, '2026-12-21 09:15:00', 1, 1, 2, 0), (3, '2026-12-21 08:00:00', 1, 1, 2, 1);
)";

// Fixture that gives each test a freshly made clinic in its own temporary folder. SetUp runs the
// SQL script through the sqlite3 tool, tool() then starts the built program on that folder, and
// the tests compare exit status, standard output and standard error. Every call to tool() is a new
// process, so what one run leaves for the next is only what it wrote to the folder.
class ScheduleCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also skips the test body, so a machine without the tool reports skipped
    // tests rather than failed ones.
    if (!QFile::exists("/usr/bin/sqlite3")) GTEST_SKIP() << "the sqlite3 tool is not installed";
    QProcess sqlite;
    sqlite.start("/usr/bin/sqlite3", {dir.filePath("orxdb.db")});
    ASSERT_TRUE(sqlite.waitForStarted());
    sqlite.write(kWorkedExample);
    // sqlite3 reads its script from standard input until the end of input. Without closing the
    // channel it would go on waiting and waitForFinished would run into its timeout.
    sqlite.closeWriteChannel();
    ASSERT_TRUE(sqlite.waitForFinished());
    // A failed assertion here keeps the test body from running on a half-made database; the tool's
    // own error text is shown with it.
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
  }
  // Puts --data and the temporary folder in front of the command, so the tests name only the
  // command and its options.
  Outcome tool(QStringList args) { return run(QStringList{"--data", dir.path()} + args); }

  QTemporaryDir dir;
};

TEST_F(ScheduleCommands, ScheduleCsvIsTheWorkedExample) {
  const Outcome o = tool({"schedule", "--provider", "1", "--date", "2026-12-21", "--csv"});
  EXPECT_EQ(o.code, 0) << o.err.toStdString();
  // The whole output is compared, so rows and their order count. 9:45 shows 255, the colour of the
  // band stored for that time. 9:30 has no appointment of its own and still shows 2 blocks used,
  // the limit of one regular plus one extension block. The end of the hours, 10:00, has a row too,
  // while the 8:00 appointment has none.
  EXPECT_EQ(o.out.toStdString(),
            "ap_date,band_colour,blocks_used\n"
            "2026-12-21 09:00,16777215,2\n"
            "2026-12-21 09:15,16777215,2\n"
            "2026-12-21 09:30,16777215,2\n"
            "2026-12-21 09:45,255,1\n"
            "2026-12-21 10:00,16777215,0\n"
            ",8421504,0\n");
  // Leaving out appointment 1, the three-block visit at 9:00, takes 9:00 from 2 to 0 and 9:15 from
  // 2 to 1. The block left at 9:15 is appointment 2, which belongs to the same patient.
  const Outcome moved =
      tool({"schedule", "--provider", "1", "--date", "2026-12-21", "--leave-out", "1", "--csv"});
  EXPECT_TRUE(moved.out.contains("2026-12-21 09:00,16777215,0\n2026-12-21 09:15,16777215,1\n"))
      << moved.out.toStdString();
  // Without --csv the same figures come in padded columns, so the spaces are part of what is
  // checked.
  const Outcome plain = tool({"schedule", "--provider", "1", "--date", "2026-12-21"});
  EXPECT_TRUE(plain.out.contains("2026-12-21 09:30     16777215            2\n"))
      << plain.out.toStdString();
}

TEST_F(ScheduleCommands, RevalidateListsReportsAndSaysByItsExitStatus) {
  const QString pdf = dir.filePath("invalid.pdf");
  const Outcome o = tool({"revalidate", "--from", "2026-12-01", "--report", pdf});
  // Status 1 here means that an invalid appointment was found, not that the command failed: the
  // 8:00 visit lies before the 9:00 start.
  EXPECT_EQ(o.code, 1) << o.err.toStdString();
  EXPECT_TRUE(
      o.out.contains("Dr. Ann Example  |  2026-12-21 08:00  |  Joe Bloggs  |  Short visit  "
                     "|  Not a scheduled time for regular hours"))
      << o.out.toStdString();
  // The notice naming the report goes to standard error, apart from the list on standard output.
  EXPECT_TRUE(o.err.contains(pdf)) << o.err.toStdString();
  QProcess text;
  // The PDF is turned back into text to check what a reader would see; the final "-" sends that
  // text to standard output. The tool is looked up on the PATH and must be there for this test to
  // pass.
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished());
  const QString page = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(page.contains("From 2026-12-01 on")) << page.toStdString();
  EXPECT_TRUE(page.contains("Joe Bloggs")) << page.toStdString();

  // The same day as both --from and --to still finds the 8:00 appointment, so the last day is
  // included.
  const Outcome csv = tool(
      {"revalidate", "--provider", "1", "--from", "2026-12-21", "--to", "2026-12-21", "--csv"});
  // An exact match, so the valid appointments at 9:00 and 9:15 must not be listed.
  EXPECT_EQ(csv.out.toStdString(),
            "provider,start,patient,type,message\n\"Dr. Ann Example\",\"2026-12-21 08:00\",\"Joe "
            "Bloggs\",\"Short visit\",\"Not a scheduled time for regular hours\"\n");
  // From the day after the last appointment there is nothing to report, and the status is 0.
  EXPECT_EQ(tool({"revalidate", "--from", "2026-12-22"}).code, 0);
}

TEST_F(ScheduleCommands, ARevalidationReportNeverReplacesThePracticeDatabase) {
  const QString db = dir.filePath("orxdb.db");
  // Three targets that must be refused or fail: the database itself, the write-ahead log name
  // beside it, and a Linux device on which every write fails as if the disk were full.
  for (const QString& target : {db, db + "-wal", QString("/dev/full")}) {
    const Outcome o = tool({"revalidate", "--from", "2026-12-01", "--report", target});
    // The status alone proves nothing about the report, since the invalid appointment already
    // gives 1. The two messages tell a failed report from a written one.
    EXPECT_EQ(o.code, 1) << target.toStdString();
    EXPECT_FALSE(o.err.contains("was written")) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains("The report was not written")) << o.err.toStdString();
  }
  // Still the clinic's database, appointments and all.
  QFile f(db);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // A SQLite file begins with this text and a zero byte, 16 bytes in all; comparing the start
  // leaves the zero out.
  EXPECT_TRUE(f.read(16).startsWith("SQLite format 3"));
  // The header could survive damage further in, so the appointments are read once more through the
  // program.
  const Outcome after = tool({"revalidate", "--from", "2026-12-01"});
  EXPECT_EQ(after.code, 1) << after.err.toStdString();
  EXPECT_TRUE(after.out.contains("Joe Bloggs")) << after.out.toStdString();
}

TEST_F(ScheduleCommands, BadInputIsOneClearLine) {
  // Each row pairs a command line with a piece of the message it must cause. The dates cover a
  // wrong format, an empty value, a day that does not exist (February 30), years below 1 and a
  // leading plus sign. Provider "one" fails as a number, while 0 and 9 are numbers and fail later,
  // as providers. December 22 is a Tuesday, and the provider has hours on Monday only.
  struct {
    QStringList args;
    const char* says;
  } const cases[] = {
      {{"schedule", "--provider", "1", "--date", "21/12/2026"}, "--date needs a date"},
      {{"schedule", "--provider", "1", "--date", ""}, "--date needs a date"},
      {{"schedule", "--provider", "one", "--date", "2026-12-21"},
       "--provider needs a whole number"},
      {{"schedule", "--provider", "0", "--date", "2026-12-21"}, "Invalid provider id"},
      {{"schedule", "--provider", "9", "--date", "2026-12-21"}, "Invalid provider id          9"},
      {{"schedule", "--provider", "1", "--date", "2026-12-22"},
       "Dr. Ann Example is not scheduled for today"},
      {{"schedule", "--date", "2026-12-21"}, "--provider is needed"},
      {{"schedule", "--provider", "1", "--date"}, "--date needs a value"},
      {{"revalidate", "--from", "2026-02-30"}, "--from needs a date"},
      {{"revalidate", "--to", "soon"}, "--to needs a date"},
      {{"revalidate", "--from", "-0001-01-01"}, "--from needs a date"},
      {{"revalidate", "--from", "0000-12-31"}, "--from needs a date"},
      {{"schedule", "--provider", "1", "--date", "+2026-12-21"}, "--date needs a date"},
      {{"revalidate", "--report", ""}, "--report needs a file name"},
      {{"revalidate", "--provider", "-2"}, "--provider needs a provider number"},
      {{"revalidate", "--provider", "9"}, "There is no provider 9"},
      {{"revalidate", "--from", "2026-12-22", "--to", "2026-12-01"}, "--to is before --from"},
      {{"revalidate", "--later"}, "unknown option --later"},
  };
  for (const auto& c : cases) {
    const Outcome o = tool(c.args);
    EXPECT_EQ(o.code, 1) << c.args.join(' ').toStdString();
    EXPECT_TRUE(o.err.contains(c.says))
        << c.args.join(' ').toStdString() << ": " << o.err.toStdString();
    // Exactly one line end on standard error: the message stands alone, with no usage text or
    // second complaint after it.
    EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
  }
}

}  // namespace
}  // namespace orx::test
