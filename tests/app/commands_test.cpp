/*
 * Tests the command line at three depths: the parser is called directly, run_prepare is called
 * inside the test process where its StartUp can be examined, and the other tests start the program
 * and judge its exit code, output and error text. Each test that needs data builds it in a
 * temporary folder or a TestClinic. A test that opens the database itself closes it again before
 * the program runs on it.
 */
#include "app/commands.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/cli.h"
#include "app/demo_clinic.h"
#include "app/startup.h"
#include "classes/session/session.h"
#include "classes/spt/spthelper.h"
#include "db/database.h"
#include "run_binary.h"
#include "test_clinic.h"

using namespace orx;

using test::Outcome;
using test::run;

// Besides the error text, this fixes which command is reported with it. A command already read is
// kept when a later argument fails, as in "appointments --patient", while a failure before any
// command, as in "--data" alone, leaves it empty.
TEST(CommandLine, ParsesOptionsAndRejectsWhatItCannotUse) {
  struct Case {
    QStringList args;
    QString command, error;
  };
  // The "x" takes the place of the program's name, which the parser passes over; alone it gives
  // neither command nor error.
  const Case cases[] = {
      {{"x"}, "", ""},
      {{"x", "--data", "d", "prepare"}, "prepare", ""},
      {{"x", "import-gem", "f", "--dotted"}, "import-gem", ""},
      {{"x", "import-gem"}, "import-gem", "import-gem needs exactly one file or folder"},
      {{"x", "--data"}, "", "--data needs a value"},
      {{"x", "frobnicate"}, "frobnicate", "unknown command frobnicate"},
      {{"x", "--bogus"}, "", "unknown option --bogus"},
      {{"x", "prepare", "extra"}, "prepare", "unexpected argument extra"},
      {{"x", "report", "extra"}, "report", "unexpected argument extra"},
      {{"x", "report", "--csv", "r.csv"}, "report", ""},
      {{"x", "migrate-to-server", "--cut-to-width"}, "migrate-to-server", ""},
      {{"x", "report", "--cut-to-width"},
       "report",
       "--cut-to-width is an option of migrate-to-server only"},
      {{"x", "appointments"}, "appointments", ""},
      {{"x", "appointments", "--patient", "12"}, "appointments", ""},
      {{"x", "appointments", "--patient", "twelve"},
       "appointments",
       "--patient needs a patient number"},
      {{"x", "appointments", "--patient", "-3"},
       "appointments",
       "--patient needs a patient number"},
      {{"x", "appointments", "--patient"}, "appointments", "--patient needs a value"},
      {{"x", "prepare", "--patient", "12"},
       "prepare",
       "--patient is an option of appointments only"},
      {{"x", "appointments", "12"}, "appointments", "unexpected argument 12"},
      {{"x", "import-conversion", "t.xlsx"}, "import-conversion", ""},
      {{"x", "import-conversion"},
       "import-conversion",
       "import-conversion needs exactly one file or folder"},
      {{"x", "audit-codes", "--csv", "a.csv"}, "audit-codes", ""},
      {{"x", "audit-codes", "extra"}, "audit-codes", "unexpected argument extra"},
      {{"x", "--version"}, "version", ""},
      {{"x", "--data", "d", "--version"}, "version", ""},
      {{"x", "import-legacy", "old"}, "import-legacy", ""},
      {{"x", "import-legacy"}, "import-legacy", "import-legacy needs exactly one file or folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CommandLine cl = parse_command_line(c.args);
    EXPECT_EQ(cl.command, c.command);
    EXPECT_EQ(cl.error, c.error);
  }
  // Options count on either side of the command: --dotted comes after it here, --csv and --patient
  // before it. The check that --patient belongs to appointments therefore cannot depend on the
  // command having been read first.
  EXPECT_TRUE(parse_command_line({"x", "import-icd10", "f", "--dotted"}).dotted);
  EXPECT_EQ(parse_command_line({"x", "--csv", "r.csv", "report"}).csv_file, "r.csv");
  EXPECT_EQ(parse_command_line({"x", "--patient", "12", "appointments"}).patient_id, 12);
}

// A folder named with --data must exist already: a mistyped path has to fail and not start an
// empty clinic there. Counting the line feeds proves that the error is exactly one line.
TEST(Commands, MissingDataFolderIsOneErrorLineAndCreatesNothing) {
  QTemporaryDir dir;
  const Outcome r = run({"--data", dir.filePath("missing"), "prepare"});
  EXPECT_NE(r.code, 0);
  EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("missing"));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

// Without --data the folder "data" is made under the directory the program runs in. The new
// database has no diagnoses, and having nothing to convert counts as success.
TEST(Commands, DefaultDataFolderIsMadeOnFirstStart) {
  QTemporaryDir dir;
  const Outcome r = run({"prepare"}, dir.path());
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.trimmed(), "No Diagnosis to convert");
  EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath("data/orxdb.db")));
}

