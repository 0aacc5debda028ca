#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "app/cli.h"
#include "test_clinic.h"

using namespace orx;

namespace {
struct Outcome {
  int code;
  QString out, err;
};

Outcome run(const QStringList& args, const QString& cwd = {}) {
  QProcess p;
  if (!cwd.isEmpty()) p.setWorkingDirectory(cwd);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("QT_QPA_PLATFORM");  // the commands need no display at all
  p.setProcessEnvironment(env);
  p.start(ORX_ICD10_BIN, args);
  EXPECT_TRUE(p.waitForFinished(120000));
  return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}
}  // namespace

TEST(CommandLine, ParsesOptionsAndRejectsWhatItCannotUse) {
  struct Case {
    QStringList args;
    QString command, error;
  };
  const Case cases[] = {
      {{"x"}, "", ""},
      {{"x", "--data", "d", "prepare"}, "prepare", ""},
      {{"x", "import-gem", "f", "--dotted"}, "import-gem", ""},
      {{"x", "import-gem"}, "import-gem", "import-gem needs exactly one file or folder"},
      {{"x", "--data"}, "", "--data needs a value"},
      {{"x", "frobnicate"}, "frobnicate", "unknown command frobnicate"},
      {{"x", "--bogus"}, "", "unknown option --bogus"},
      {{"x", "prepare", "extra"}, "prepare", "unexpected argument extra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CommandLine cl = parse_command_line(c.args);
    EXPECT_EQ(cl.command, c.command);
    EXPECT_EQ(cl.error, c.error);
  }
  EXPECT_TRUE(parse_command_line({"x", "import-icd10", "f", "--dotted"}).dotted);
}

TEST(Commands, MissingDataFolderIsOneErrorLineAndCreatesNothing) {
  QTemporaryDir dir;
  const Outcome r = run({"--data", dir.filePath("missing"), "prepare"});
  EXPECT_NE(r.code, 0);
  EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("missing"));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

TEST(Commands, DefaultDataFolderIsMadeOnFirstStart) {
  QTemporaryDir dir;
  const Outcome r = run({"prepare"}, dir.path());
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.trimmed(), "No Diagnosis to convert");
  EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath("data/orxdb.db")));
}

TEST(Commands, DemoThenPrepareConvertsSomethingAndImportsReport) {
  QTemporaryDir dir;
  const QString demo = dir.filePath("demo");
  ASSERT_EQ(run({"demo", demo}).code, 0);
  Outcome r = run({"--data", demo, "prepare"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("diagnoses to convert")) << r.out.toStdString();
  r = run({"--data", demo, "prepare"});
  EXPECT_TRUE(r.out.contains("earlier run")) << r.out.toStdString();

  QFile gem(dir.filePath("gem.txt"));
  ASSERT_TRUE(gem.open(QIODevice::WriteOnly));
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
}

TEST(Commands, PrepareWaitsForAnotherWorkstationAndSaysSoOnce) {
  orx::test::TestClinic clinic;
  clinic.diagnosis(clinic.plan(clinic.patient("Adams", "Ann")), clinic.diag("7242", "Lumbago"));
  clinic.gem("7242", "M545");
  clinic.icd10("M545", "Low back pain");
  clinic.db().close();
  const QString folder = clinic.folder();
  QProcess holder;  // another workstation in the middle of a long write
  holder.start("sqlite3", {QDir(folder).filePath("orxdb.db")});
  ASSERT_TRUE(holder.waitForStarted());
  holder.write("BEGIN IMMEDIATE; INSERT INTO clinic (country_id) VALUES (1);\n.print held\n");
  ASSERT_TRUE(holder.waitForReadyRead(10000));

  QProcess prepare;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  prepare.setProcessEnvironment(env);
  prepare.setReadChannel(QProcess::StandardError);
  prepare.start(ORX_ICD10_BIN, {"--data", folder, "prepare"});
  QString err;
  while (!err.contains("waiting for another workstation") && prepare.waitForReadyRead(20000))
    err += QString::fromLocal8Bit(prepare.readAllStandardError());
  EXPECT_TRUE(err.contains("waiting for another workstation")) << err.toStdString();
  holder.write("ROLLBACK;\n.quit\n");
  holder.waitForFinished();
  ASSERT_TRUE(prepare.waitForFinished(60000));
  err += QString::fromLocal8Bit(prepare.readAllStandardError());
  EXPECT_EQ(prepare.exitCode(), 0) << err.toStdString();
  EXPECT_EQ(err.count("waiting for another workstation"), 1) << err.toStdString();
  EXPECT_TRUE(QString::fromLocal8Bit(prepare.readAllStandardOutput()).contains("1 diagnoses"));
}

TEST(Commands, PrepareWithoutTheGemTableSaysHowToLoadItAndFails) {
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
  EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}
