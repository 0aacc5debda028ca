/*
 * Loads pictures from the compiled-in resources by file name and builds the window icon from two
 * of them.
 */
#include "classes/ui/pictures.h"

namespace orx {

QPixmap shipped_picture(const QString& name) { return QPixmap(":/pictures/" + name); }

QIcon program_icon() {
  QIcon icon;
  icon.addFile(":/pictures/orx-icd10.png", QSize(256, 256));
  icon.addFile(":/pictures/orx-icd10-32.png", QSize(32, 32));
  return icon;
}

}  // namespace orx