// Runs the commands on one demo clinic in turn, each import once with a good file and once with a
// bad one. Later steps reuse the folder and gem.txt as earlier steps left them.
TEST(Commands, DemoThenPrepareConvertsSomethingAndImportsReport) {
  QTemporaryDir dir;
  const QString demo = dir.filePath("demo");
  ASSERT_EQ(run({"demo", demo}).code, 0);
  Outcome r = run({"--data", demo, "prepare"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("diagnoses to convert")) << r.out.toStdString();
  // The second run finds the work list of the first and has to say so.
  r = run({"--data", demo, "prepare"});
  EXPECT_TRUE(r.out.contains("earlier run")) << r.out.toStdString();

  QFile gem(dir.filePath("gem.txt"));
  ASSERT_TRUE(gem.open(QIODevice::WriteOnly));
  // The second line is a no-map entry, so one pair is loaded and one entry is counted as skipped.
  gem.write("7242  M545    00000\r\n0000  NoDx    11000\r\n");
  gem.close();
  r = run({"--data", demo, "import-gem", gem.fileName()});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.trimmed(), "1 GEM pairs loaded into icdgem, 1 no-map entries skipped");
  ASSERT_TRUE(gem.open(QIODevice::WriteOnly));
  gem.write("7242  M545    00000\nbroken line\n");
  gem.close();
  r = run({"--data", demo, "import-gem", gem.fileName()});
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(r.err.contains("line 2")) << r.err.toStdString();

  QFile table(dir.filePath("conversion.csv"));
  ASSERT_TRUE(table.open(QIODevice::WriteOnly));
  // Both rows count as loaded; "None" in the last column makes X99.1 the one without a previous
  // code.
  table.write(
      "Current code assignment,Effective,Previous Code(s) Assignment\r\nM54.50,2021,M54.5\r\n"
      "X99.1,2020,None\r\n");
  table.close();
  r = run({"--data", demo, "import-conversion", table.fileName()});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.trimmed(), "2 codes loaded into icd10_conversion, 1 without a previous code");
  // The GEM file is the wrong kind of file here, so the import must stop at the column names in
  // row 1 and say that the table was not touched.
  r = run({"--data", demo, "import-conversion", gem.fileName()});
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(r.err.contains("row 1: not the Conversion Table's column names") &&
              r.err.contains("(icd10_conversion left as it was)"))
      << r.err.toStdString();
}

