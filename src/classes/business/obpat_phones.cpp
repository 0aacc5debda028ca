#include "classes/business/obpat_phones.h"

#include <algorithm>
#include <map>
#include <optional>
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
  auto out = std::make_shared<WorkTable>(cursor,
                                         QList<Column>{{"phone", FieldType::Text, kPhoneWidth + 12},
                                                       {"patient_id", FieldType::Integer, 0},
                                                       {"status_id", FieldType::Integer, 0},
                                                       {"phone_no", FieldType::Text, 20}});
  int c_phone = -1, c_id = -1, c_status = -1, c_pro = -1;
  auto columns_known = [&](const QList<Column>& columns) {
    const WorkTable names(QString(), columns);
    c_phone = names.column("phone_no");
    c_id = names.column("patient_id");
    c_status = names.column("status_id");
    c_pro = names.column("pro_id");
  };
  WorkTable::Row row(4);
  // A clinic has a handful of providers and hundreds of thousands of numbers.
  std::map<qint64, std::optional<QString>> initials_of;
  // Read straight into the list's rows: a kept copy of every number's row would cost as much
  // again.
  QueryEach(
      "SELECT ph.phone_no, ph.patient_id, COALESCE(p.status_id, 0) AS status_id, p.pro_id "
      "FROM pat_phones ph JOIN patients p ON p.patient_id = ph.patient_id "
      "WHERE rtrim(COALESCE(ph.phone_no, '')) <> '' AND COALESCE(p.status_id, 0) <> 5",
      columns_known, [&](WorkTable::Row& raw) {
        const QString number = to_text(raw[c_phone]);
        const qint64 pro_id = to_int(raw[c_pro]);
        auto known = initials_of.find(pro_id);
        if (known == initials_of.end())
          known = initials_of.emplace(pro_id, provider_initials(aProviders_, pro_id)).first;
        const auto& initials = known->second;
        const QString digits = ltrim(number);
        // In the list's column types already: a text is never null.
        row[0] = phone_text(number, initials ? &*initials : nullptr);
        row[1] = to_int(raw[c_id]);
        row[2] = to_int(raw[c_status]);
        row[3] = digits.isNull() ? QString("") : digits;
        out->append_moved(row);
      });
  if (lError) out->zap();  // a read that failed on the way lists no number
  const int n = out->row_count();
  // Right-aligned numbers: shorter ones first, equal lengths by their digits.
  out->order_stored_by_text(0);
  out->go_top();
  session().put(out);
  return n;
}

}  // namespace orx
