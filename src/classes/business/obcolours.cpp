/*
 * Finds theme colours in syscolours by screen and control name, either through the object's own
 * record or by a separate select that leaves that record alone. Both ways share one condition and
 * one key form, so the two lookups agree on which names match.
 */
#include "classes/business/obcolours.h"

#include "core/colour.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

obcolours::obcolours(Database& db, DataSession& session)
    : orxbusiness(db, session, "syscolours", "colour_id") {
  cdatapath = "c:\\orx\\data\\";
  cskipfieldsforupdates = "colour_id";
  ndatamode = 0;
}

// The cut comes before the trim: a blank that lands in the 30th place would otherwise stay at the
// end and miss the trimmed field.
QString colour_key_name(const QString& name) { return rtrim(cut(lower(name), 30)); }

QString colour_row_condition() { return "rtrim(form_name) = ? AND rtrim(ctrl_name) = ?"; }

qint64 obcolours::colours(const QString& form_name, const QString& ctrl_name, bool back,
                          bool grad) {
  if (!Find(colour_row_condition(), {colour_key_name(form_name), colour_key_name(ctrl_name)}))
    return back ? rgb(243, 234, 180) : rgb(251, 248, 230);
  // grad alone still reads back_colour; back_grad needs both flags.
  const char* field = back && grad ? "back_grad" : (back || grad ? "back_colour" : "fore_colour");
  return to_int(oData.value(field));
}

std::optional<obcolours::ColourRow> obcolours::find_row(Database& db, const QString& form_name,
                                                        const QString& ctrl_name) {
  auto t =
      db.select("SELECT fore_colour, back_colour, back_grad FROM syscolours WHERE " +
                    colour_row_condition() + " ORDER BY colour_id LIMIT 1",
                {colour_key_name(form_name), colour_key_name(ctrl_name)}, "syscol", "syscolours");
  if (!t || t->row_count() == 0) return std::nullopt;
  return ColourRow{to_int(t->value(0, 0)), to_int(t->value(0, 1)), to_int(t->value(0, 2))};
}

}  // namespace orx
