// The ledger's availability check is the session's scheduling object's.
#include "classes/schedule/appointment_ledger_actions.h"
#include "classes/schedule/schedule.h"
#include "classes/util/translate.h"

namespace orx {

availability_check availability_of(const std::unique_ptr<schedule>& published) {
  return [&published](const QDateTime& start, qint64 ap_type_id, qint64 pro_id, qint64 ap_id) {
    if (!published) return orx::i("The scheduling rules are not loaded.");
    return published->check_availability(start, ap_type_id, pro_id, ap_id);
  };
}

}  // namespace orx
