/*
 * Builds a throwaway folder tree and checks which default data folder follows from where the
 * program sits. Each case goes through is_installed_copy and default_data_folder together, so the
 * detection and the choice resting on it are held to one table. Not installed means data under the
 * working folder, even when the settings name another; installed means the settings' folder, or
 * else the per-user one.
 */
#include "app/data_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "classes/spt/installation_settings.h"

using namespace orx;

TEST(DataFolder, InstalledCopyKeepsItsDataOutOfTheWorkingFolder) {
  QTemporaryDir dir;
  const QDir root(dir.path());
  // An installed copy: bin/ with its menu entry under share/applications/.
  ASSERT_TRUE(root.mkpath("usr/bin") && root.mkpath("usr/share/applications"));
  QFile entry(root.filePath("usr/share/applications/orx-icd10.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
  entry.close();
  // A bin/ folder without it, as a build or a copied program has.
  ASSERT_TRUE(root.mkpath("opt/bin") && root.mkpath("build"));

  InstallationSettings unnamed;
  InstallationSettings named;
  // The closing slash is deliberate: the expected folder has none, so the result must come back as
  // a cleaned path.
  named.default_data_folder = "/srv/clinic/data/";
  const QString per_user =
      QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  const QString working = root.filePath("launched");
  struct Case {
    const char* what;
    QString program_folder;
    const InstallationSettings& settings;
    bool installed;
    QString folder;
  };
  const Case cases[] = {
      {"a build", root.filePath("build"), named, false, working + "/data"},
      {"a bin folder without the menu entry", root.filePath("opt/bin"), named, false,
       working + "/data"},
      {"installed, the settings name a folder", root.filePath("usr/bin"), named, true,
       "/srv/clinic/data"},
      {"installed, the settings name none", root.filePath("usr/bin"), unnamed, true, per_user},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(is_installed_copy(c.program_folder), c.installed);
    EXPECT_EQ(default_data_folder(c.settings, working, c.program_folder), c.folder);
  }
  // Guards the last case: an empty or bare home path on both sides would still compare equal.
  EXPECT_FALSE(per_user.isEmpty());
  EXPECT_NE(per_user, QDir::cleanPath(QDir::homePath()));
}
