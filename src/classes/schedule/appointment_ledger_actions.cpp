/*
 * Carries out the changes made to an appointment from the ledger, such as cancelling, deleting,
 * retyping or rebooking it, and supplies the lookups behind its menus. Each action hands a step to
 * run, which opens a transaction, reads the appointment again, compares it with what the ledger
 * read, performs the step, calls the SetNextAppt hook and commits. A step that returns false
 * prevents the commit, so log lines, counters and safetynet rows stand or fall with the
 * appointment change. A rule that must hold for all actions belongs in run.
 */
#include "classes/schedule/appointment_ledger_actions.h"

#include "classes/business/activity_log.h"
#include "classes/schedule/time_rules.h"
#include "classes/suite/suite_hooks.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"
#include "db/dialect.h"

namespace orx {

namespace {

QVariant stored_time(const QDateTime& t) { return to_storage(t, FieldType::DateTime); }

LedgerResult result(LedgerOutcome outcome, const QString& error = {}) {
  LedgerResult r;
  r.outcome = outcome;
  r.error = error;
  return r;
}

}  // namespace

// With status 0 or 1 the date decides: an appointment at 8:00 today still gets the booking menu at
// 15:00, while yesterday's gets the status menu. An invalid date counts as past.
LedgerMenu ledger_menu_for(int ap_stat_id, const QDateTime& ap_date, const QDate& today) {
  // At or after today's midnight: the time of day does not count.
  const bool from_today = ap_date.isValid() && ap_date.date() >= today;
  switch (ap_stat_id) {
    case 0:
    case 1:
      return from_today ? LedgerMenu::booking : LedgerMenu::status;
    case 2:
    case 3:
      return LedgerMenu::info;
    case 4:
    case 5:
    case 6:
      return LedgerMenu::status;
    default:
      return LedgerMenu::none;
  }
}

QString type_text(qint64 ap_type_id) { return QString::number(ap_type_id); }

QList<OfferedType> offered_types(Database& db, qint64 pro_id) {
  // A type is offered only when the provider's link is active and the type itself is not inactive.
  // A null is_active counts as not offered, a null inactive as still in use. The id at the end of
  // the sort keeps types with equal order and text in a fixed sequence.
  auto t = db.select(
      "SELECT t.ap_type_id, t.appt_desc FROM appt_types t JOIN pro_ap_types p "
      "ON p.ap_type_id = t.ap_type_id WHERE p.pro_id = ? AND coalesce(p.is_active, FALSE) = TRUE "
      "AND coalesce(t.inactive, FALSE) = FALSE ORDER BY coalesce(t.disp_order, 0), t.appt_desc, "
      "t.ap_type_id",
      {pro_id}, "_offered", "appt_types");
  QList<OfferedType> out;
  // A failed query gives an empty list, the same as a provider with no types.
  for (int r = 0; t && r < t->physical_count(); ++r)
    out.push_back({to_int(t->value(r, 0)), rtrim(to_text(t->value(r, 1)))});
  return out;
}

int max_appts_dropdown(Database& db) {
  return int(to_int(db.scalar("SELECT max_appts_dropdown FROM sysinfo LIMIT 1")));
}

LedgerAppt stored_appointment(Database& db, qint64 ap_id) {
  auto t = db.select(
      // Locked until the action commits, on a server where no write lock covers the database.
      "SELECT ap_id, ap_date, patient_id, pro_id, ap_type_id, ap_stat_id FROM appointments "
      "WHERE ap_id = ?" +
          db.dialect().lock_rows(),
      {ap_id}, "cAppts", "appointments");
  LedgerAppt a;
  // Anything but exactly one row returns the untouched struct; run relies on its ap_id being 0 to
  // report the appointment as missing.
  if (!t || t->physical_count() != 1) return a;
  a.ap_id = to_int(t->value(0, 0));
  a.ap_date = to_datetime(t->value(0, 1));
  a.patient_id = to_int(t->value(0, 2));
  a.pro_id = to_int(t->value(0, 3));
  a.ap_type_id = to_int(t->value(0, 4));
  a.ap_stat_id = int(to_int(t->value(0, 5)));
  return a;
}

bool ledger_actions::log(const LedgerAppt& a, const QString& action, const QString& field,
                         const QVariant& old_val, const QVariant& new_val) {
  return append_userlog(
      sources_.db, make_change_row(sources_.db.log_user_id, action, form_name_, a.patient_id, field,
                                   old_val, new_val, a.ap_id, a.ap_date, sources_.comp_name));
}

// True means the action may go on, not that something was counted: without the is_visit test, with
// tracking off, or for a type that is not a visit, nothing is written. A patient without a
// treatment plan updates zero rows, which is no failure either; one with several has each of them
// raised.
bool ledger_actions::count_missed(const LedgerAppt& a) {
  if (!sources_.is_visit || !sources_.track_missed || !sources_.is_visit(a.ap_type_id)) return true;
  return sources_.db.exec(
             "UPDATE treatment_plans SET missed_adj = coalesce(missed_adj, 0) + 1 "
             "WHERE patient_id = ?",
             {a.patient_id}) >= 0;
}

// Removes only reason 4, so the reason 3 row that cancel has just inserted for the same
// appointment stays. Finding nothing to delete is a success.
bool ledger_actions::remove_confirmations(qint64 ap_id) {
  return sources_.db.exec("DELETE FROM safetynet WHERE ap_id = ? AND reason_id = 4", {ap_id}) >= 0;
}

// The step receives the row as stored, not the ledger's copy, and must do its writes through the
// same database without committing, since the commit below covers them together.
LedgerResult ledger_actions::run(
    const LedgerAppt& read, const QDateTime& now,
    const std::function<bool(const LedgerAppt& stored, LedgerResult&)>& step) {
  Database& db = sources_.db;
  Transaction tx(db);
  if (!tx.ok())
    return result(LedgerOutcome::failed,
                  orx::i("The database cannot be changed now: %1").arg(db.last_error()));
  const LedgerAppt stored = stored_appointment(sources_.db, read.ap_id);
  if (stored.ap_id == 0) return result(LedgerOutcome::missing);
  // The row is locked from this read to the commit, so what is checked here is still true at the
  // write.
  if (stored.ap_stat_id != read.ap_stat_id || stored.ap_type_id != read.ap_type_id ||
      wall_seconds(stored.ap_date) != wall_seconds(read.ap_date))
    return result(LedgerOutcome::moved_on,
                  orx::i("The appointment was changed at another workstation.\n"
                         "Nothing was changed here; the ledger shows it as it is now."));
  LedgerResult r = result(LedgerOutcome::done);
  // The hook runs after the step, so it works from the changed appointments, and inside the
  // transaction, so its failure undoes the step as well.
  if (!step(stored, r) || !sources_.hooks->SetNextAppt(sources_.db, stored.patient_id, now)) {
    // An error text set by the step itself is kept; the general one only fills the gap.
    if (r.error.isEmpty())
      r.error = orx::i("The appointment could not be changed: %1\nNothing was changed.")
                    .arg(db.last_error());
    r.outcome = LedgerOutcome::failed;
    // cancel may already have stored the id of a safetynet row that will not be committed, so it
    // must not reach the caller.
    r.net_id = 0;
    return r;
  }
  if (!tx.commit())
    return result(LedgerOutcome::failed,
                  orx::i("The change could not be stored: %1").arg(db.last_error()));
  return r;
}

namespace {

// Compare and set: the new value is written only where the row still has the status and type
// the ledger read, even on a server where no write lock is taken at the check.
bool update_appointment(Database& db, const LedgerAppt& a, const QString& assignments,
                        QVariantList values) {
  // These fill the three placeholders of the WHERE clause and so must come after the values for
  // assignments. For a type change the full order is new type, user, time, then id, old status,
  // old type.
  values << a.ap_id << a.ap_stat_id << a.ap_type_id;
  // Exactly one row must match; zero means the status or type changed after the check, and the
  // action fails. As the comparison uses the values in a, a second guarded write with the same a
  // would no longer match once the first has changed the status or type.
  return db.exec("UPDATE appointments SET " + assignments +
                     " WHERE ap_id = ? AND coalesce(ap_stat_id, 0) = ? "
                     "AND coalesce(ap_type_id, 0) = ?",
                 values) == 1;
}

// Guarded in the same way as update_appointment, so an appointment that has since been given
// another status or type is not deleted.
bool delete_appointment(Database& db, const LedgerAppt& a) {
  return db.exec(
             "DELETE FROM appointments WHERE ap_id = ? AND coalesce(ap_stat_id, 0) = ? "
             "AND coalesce(ap_type_id, 0) = ?",
             {a.ap_id, a.ap_stat_id, a.ap_type_id}) == 1;
}

}  // namespace

LedgerResult ledger_actions::cancel(const LedgerAppt& read, const QDateTime& now) {
  return run(read, now, [&](const LedgerAppt& a, LedgerResult& r) {
    Database& db = sources_.db;
    const QVariant last_visit =
        db.scalar("SELECT last_visit FROM patients WHERE patient_id = ?", {a.patient_id});
    // The new row's id travels back in the result, so the caller can refer to the safetynet entry
    // after the commit.
    r.net_id = db.insert("safetynet", {{"patient_id", a.patient_id},
                                       {"net_date", now.date()},
                                       {"ap_id", a.ap_id},
                                       {"pro_id", a.pro_id},
                                       {"last_visit", last_visit},
                                       {"reason_id", 3},
                                       {"last_contact", QVariant()},
                                       {"next_contact", QVariant()},
                                       {"entered_by", sources_.db.log_user_id},
                                       {"entered_date", now}});
    if (r.net_id <= 0) return false;
    // Evaluated left to right, stopping at the first failure: status 5, confirmations, missed
    // count, then the log line if appointment logging is on.
    return update_appointment(db, a, "ap_stat_id = ?", {5}) && remove_confirmations(a.ap_id) &&
           count_missed(a) &&
           (!sources_.log_appts ||
            log(a, "Chg", "Appointment", type_text(a.ap_type_id), "CANCELLED"));
  });
}

LedgerResult ledger_actions::delete_booked(const LedgerAppt& read, const QDateTime& now) {
  // The log line is written before the delete, yet it cannot outlive a failed one, because both
  // are in run's transaction.
  return run(read, now, [&](const LedgerAppt& a, LedgerResult&) {
    return (!sources_.log_appts ||
            log(a, "Del", "Appointment", type_text(a.ap_type_id), "Delete")) &&
           delete_appointment(sources_.db, a) && remove_confirmations(a.ap_id);
  });
}

LedgerResult ledger_actions::change_type(const LedgerAppt& read, qint64 new_type,
                                         const QDateTime& now) {
  return run(read, now, [&](const LedgerAppt& a, LedgerResult&) {
    // Old and new type are logged as id numbers: a change from type 3 to type 7 is logged as "3"
    // and "7".
    return (!sources_.log_appts ||
            log(a, "Chg", "Appointment", type_text(a.ap_type_id), type_text(new_type))) &&
           update_appointment(sources_.db, a, "ap_type_id = ?, modified_by = ?, modified_date = ?",
                              {new_type, sources_.db.log_user_id, stored_time(now)});
  });
}

LedgerResult ledger_actions::set_status(const LedgerAppt& read, int new_status,
                                        const QDateTime& now) {
  return run(read, now, [&](const LedgerAppt& a, LedgerResult&) {
    if (!update_appointment(sources_.db, a, "ap_stat_id = ?", {new_status})) return false;
    // Missed (4) and cancelled (5) both raise the missed count, as cancel does, and they do so
    // whether or not logging is on.
    if ((new_status == 4 || new_status == 5) && !count_missed(a)) return false;
    if (!sources_.log_appts) return true;
    // The log lines have two shapes: statuses 3 and 0 record the appointment's date under
    // "Appointments", 4 and 5 its type under "Appointment". Code that searches the log has to
    // allow for both.
    switch (new_status) {
      case 3:
        return log(a, "Chg", "Appointments", a.ap_date, "ADJUSTED");
      case 0:
        return log(a, "Chg", "Appointments", a.ap_date, "ENTERED");
      case 4:
        return log(a, "Chg", "Appointment", type_text(a.ap_type_id), "MISSED");
      case 5:
        return log(a, "Chg", "Appointment", type_text(a.ap_type_id), "CANCELLED");
      default:  // Rescheduled is not logged
        return true;
    }
  });
}

LedgerResult ledger_actions::delete_any(const LedgerAppt& read, const QDateTime& now) {
  // Logged whatever the user's appointment switch says.
  return run(read, now, [&](const LedgerAppt& a, LedgerResult&) {
    return log(a, "Del", "Appointment", type_text(a.ap_type_id), "Deleted") &&
           delete_appointment(sources_.db, a);
  });
}

LedgerResult ledger_actions::rebook(const LedgerAppt& read, const QDateTime& when,
                                    const QDateTime& now) {
  return run(read, now, [&](const LedgerAppt& a, LedgerResult&) {
    Database& db = sources_.db;
    // The new booking copies patient, provider and type from the stored row and starts at status
    // 0. The old row is kept and set to status 6, and the shared transaction ensures that neither
    // change is stored without the other. No log line is written.
    const qint64 ap_id = db.insert("appointments", {{"ap_date", when},
                                                    {"patient_id", a.patient_id},
                                                    {"pro_id", a.pro_id},
                                                    {"ap_type_id", a.ap_type_id},
                                                    {"ap_stat_id", 0},
                                                    {"entered_by", sources_.db.log_user_id},
                                                    {"entered_date", now}});
    return ap_id > 0 && update_appointment(db, a, "ap_stat_id = ?", {6});
  });
}

}  // namespace orx
