#include "classes/schedule/reschedule.h"

#include "classes/suite/suite_hooks.h"
#include "db/database.h"

namespace orx {

Rescheduled reschedule_appointment(Database& db, SuiteHooks& hooks, qint64 old_id, qint64 old_type,
                                   const NewBooking& to, const QDateTime& now, qint64* new_id) {
  Transaction tx(db);
  if (!tx.ok()) return Rescheduled::failed;
  // Compare and set first: nothing is booked over an appointment another workstation changed.
  const qint64 marked = db.exec(
      "UPDATE appointments SET ap_stat_id = 6 WHERE ap_id = ? AND coalesce(ap_stat_id, 0) < 2 "
      "AND coalesce(ap_type_id, 0) = ?",
      {old_id, old_type});
  if (marked < 0) return Rescheduled::failed;
  if (marked == 0) return Rescheduled::changed_elsewhere;
  const qint64 id = db.insert("appointments", {{"ap_date", to.ap_date},
                                               {"patient_id", to.patient_id},
                                               {"pro_id", to.pro_id},
                                               {"ap_type_id", to.ap_type_id},
                                               {"ap_stat_id", 0},
                                               {"entered_by", db.log_user_id},
                                               {"entered_date", now}});
  if (id <= 0 || !hooks.SetNextAppt(db, to.patient_id, now) || !tx.commit())
    return Rescheduled::failed;
  if (new_id) *new_id = id;
  return Rescheduled::done;
}

}  // namespace orx