// Provokes failures inside the database and in the input files, and checks that the message gives
// the cause once and never the SQL that failed.
TEST(Commands, FailuresAreOneLineNamingTheFileWithoutTheStatement) {
  QTemporaryDir dir;
  const QString demo = dir.filePath("demo");
  ASSERT_EQ(run({"demo", demo}).code, 0);
  {
    // The block closes this connection before the program opens the same database.
    Database db;
    ASSERT_TRUE(db.open(demo)) << db.last_error().toStdString();
    // The triggers make every insert into these two tables fail with a known text, which can then
    // be looked for in the messages.
    for (const char* table : {"icdgem", "remainingpatdiag"})
      ASSERT_GE(db.exec(QString("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 "
                                "BEGIN SELECT RAISE(ABORT, 'refused by a trigger'); END")
                            .arg(table)),
                0);
  }
  const QString gem = dir.filePath("gem.txt");
  QFile f(gem);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("7242  M545    00000\n");
  f.close();

  struct Case {
    QStringList args;
    QString says;
  };
  // The trigger stops the first and last case; the second is refused for its content. /dev/zero
  // never ends, so it has to be refused for being a device, since reading it to the end would
  // never finish.
  const Case cases[] = {
      {{"import-gem", gem}, gem + ": cannot write icdgem: refused by a trigger"},
      {{"import-icd10", gem}, gem + ": line 1: this is a line of a GEM file"},
      {{"import-gem", "/dev/zero"}, "/dev/zero: cannot load it: it is a device"},
      {{"prepare"}, "The preparation failed and changed nothing: refused by a trigger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Outcome r = run(QStringList{"--data", demo} + c.args, dir.path());
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err.count(c.says), 1) << r.err.toStdString();
    // Only the imports have a second argument, the file, which must be named once and not repeated
    // by an outer message. "prepare" has none to index.
    if (c.args.size() == 2) {
      EXPECT_EQ(r.err.count(c.args[1]), 1) << r.err.toStdString();
    }
    // None for the two files refused before any insert, one where a trigger fired.
    EXPECT_LE(r.err.count("refused"), 1) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("INSERT")) << r.err.toStdString();
  }
}

