/*
 * Bundles parts of the session for the scheduling rules and the ledger, and ties the database's
 * error trap to the session's lifetime.
 */
#include "classes/session/session.h"

#include "classes/schedule/appointment_ledger_actions.h"
#include "classes/schedule/schedule.h"

namespace orx {

Session::Session(Database& database) : db(database), oUser(&database), oProviders(database, data) {}

// The database can outlive the session; its trap must not point back into a session gone.
Session::~Session() { stop_routing_errors(); }

ScheduleSources Session::schedule_sources() {
  return {db, data, ocProviders, hooks, oSchedule, oAppointInfo};
}

LedgerSources Session::ledger_sources() {
  LedgerSources s{db, hooks, oCurRoom.compname, oUser.log_appts, false, {}};
  if (oGlobal) {
    s.track_missed = oGlobal->track_missed;
    // Holds a plain pointer to oGlobal, so the returned sources must not be used once oGlobal is
    // released.
    s.is_visit = [g = oGlobal.get()](const QVariant& ap_type_id) {
      return g->check_is_visit(ap_type_id);
    };
  }
  return s;
}

void Session::route_errors_to_hooks() {
  db.set_error_trap([this](const QString& where, const QString& message) {
    if (hooks) hooks->errortrap(where, message);
  });
  routes_errors_ = true;
}

void Session::stop_routing_errors() {
  // Clears the trap only if this session set it, leaving one set by others in place.
  if (routes_errors_) db.set_error_trap(nullptr);
  routes_errors_ = false;
}

}  // namespace orx
