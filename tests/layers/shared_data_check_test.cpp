// The configure step's check of the shared CMS data: without it one line says that the realdata
// tests are skipped and where the data was looked for; with it nothing is said.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString check(const QString& data_dir) {
  QProcess cmake;
  cmake.start(ORX_CMAKE, {"-DORX_SHARED_DATA=" + data_dir, "-P", ORX_SHARED_DATA_CHECK});
  EXPECT_TRUE(cmake.waitForFinished(60000));
  EXPECT_EQ(cmake.exitCode(), 0);
  return QString::fromUtf8(cmake.readAllStandardError()) +
         QString::fromUtf8(cmake.readAllStandardOutput());
}

TEST(SharedDataCheck, SaysInOneLineThatTheRealdataTestsSkip) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    QStringList folders;  // made under the data folder
    bool told;
  } cases[] = {{{}, true}, {{"cms"}, true}, {{"cms", "cdc"}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folders.join(",").toStdString());
    const QString data = dir.filePath("data" + c.folders.join("_"));
    for (const QString& f : c.folders) ASSERT_TRUE(QDir().mkpath(data + "/" + f));
    const QString said = check(data);
    if (!c.told) {
      EXPECT_EQ(said.trimmed(), "");
      continue;
    }
    EXPECT_EQ(said.trimmed().count('\n'), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("realdata tests skipped")) << said.toStdString();
    EXPECT_TRUE(said.contains(data)) << said.toStdString();
  }
}

}  // namespace
