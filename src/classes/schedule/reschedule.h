#pragma once
// Moving a booked appointment to another time, for revalidation and the ledger alike.
#include <QDateTime>

namespace orx {

class Database;
class SuiteHooks;

enum class Rescheduled { done, changed_elsewhere, failed };

// The booking the old appointment gives way to.
struct NewBooking {
  QDateTime ap_date;
  qint64 patient_id = 0;
  qint64 pro_id = 0;
  qint64 ap_type_id = 0;
};

// Marks the old appointment rescheduled (6), books the new one (status 0, entered by the
// logged-in user, db.log_user_id, at now) and sets the patient's next visit through the suite's
// SetNextAppt, all or nothing. The old one only
// while it is still booked (status below 2) and of the type the caller read: another workstation
// may have cancelled, moved or retyped it since. The new appointment's key in *new_id.
Rescheduled reschedule_appointment(Database& db, SuiteHooks& hooks, qint64 old_id, qint64 old_type,
                                   const NewBooking& to, const QDateTime& now,
                                   qint64* new_id = nullptr);

}  // namespace orx
