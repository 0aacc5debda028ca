/*
 * Converts between packed colour numbers and QColor; from_qcolor drops any transparency.
 */
#include "classes/ui/colour.h"

namespace orx {

QColor to_qcolor(qint64 packed) {
  return QColor(red_of(packed), green_of(packed), blue_of(packed));
}

qint64 from_qcolor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

}  // namespace orx
