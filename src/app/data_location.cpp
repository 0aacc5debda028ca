/*
 * Decides which settings file, orx.ini and data folder a command uses, and returns them in a
 * DataLocation without opening or creating a database. The settings file and orx.ini are settled
 * first, because the choice of folder depends on both. Problems are returned as texts in warnings
 * and error, for the caller to show.
 */
#include "app/data_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/data_folder.h"
#include "classes/spt/installation_settings.h"
#include "classes/util/translate.h"

namespace orx {

namespace {

constexpr const char* kSettingsBeside = "orx-settings.ini";

// orx.ini names the server its password goes to: nobody but its owner may change it.
QString changeable_warning(const QString& path) {
#ifdef Q_OS_UNIX
  // Write permission for either the group or others is enough for the warning; an empty string
  // means there is none.
  if (QFile::permissions(path) & (QFile::WriteGroup | QFile::WriteOther))
    return orx::i(
               "%1 can be changed by other users; it names the server the SQL password is sent "
               "to. Make it writable by its owner only (chmod 644).")
        .arg(QDir::toNativeSeparators(path));
#else
  Q_UNUSED(path);
#endif
  return {};
}

}  // namespace

DataLocation locate_data(const CommandLine& cl) {
  DataLocation where;
  const QString working = QDir::currentPath();
  where.settings_file = cl.settings_file;
  // A settings file named on the command line wins; the one in the data folder counts only when it
  // exists.
  if (where.settings_file.isEmpty() && !cl.data_dir.isEmpty()) {
    const QString beside = QDir(cl.data_dir).filePath(kSettingsBeside);
    if (QFileInfo(beside).isFile()) where.settings_file = beside;
  }

  QString ini_path = QDir(working).filePath("orx.ini");
  where.ini_folder = working;
  where.ini = read_orx_ini(ini_path);
  // The data folder's orx.ini is read only when the working folder has none; the two are never
  // merged.
  if (!where.ini.found && !cl.data_dir.isEmpty()) {
    const QString beside = QDir(cl.data_dir).filePath("orx.ini");
    const OrxIni there = read_orx_ini(beside);
    if (there.found) {
      where.ini = there;
      where.ini_folder = QFileInfo(beside).absolutePath();
      ini_path = beside;
    }
  }
  if (where.ini.found)
    if (const QString w = changeable_warning(ini_path); !w.isEmpty()) where.warnings << w;
  // Returns before the checks below, so a missing folder is no error in server mode.
  if (where.server()) {
    // orx.ini names the server: the folder is only where a migration copies from.
    where.folder =
        cl.data_dir.isEmpty()
            ? default_data_folder(InstallationSettings::load(where.settings_file), working)
            : cl.data_dir;
    return where;
  }

  // A relative folder from orx.ini is taken from the folder that orx.ini lies in: "." in
  // /srv/clinic/orx.ini means /srv/clinic, wherever the command was started.
  if (!cl.data_dir.isEmpty()) {
    where.folder = cl.data_dir;
    if (!QFileInfo(where.folder).isDir())
      where.error =
          QString("The data folder %1 does not exist.").arg(QDir::toNativeSeparators(where.folder));
  } else if (where.ini.found && !where.ini.server.isEmpty()) {
    where.folder = QDir(where.ini_folder).filePath(where.ini.server);
    if (!QFileInfo(where.folder).isDir())
      where.error =
          QString("The data folder %1 named in %2 does not exist.")
              .arg(QDir::toNativeSeparators(where.ini.server), QDir::toNativeSeparators(ini_path));
  } else {
    where.folder = default_data_folder(InstallationSettings::load(where.settings_file), working);
    where.default_folder = true;
  }
  return where;
}

}  // namespace orx
