#pragma once
// The colour-theme data object over syscolours: one row per themed screen or control, keyed by
// the lower-cased screen and control names.
#include <QString>
#include <optional>

#include "db/orxbusiness.h"

namespace orx {

class obcolours : public orxbusiness {
 public:
  obcolours(Database& db, DataSession& session);

  // A packed colour for a screen's control. back and grad choose the field of the row found
  // (fore_colour, back_colour, or back_grad when both are set); without a row the theme's
  // warm default takes its place. Leaves the row found in oData.
  qint64 colours(const QString& form_name, const QString& ctrl_name, bool back = false,
                 bool grad = false);

  // The three colours of a (screen, control) row.
  struct ColourRow {
    qint64 fore = 0, back = 0, grad = 0;
  };
  // The session's separate look-up in syscolours: the first row by its two names, read straight
  // from the table with no query left open. Nothing when there is no such row.
  static std::optional<ColourRow> find_row(Database& db, const QString& form_name,
                                           const QString& ctrl_name);
};

// The stored form of a screen or control name in syscolours: lower case, cut to 30 characters,
// without trailing blanks (the field is 30 wide, so a padded key and the stored text agree).
QString colour_key_name(const QString& name);

// The condition that finds a (screen, control) row of syscolours, with its two bound values.
QString colour_row_condition();

}  // namespace orx
