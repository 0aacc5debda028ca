/*
 * Fills drop-down lists from rows held in memory: aList keeps each item's text first and its value
 * second, and comboarray copies them into the control. The two derived lists build aList in Init
 * from work tables that the screen's member objects leave in its data session, then close those
 * tables and call requery. The control must already sit on its screen when Init runs. If a member
 * or a needed column is missing, Init reports it, returns false and leaves aList unchanged.
 */
#include "classes/ui/array_combos.h"

#include <algorithm>

#include "classes/ui/control_sources.h"
#include "classes/ui/form_bare.h"
#include "core/text.h"
#include "core/worktable.h"

namespace orx {

// ---- comboarray

comboarray::comboarray(QWidget* parent) : mycombobox(parent) { setObjectName("comboarray"); }

void comboarray::requery() {
  const QVariant keep = value();
  // Qt selects the first item added to an empty list; blocking the signals hides that and the
  // clearing from listeners. Afterwards the old value is selected again, or nothing if no row
  // holds it any more.
  blockSignals(true);
  clear();
  for (const QVariantList& row : aList) addItem(row.value(0).toString(), row.value(1));
  blockSignals(false);
  set_value(keep);
}

QVariant comboarray::value() const { return currentIndex() < 0 ? QVariant() : currentData(); }

// Selects the first row whose value matches. An invalid value, which value() returns when nothing
// is selected, never enters the loop and clears the selection.
void comboarray::set_value(const QVariant& value) {
  int found = -1;
  for (int r = 0; r < count() && value.isValid(); ++r)
    if (compare_keys(itemData(r), value) == 0) {
      found = r;
      break;
    }
  setCurrentIndex(found);
}

// ---- combo_aptype

combo_aptype::combo_aptype(QWidget* parent) : comboarray(parent) {
  setObjectName("combo_aptype");
  setEditable(false);  // a drop-down list
}

bool combo_aptype::Init(qint64 pro_id) {
  form_bare* screen = owning_screen(this);
  auto* types = member<ProApTypesMember>(this, "oPro_ap_types");
  if (!screen || !types) {
    control_errortrap(this, "the screen has no oPro_ap_types for the appointment types");
    return false;
  }
  types->get_appts_pro_special("cAp_types", pro_id);
  auto table = screen->data_session().table("cAp_types");
  if (!table || !table->has_column("appt_desc") || !table->has_column("ap_type_id")) {
    control_errortrap(this,
                      "oPro_ap_types left no work table cAp_types with appt_desc and "
                      "ap_type_id");
    screen->data_session().close("cAp_types");
    return false;
  }
  aList.clear();
  for (int row : table->visible_rows())
    aList.push_back({pad_right(table->value(row, "appt_desc").toString(), 21),
                     table->value(row, "ap_type_id")});
  // aList holds its own copies by now, so the work table can go before the list is filled.
  screen->data_session().close("cAp_types");
  requery();
  return true;
}

// ---- clstemplates

clstemplates::clstemplates(QWidget* parent) : comboarray(parent) {
  setObjectName("clstemplates");
  setEditable(false);
}

namespace {

// A null table counts as lacking the fields, so callers need no test of their own.
bool has_fields(const std::shared_ptr<WorkTable>& t, std::initializer_list<const char*> fields) {
  if (!t) return false;
  for (const char* f : fields)
    if (!t->has_column(f)) return false;
  return true;
}

}  // namespace

bool clstemplates::Init() {
  form_bare* screen = owning_screen(this);
  auto* templates = member<CursorMember>(this, "oTemplates");
  auto* types = member<CursorMember>(this, "oTemplate_types");
  if (!screen || !templates || !types) {
    control_errortrap(this, "the screen has no oTemplates and oTemplate_types");
    return false;
  }
  DataSession& s = screen->data_session();
  templates->get_cursor("cTemplates");
  types->get_cursor("cTempType");
  auto t = s.table("cTemplates");
  auto y = s.table("cTempType");
  const bool ok = has_fields(t, {"templ_name", "templ_id", "temtype_id", "inactive"}) &&
                  has_fields(y, {"temtype_id", "templ_type", "is_defined", "is_email", "is_sms"});
  if (!ok) {
    control_errortrap(this, "cTemplates or cTempType lacks the template fields");
    s.close("cTemplates");
    s.close("cTempType");
    return false;
  }
  const int name_width = t->columns()[t->column("templ_name")].width;
  QVector<QVariantList> rows;
  int active = 0;
  for (int tr : t->visible_rows()) {
    if (t->value(tr, "inactive").toBool()) continue;
    ++active;
    for (int yr : y->visible_rows()) {
      if (compare_keys(t->value(tr, "temtype_id"), y->value(yr, "temtype_id")) != 0) continue;
      // Both flags must equal the control's own, so a type marked for e-mail and SMS does not
      // appear where only is_email is set.
      if (y->value(yr, "is_email").toBool() != is_email ||
          y->value(yr, "is_sms").toBool() != is_sms)
        continue;
      const QString name = t->value(tr, "templ_name").toString();
      rows.push_back({(name_width > 0 ? pad_right(name, name_width) : name) + "  (" +
                          rtrim(y->value(yr, "templ_type").toString()) + ")",
                      t->value(tr, "templ_id"), y->value(yr, "is_defined").toBool()});
    }
  }
  if (active > 0) rows.push_back({QString("    <none>"), 0, false});
  // Orders by text, then id, then is_defined. std::unique() below drops only neighbouring
  // duplicates, so the sort has to come first.
  std::sort(rows.begin(), rows.end(), [](const QVariantList& a, const QVariantList& b) {
    for (int c = 0; c < 3; ++c)
      if (int k = compare_keys(a[c], b[c])) return k < 0;
    return false;
  });
  rows.erase(std::unique(rows.begin(), rows.end(),
                         [](const QVariantList& a, const QVariantList& b) {
                           return compare_keys(a[0], b[0]) == 0 && compare_keys(a[1], b[1]) == 0 &&
                                  compare_keys(a[2], b[2]) == 0;
                         }),
             rows.end());
  s.close("cTemplates");
  s.close("cTempType");
  aList = rows;
  rows_shown_ = int(std::count_if(
      rows.begin(), rows.end(), [](const QVariantList& r) { return !r[0].toString().isEmpty(); }));
  // The list opens with a line for each row that has text: 12 rows give 12 lines, and an empty
  // list still gives 1.
  setMaxVisibleItems(std::max(1, rows_shown_));
  requery();
  return true;
}

}  // namespace orx
