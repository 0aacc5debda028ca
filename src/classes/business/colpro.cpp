/*
 * Fills three views of the providers table in one pass: a sorted collection with a key index, an
 * array whose row number is the provider number, and optionally a list of active doctors.
 * load_providers empties the old contents, sizes the array from the last cursor row, then copies
 * each row across. Text is trimmed in the collection, but the array gets initials and short names
 * padded to column width. Look-ups go from key to position to entry, so the index must follow
 * every change to the entries.
 */
#include "classes/business/colpro.h"

#include <algorithm>

#include "classes/business/obproviders.h"
#include "classes/business/provider_array.h"
#include "core/text.h"
#include "db/schema.h"

namespace orx {

namespace {

// A field padded to its stored width, as the table stores it.
QString as_stored(const QString& table, const QString& field, const QString& value) {
  // An unknown table or field, a width of zero, or a value already as long as the field leaves the
  // text unchanged; nothing is cut.
  const TableDef* def = find_table(table);
  const FieldDef* f = def ? def->field(field) : nullptr;
  return f && f->width > 0 && value.size() < f->width ? pad_right(value, f->width) : value;
}

}  // namespace

QString colpro::key_of(qint64 pro_id) { return QString::number(pro_id).rightJustified(10, ' '); }

// The pointer refers into items_, so it must not be kept across add, remove_all or load_providers.
const clsproviders* colpro::item(const QString& key) const {
  const auto it = index_.constFind(key);
  return it == index_.cend() ? nullptr : &items_[*it];
}

bool colpro::add(const clsproviders& entry) {
  const QString k = key_of(entry.pro_id);
  if (index_.contains(k)) return false;
  const auto at = std::lower_bound(items_.begin(), items_.end(), entry.pro_id,
                                   [](const clsproviders& e, qint64 id) { return e.pro_id < id; });
  const int pos = int(at - items_.begin());
  items_.insert(pos, entry);
  // Inserting shifts every later entry, so positions are rewritten from the insertion point on.
  // Adding 5 to entries 3 and 7 puts it at position 1 and moves 7 to 2, while 3 stays at 0.
  for (int n = pos; n < items_.size(); ++n) index_[key_of(items_[n].pro_id)] = n;
  return true;
}

void colpro::remove_all() {
  items_.clear();
  index_.clear();
}

void colpro::load_providers(obProviders& providers, provider_array& array,
                            std::optional<QVector<Doctor>>& doctors) {
  remove_all();
  const QString cursor = "cLoadProviders";
  providers.get_cursor(cursor, "pro_id");
  const auto rows = providers.cursor(cursor);

  // The last row has the highest number; an empty table gives an empty array.
  int highest = 0;
  if (rows && rows->row_count() > 0) {
    rows->go_bottom();
    // A negative highest number is raised to 0, giving an array without rows.
    highest = int(qMax<qint64>(0, to_int(rows->field("pro_id"))));
  }
  array.dimension(highest);
  nproactive = 0;
  nprovisible = 0;
  if (doctors) doctors->clear();

  if (rows) {
    for (rows->go_top(); !rows->eof(); rows->skip()) {
      clsproviders p;
      p.pro_id = to_int(rows->field("pro_id"));
      p.pro_name = rtrim(to_text(rows->field("pro_name")));
      p.pro_short = rtrim(to_text(rows->field("pro_short")));
      p.page_colour = to_int(rows->field("page_colour"));
      p.time_interval = int(to_int(rows->field("time_interval")));
      p.pat_per_int = int(to_int(rows->field("pat_per_int")));
      p.pat_ext_int = int(to_int(rows->field("pat_ext_int")));
      p.ap_type_id = to_int(rows->field("ap_type_id"));
      p.inactive = to_bool(rows->field("inactive"));
      p.service_id = to_int(rows->field("service_id"));
      p.side_by_side_column = 0;
      p.hide_sched = to_bool(rows->field("hide_sched"));
      p.pro_initial = rtrim(to_text(rows->field("pro_initial")));
      const qint64 cashnum = to_int(rows->field("cashnum"));
      // A stored cash number of 0 is read as 1, in both the collection and the array.
      p.cashnum = cashnum == 0 ? 1 : cashnum;
      p.no_limit = to_bool(rows->field("no_limit"));
      add(p);

      const int n = int(p.pro_id);
      // Array rows count from 1, so numbers below 1 go only into the collection. With providers 2
      // and 5 the array has five rows, and this loop fills just rows 2 and 5.
      if (p.pro_id >= 1 && n <= array.rows()) {
        array.set(n, provider_array::kProId, p.pro_id);
        array.set(n, provider_array::kProName, p.pro_name);
        array.set(n, provider_array::kProInitial,
                  as_stored("providers", "pro_initial", to_text(rows->field("pro_initial"))));
        array.set(n, provider_array::kPageColour, p.page_colour);
        array.set(n, provider_array::kTimeInterval, p.time_interval);
        array.set(n, provider_array::kPatPerInt, p.pat_per_int);
        array.set(n, provider_array::kPatExtInt, p.pat_ext_int);
        array.set(n, provider_array::kApTypeId, p.ap_type_id);
        array.set(n, provider_array::kActive, !p.inactive);
        array.set(n, provider_array::kCashnum, p.cashnum);
        array.set(n, provider_array::kServiceId, p.service_id);
        array.set(n, provider_array::kProShort,
                  as_stored("providers", "pro_short", to_text(rows->field("pro_short"))));
        array.set(n, provider_array::kSideBySide, 0);
        array.set(n, provider_array::kHideSched, p.hide_sched);
      }
      if (!p.inactive) {
        ++nproactive;
        if (!p.hide_sched) ++nprovisible;
        if (doctors) doctors->push_back({alltrim(p.pro_name), p.pro_id});
      }
    }
  }
  providers.session().close(cursor);
}

}  // namespace orx
