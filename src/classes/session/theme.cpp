/*
 * Looks up screen colours in the database at each call and gives a fixed colour when no row
 * matches, so a missing row is not an error. Font choices are worked out without the database.
 */
#include "classes/session/theme.h"

#include "classes/business/obcolours.h"
#include "core/colour.h"

namespace orx {

QFont suite_font(qreal point_size) {
  QFont f("Segoe UI");
  f.setPointSizeF(point_size);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

qint64 Theme::gradcolours(const QString& form_name, const QString& ctrl_name, bool back,
                          bool grad) {
  // grad outranks back: with both set, the gradient colour is returned.
  if (const auto row = obcolours::find_row(db_, form_name, ctrl_name))
    return grad ? row->grad : (back ? row->back : row->fore);
  if (grad) return rgb(255, 255, 255);
  return back ? rgb(236, 233, 216) : rgb(0, 0, 0);
}

qint64 Theme::colours(const QString& form_name, const QString& ctrl_name, bool back) {
  auto row = obcolours::find_row(db_, form_name, ctrl_name);
  // The shared row (all, grey) is tried before the fixed colours; gradcolours has no such step.
  if (!row) row = obcolours::find_row(db_, "all", "grey");
  if (row) return back ? row->back : row->fore;
  return back ? rgb(236, 233, 216) : rgb(0, 0, 0);
}

qint64 Theme::set_forecolour(qint64 back_colour) const { return contrast_colour(back_colour); }

QString Theme::font_style(bool bold, bool italic) const {
  if (bold && italic) return "BI";
  if (bold) return "B";
  if (italic) return "I";
  return "N";
}

bool needs_xp_fonts(const QOperatingSystemVersion& os) {
  return os.type() == QOperatingSystemVersion::Windows && os.majorVersion() == 5;
}

}  // namespace orx
