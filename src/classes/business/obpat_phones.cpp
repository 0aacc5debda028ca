#include "classes/business/obpat_phones.h"

#include <algorithm>
#include <vector>

#include "classes/business/obpatients.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

obpat_phones::obpat_phones(Database& db, DataSession& session, const provider_array& aProviders)
    : orxitemlist(db, session, "pat_phones", "phone_id"), aProviders_(aProviders) {
  cskipfieldsforupdates = "phone_id";
}

QString obpat_phones::phone_text(const QString& phone_no, const QString* initials) {
  // A number longer than the column is shown whole rather than cut.
  QString text = alltrim(phone_no).rightJustified(kPhoneWidth);
  if (initials) text += "    (" + *initials + ")";
  return text;
}

int obpat_phones::get_find_phones(const QString& cursor) {
  const int n = Query(
      "SELECT ph.phone_no, ph.patient_id, COALESCE(p.status_id, 0) AS status_id, p.pro_id "
      "FROM pat_phones ph JOIN patients p ON p.patient_id = ph.patient_id "
      "WHERE rtrim(COALESCE(ph.phone_no, '')) <> '' AND COALESCE(p.status_id, 0) <> 5",
      cursor);
  const auto raw = lError ? nullptr : session().table(cursor);
  auto out = std::make_shared<WorkTable>(cursor,
                                         QList<Column>{{"phone", FieldType::Text, kPhoneWidth + 12},
                                                       {"patient_id", FieldType::Integer, 0},
                                                       {"status_id", FieldType::Integer, 0},
                                                       {"phone_no", FieldType::Text, 20}});
  if (raw) {
    const int c_phone = raw->column("phone_no"), c_id = raw->column("patient_id"),
              c_status = raw->column("status_id"), c_pro = raw->column("pro_id");
    std::vector<WorkTable::Row> rows;
    std::vector<QString> keys;
    rows.reserve(raw->row_count());
    keys.reserve(raw->row_count());
    for (int r : raw->visible_rows()) {
      const QString number = to_text(raw->value(r, c_phone));
      const auto initials = provider_initials(aProviders_, to_int(raw->value(r, c_pro)));
      keys.push_back(phone_text(number, initials ? &*initials : nullptr));
      rows.push_back({keys.back(), to_int(raw->value(r, c_id)), to_int(raw->value(r, c_status)),
                      ltrim(number)});
    }
    // Right-aligned numbers: shorter ones first, equal lengths by their digits.
    std::vector<int> order(rows.size());
    for (int i = 0; i < int(order.size()); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
      return QString::compare(keys[a], keys[b], Qt::CaseSensitive) < 0;
    });
    for (int i : order) out->append_row(std::move(rows[i]));
  }
  out->go_top();
  session().put(out);
  return n;
}

}  // namespace orx