// Calls run_prepare in this process because the count of secrets read is kept in the StartUp's
// settings, which a separate program would take with it.
TEST(Commands, PrepareReadsNoSecretOfTheInstallation) {
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(make_demo_clinic(dir.filePath("demo"), &error)) << error.toStdString();
  const QString settings = dir.filePath("installation.ini");
  QFile f(settings);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "[login]\npass_start=4711\n[security]\ncryptkey=0123456789abcdef\n"
      "[sql]\nuser=orx\npassword=SqlPw1\n[update]\nhost=h\nuser=u\npassword=UpdPw9\n");
  f.close();
  ASSERT_TRUE(QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner));
  // Local mode; the server's start, which reads the SQL password to connect, is tested on a
  // server.
  QFile ini(dir.filePath("orx.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // The first line is the data folder; the .f. on the second selects local mode, confirmed by
  // lpostgresql below.
  ini.write(dir.filePath("demo").toUtf8() + "\r\n.f.\r\n");
  ini.close();
  const QString cwd = QDir::currentPath();
  // The run shares this process's working directory, so the test moves to the folder with the
  // orx.ini it has just written.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));

  const CommandLine cl =
      parse_command_line({"x", "--data", dir.filePath("demo"), "--settings", settings, "prepare"});
  StartUp start;
  const int code = run_prepare(cl, start);
  // Goes back before the first ASSERT on the result: a failing ASSERT leaves the test at once, and
  // later tests would then run in a folder that has been deleted.
  QDir::setCurrent(cwd);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(start.settings.secret_reads(), 0);
  ASSERT_TRUE(start.session && start.session->oSpt);
  EXPECT_FALSE(start.session->oSpt->lpostgresql);
  // The user name is handed on at start-up but the password stays empty, so a secret is left
  // unread without losing the settings beside it.
  EXPECT_EQ(start.session->oSpt->cuser, "orx");
  EXPECT_TRUE(start.session->oSpt->cpassword.isEmpty());
  // What start-up handed on still reaches the secret where it is used.
  EXPECT_EQ(start.session->oGlobal->cryptkey(), "0123456789abcdef");
  EXPECT_EQ(start.settings.secret_reads(), 1);
  const UpdateServer& update = start.session->oGlobal->update_server;
  // Host and user are plain values and leave the count alone. The password is a function: testing
  // that it is set reads nothing, and calling it brings the count from 1 to 2.
  EXPECT_EQ(update.host, "h");
  EXPECT_EQ(update.user, "u");
  ASSERT_TRUE(update.password);
  EXPECT_EQ(update.password(), "UpdPw9");
  EXPECT_EQ(start.settings.secret_reads(), 2);
}

// Two processes compete for one database: the sqlite3 shell holds the write lock while prepare
// starts, and lets go only once prepare has announced that it is waiting.
TEST(Commands, PrepareWaitsForAnotherWorkstationAndSaysSoOnce) {
  ORX_SKIP_COMMAND_ON_SERVER();  // and the other workstation holds the file's lock
  orx::test::TestClinic clinic;
  clinic.diagnosis(clinic.plan(clinic.patient("Adams", "Ann")), clinic.diag("7242", "Lumbago"));
  clinic.gem("7242", "M545");
  clinic.icd10("M545", "Low back pain");
  // Closed so that the shell and the command are the only ones using the file.
  clinic.db().close();
  const QString folder = clinic.folder();
  QProcess holder;  // another workstation in the middle of a long write
  holder.start("sqlite3", {QDir(folder).filePath("orxdb.db")});
  ASSERT_TRUE(holder.waitForStarted());
  // BEGIN IMMEDIATE takes the write lock at once rather than at the first write. The shell works
  // through its input in order, so "held" arrives after the lock was requested, and prepare is not
  // started before that.
  holder.write("BEGIN IMMEDIATE; INSERT INTO clinic (country_id) VALUES (1);\n.print held\n");
  ASSERT_TRUE(holder.waitForReadyRead(10000));

  QProcess prepare;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Without DISPLAY the command has to manage with no X screen.
  env.remove("DISPLAY");
  prepare.setProcessEnvironment(env);
  // waitForReadyRead watches only the current read channel, and the notice comes on standard
  // error.
  prepare.setReadChannel(QProcess::StandardError);
  prepare.start(ORX_ICD10_BIN, {"--data", folder, "prepare"});
  QString err;
  // The notice may arrive in pieces, so they are gathered until it is complete. The loop also ends
  // after 20 seconds without new text or when the program exits, and the check below then fails.
  while (!err.contains("waiting for another workstation") && prepare.waitForReadyRead(20000))
    err += QString::fromLocal8Bit(prepare.readAllStandardError());
  EXPECT_TRUE(err.contains("waiting for another workstation")) << err.toStdString();
  // The rollback frees the lock and drops the inserted clinic row, so prepare goes on with the
  // data as it was.
  holder.write("ROLLBACK;\n.quit\n");
  holder.waitForFinished();
  ASSERT_TRUE(prepare.waitForFinished(60000));
  // Adding what came after the wait lets the count below cover the whole run, so a notice repeated
  // at every retry would be caught.
  err += QString::fromLocal8Bit(prepare.readAllStandardError());
  EXPECT_EQ(prepare.exitCode(), 0) << err.toStdString();
  EXPECT_EQ(err.count("waiting for another workstation"), 1) << err.toStdString();
  EXPECT_TRUE(QString::fromLocal8Bit(prepare.readAllStandardOutput()).contains("1 diagnoses"));
}

// The clinic has a diagnosis and an ICD-10 code but no GEM pairs. The message must name the table
// that is empty and the command that fills it, and must not mention icd10_import, which is not
// what is lacking.
TEST(Commands, PrepareWithoutTheGemTableSaysHowToLoadItAndFails) {
  ORX_SKIP_COMMAND_ON_SERVER();
  orx::test::TestClinic clinic;
  clinic.diagnosis(clinic.plan(clinic.patient("Adams", "Ann")), clinic.diag("7242", "Lumbago"));
  clinic.icd10("M545", "Low back pain");
  clinic.db().close();
  const Outcome r = run({"--data", clinic.folder(), "prepare"});
  EXPECT_NE(r.code, 0);
  const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts).filter("Nothing was prepared");
  ASSERT_EQ(lines.size(), 1) << r.err.toStdString();  // one line, beside the orx.ini warning
  EXPECT_TRUE(r.err.contains("icdgem is empty")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("orx-icd10 import-gem FILE")) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains("icd10_import")) << r.err.toStdString();
  // The failure belongs on standard error alone, so a script reading the output gets nothing that
  // looks like a result.
  EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}
