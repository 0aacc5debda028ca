#pragma once
// Packed colours as the toolkit's colours.
#include <QColor>

#include "core/colour.h"

namespace orx {

// The packed colour as an opaque QColor; bits above the 24 colour bits are ignored.
QColor to_qcolor(qint64 packed);
qint64 from_qcolor(const QColor& c);

}  // namespace orx
