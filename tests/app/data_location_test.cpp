// Every command finds the practice database and the installation settings by one rule: the
// settings file from --settings or beside the data, orx.ini from the working folder or beside
// the data, the data folder from --data or orx.ini; and each warns of files others may change.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "run_binary.h"

namespace orx::test {
namespace {

void put(const QString& path, const QByteArray& text, QFile::Permissions mode) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
  f.close();
  QFile::setPermissions(path, mode);
}

constexpr QFile::Permissions kOwner = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kAllRead = kOwner | QFile::ReadGroup | QFile::ReadOther;

class DataLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(work.isValid());
    const Outcome made = run({"demo", clinic()});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
  }
  QString clinic() const { return work.filePath("clinic"); }
  QString at(const QString& name) const { return work.filePath(name); }
  QTemporaryDir work;
};

TEST_F(DataLocation, EveryCommandReachesTheServerThroughTheSameSettingsAndWarnsOfThem) {
  // Nothing listens on port 1: each command must name it, so each read the settings file.
  put(at("orx.ini"), "127.0.0.1\r\n.t.\r\n", kAllRead | QFile::WriteOther);
  put(at("server.ini"), "[sql]\nuser=orx\npassword=secret\nport=1\n", kAllRead);
  put(at("codes.txt"), "7242 M545 00000\n", kAllRead);
  const QStringList settings = {"--settings", at("server.ini")};
  const QList<QStringList> commands = {
      {"prepare"},
      {"report"},
      {"audit-codes"},
      {"schedule", "--provider", "1", "--date", "2026-12-21"},
      {"revalidate"},
      {"import-gem", at("codes.txt")},
      {"--data", clinic(), "migrate-to-server"},
  };
  for (const QStringList& c : commands) {
    SCOPED_TRACE(c.join(' ').toStdString());
    const Outcome o = run(settings + c, work.path());
    EXPECT_NE(o.code, 0);
    EXPECT_TRUE(o.err.contains("127.0.0.1:1")) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains("can be read by other users")) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains("orx.ini can be changed by other users")) << o.err.toStdString();
    EXPECT_FALSE(o.err.contains("secret"));
  }
  EXPECT_FALSE(QFileInfo::exists(at("data")));
}

TEST_F(DataLocation, LocalModeUsesTheFolderOrxIniNamesAndNeverMakesAnEmptyClinic) {
  const QStringList settings = {"--settings", QDir(clinic()).filePath("orx-settings.ini")};
  struct Case {
    QByteArray ini;
    int code;
    const char* says;
  } const cases[] = {
      {"clinic\r\n.f.\r\n", 0, "diagnoses to convert"},
      {"clinic\r\n.T.\r\n", 0, "diagnoses"},  // only .t. is server mode
      {"missing\r\n.f.\r\n", 1, "The data folder missing named in"},
      {"missing\r\n", 1, "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini.toStdString());
    put(at("orx.ini"), c.ini, kAllRead);
    const Outcome o = run(settings + QStringList{"prepare"}, work.path());
    EXPECT_EQ(o.code, c.code) << o.err.toStdString();
    EXPECT_TRUE((o.out + o.err).contains(c.says)) << (o.out + o.err).toStdString();
    EXPECT_FALSE(QFileInfo::exists(at("data")));
    EXPECT_FALSE(QFileInfo::exists(at("missing")));
  }
}

TEST_F(DataLocation, WithDataAloneTheFolderBringsItsSettingsAndItsOrxIni) {
  // The demo's orx.ini names its own folder, not where it was made.
  QFile ini(QDir(clinic()).filePath("orx.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_EQ(ini.readAll(), ".\n.f.\n");
  ASSERT_TRUE(QDir(work.path()).rename("clinic", "moved"));

  const Outcome o = run({"--data", at("moved"), "prepare"}, work.path());
  EXPECT_EQ(o.code, 0) << o.err.toStdString();
  EXPECT_TRUE(o.out.contains("diagnoses to convert")) << o.out.toStdString();
  EXPECT_FALSE(o.err.contains("INI file not found")) << o.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(at("data")));

  // The working folder's orx.ini still chooses the back end.
  put(at("orx.ini"), "127.0.0.1\n.t.\n", kAllRead);
  put(QDir(at("moved")).filePath("orx-settings.ini"), "[sql]\nport=1\n[login]\npass_start=1\n",
      kOwner);
  const Outcome served = run({"--data", at("moved"), "report"}, work.path());
  EXPECT_NE(served.code, 0);
  EXPECT_TRUE(served.err.contains("127.0.0.1:1")) << served.err.toStdString();
}

}  // namespace
}  // namespace orx::test
