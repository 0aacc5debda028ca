/*
 * Finds the patient a plan diagnosis is logged under through its plan; an empty record gives 0.
 */
#include "classes/business/obtreatment_diag.h"

#include "core/value.h"

namespace orx {

qint64 obtreatment_diag::log_patient_id(const Record& row) {
  if (row.is_empty()) return 0;
  return to_int(db().scalar("SELECT patient_id FROM treatment_plans WHERE trtplan_id = ?",
                            {to_int(row.value("trtplan_id"))}));
}

}  // namespace orx
