#pragma once
// The program's own pictures (src/resources/pictures, built in as resources) and its window icon.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace orx {

// A picture of src/resources/pictures by its file name; null when the program has none of that
// name.
QPixmap shipped_picture(const QString& name);

// The program icon, at 256 and 32 pixels.
QIcon program_icon();

}  // namespace orx
