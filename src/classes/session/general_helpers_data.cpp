// The helpers that read the practice tables.
#include <QSet>

#include "classes/session/general_helpers.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

namespace {

// A positive whole number, or 0 for anything else (null, text, zero, negative).
qint64 positive_id(const QVariant& v) {
  if (!v.isValid() || v.isNull() || v.typeId() == QMetaType::QString ||
      v.typeId() == QMetaType::Bool)
    return 0;
  const qint64 n = to_int(v);
  return n > 0 ? n : 0;
}

}  // namespace

bool general_helpers::check_is_visit(const QVariant& ap_type_id) const {
  const QVariant visit = db().scalar(
      "SELECT s.is_visit FROM appt_types a JOIN services s ON s.service_id = a.service_id "
      "WHERE a.ap_type_id = ? LIMIT 1",
      {to_int(ap_type_id)});
  return to_bool(visit);
}

bool general_helpers::has_missed_visits(const QVariant& patient_id) const {
  const QVariant missed = db().scalar(
      "SELECT missed_adj FROM treatment_plans WHERE patient_id = ? ORDER BY trtplan_id LIMIT 1",
      {to_int(patient_id)});
  return missed.isValid() && !missed.isNull() && to_number(missed) > 0;
}

int general_helpers::get_image_order(const QVariant& patient_id, const QVariant& type_id) const {
  const qint64 patient = positive_id(patient_id);
  const qint64 type = positive_id(type_id);
  if (patient == 0 || type == 0) return 1;
  if (to_bool(db().scalar("SELECT img_to_end FROM sysinfo LIMIT 1"))) {
    const QVariant last =
        db().scalar("SELECT max(display_ord) FROM pat_images WHERE patient_id = ? AND type_id = ?",
                    {patient, type});
    return last.isNull() ? 1 : int(to_int(last)) + 1;
  }
  // The new image goes to the front: the others move back, keeping their order.
  const auto rows = db().select(
      "SELECT pat_img_id FROM pat_images WHERE patient_id = ? AND type_id = ? "
      "ORDER BY display_ord, pat_img_id",
      {patient, type}, "_image_order", "pat_images");
  if (!rows) return 1;
  Transaction tx(db());
  int order = 2;
  for (int r = 0; r < rows->physical_count(); ++r)
    db().exec("UPDATE pat_images SET display_ord = ? WHERE pat_img_id = ?",
              {order++, to_int(rows->value(r, 0))});
  tx.commit();
  return 1;
}

qint64 general_helpers::findorgtrans(qint64 trans_id) const {
  qint64 answer = 0;
  qint64 current = trans_id;
  QSet<qint64> met;
  // A chain that comes back to a transaction already met ends there: its last new member is
  // the answer.
  while (current != 0 && !met.contains(current)) {
    met.insert(current);
    answer = current;
    current = to_int(
        db().scalar("SELECT org_trans_id FROM transdtl WHERE trans_id = ? LIMIT 1", {current}));
  }
  return answer;
}

}  // namespace orx
