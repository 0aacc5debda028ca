/*
 * Works out the data folder for a start that names none, telling an installed copy by a file at a
 * fixed path from the program folder; it creates nothing.
 */
#include "app/data_folder.h"

#include <QDir>
#include <QFileInfo>

#include "classes/spt/installation_settings.h"

namespace orx {

bool is_installed_copy(const QString& program_folder) {
  return QFileInfo(QDir(program_folder).filePath(ORX_DESKTOP_FILE_FROM_BIN)).isFile();
}

QString default_data_folder(const InstallationSettings& settings, const QString& working_folder,
                            const QString& program_folder) {
  if (is_installed_copy(program_folder)) return QDir::cleanPath(settings.default_data_folder);
  return QDir(working_folder).filePath("data");
}

}  // namespace orx
