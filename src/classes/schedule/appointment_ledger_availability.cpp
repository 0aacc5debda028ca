// The ledger's availability check is the session's scheduling object's.
#include "classes/schedule/appointment_ledger_actions.h"
#include "classes/schedule/schedule.h"
#include "classes/session/session.h"
#include "classes/util/translate.h"

namespace orx {

availability_check availability_of(Session& session) {
  return [&session](const QDateTime& start, qint64 ap_type_id, qint64 pro_id, qint64 ap_id) {
    if (!session.oSchedule) return orx::i("The scheduling rules are not loaded.");
    return session.oSchedule->check_availability(start, ap_type_id, pro_id, ap_id);
  };
}

}  // namespace orx
