#include "classes/business/obtreatment_diag.h"

#include "core/value.h"

namespace orx {

qint64 obtreatment_diag::log_patient_id(const Record& row) {
  if (row.is_empty()) return 0;
  const qint64 plan = to_int(row.value("trtplan_id"));
  if (auto it = plan_patients_.constFind(plan); it != plan_patients_.constEnd()) return *it;
  const QVariant patient =
      db().scalar("SELECT patient_id FROM treatment_plans WHERE trtplan_id = ?", {plan});
  if (!patient.isValid()) return 0;  // not cached: a failed read is retried next time
  return plan_patients_[plan] = to_int(patient);
}

}  // namespace orx
