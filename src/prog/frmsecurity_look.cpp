/*
 * Supplies two pictures, each tried first as a file in a folder that sits beside the program's own
 * directory; when that file is absent or cannot be decoded, shipped_picture is asked for it by its
 * bare file name.
 */
#include "prog/frmsecurity_look.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "classes/ui/pictures.h"

namespace orx {

namespace {

QPixmap installed_or_shipped(const QString& relative, const QString& shipped) {
  const QString file = QCoreApplication::applicationDirPath() + "/../" + relative;
  if (QFileInfo::exists(file)) {
    const QPixmap installed(file);
    if (!installed.isNull()) return installed;  // a broken file is no reason to show nothing
  }
  return shipped_picture(shipped);
}

}  // namespace

QPixmap brushed_alu_picture() {
  return installed_or_shipped("graphics/brushed_alu.png", "brushed_alu.png");
}

QPixmap small_logo_picture() {
  return installed_or_shipped("icons/smalllogo.png", "smalllogo.png");
}

}  // namespace orx
