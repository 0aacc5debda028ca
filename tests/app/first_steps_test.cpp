// A newcomer's first steps: what the README and scripts/run say must be true of the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/cli.h"
#include "app/demo_clinic.h"
#include "app/demo_facts.h"

namespace {

QString source_file(const char* relative) {
  QFile f(QString(ORX_SOURCE_DIR) + "/" + relative);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative;
  return QString::fromUtf8(f.readAll());
}

// The README's block under "## Commands".
QString readme_commands() {
  const QString readme = source_file("README.md");
  const qsizetype section = readme.indexOf("## Commands");
  const qsizetype start = readme.indexOf("```", section);
  const qsizetype end = readme.indexOf("```", start + 3);
  EXPECT_TRUE(section >= 0 && start > section && end > start);
  return readme.mid(start, end - start);
}

TEST(FirstSteps, TheReadmeListsEveryCommand) {
  const QString block = readme_commands();
  // The usage text's commands: its lines indented by two blanks, first word.
  const QString usage = orx::usage_text();
  const QRegularExpression command("^  ([a-z][a-z0-9-]+)", QRegularExpression::MultilineOption);
  QStringList missing, listed;
  for (auto it = command.globalMatch(usage); it.hasNext();) {
    const QString name = it.next().captured(1);
    listed << name;
    if (!block.contains(QRegularExpression("\\n  " + name + "\\b"))) missing << name;
  }
  EXPECT_GE(listed.size(), 9) << listed.join(", ").toStdString();
  EXPECT_EQ(missing.join(", ").toStdString(), "");
}

// The README's examples on the demo clinic run as written, on a demo made today, whatever day
// today is.
TEST(FirstSteps, TheReadmesDemoExamplesRun) {
  const QString readme = source_file("README.md");
  const QRegularExpression example("`(build/orx-icd10 --data demo-clinic [^`]+)`");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString error;
  ASSERT_TRUE(orx::make_demo_clinic(dir.filePath("demo-clinic"), &error)) << error.toStdString();
  int ran = 0;
  for (auto it = example.globalMatch(readme); it.hasNext();) {
    QString line = it.next().captured(1);
    SCOPED_TRACE(line.toStdString());
    line.replace("build/orx-icd10", QString("'%1'").arg(ORX_ICD10_BIN));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.insert("ORX_SETTINGS", dir.filePath("demo-clinic/orx-settings.ini"));
    p.setProcessEnvironment(env);
    p.start("/bin/bash", {"-c", line});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    ++ran;
  }
  EXPECT_GE(ran, 1);
}

// scripts/run tells the demo's account and password on the terminal when it opens the window.
TEST(FirstSteps, ScriptsRunTellsTheDemoLogin) {
  const QStringList lines = source_file("scripts/run").split('\n');
  QStringList told;
  for (const QString& l : lines)
    if (l.trimmed().startsWith("echo ") && l.contains(orx::kDemoLoginAccount) &&
        l.contains(orx::kDemoPassword))
      told << l;
  EXPECT_EQ(told.size(), 1) << lines.join('\n').toStdString();
  // Said before the window opens: before the line that runs the utility.
  const qsizetype run_line =
      lines.indexOf(QRegularExpression(".*exec \\.\\./build/orx-icd10 .*\"\\$@\""));
  ASSERT_GE(run_line, 0);
  EXPECT_LT(lines.indexOf(told.value(0)), run_line);
}

}  // namespace
