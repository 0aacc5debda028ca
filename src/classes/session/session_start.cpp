/*
 * Brings a session into its starting state over an open database, and takes down its main objects
 * again. The order matters: errors are routed before the first reads, oGlobal exists before
 * create_spt runs, and the providers are loaded before the schedule is built on them. A failure
 * returns false at once and leaves the objects made so far in the session.
 */
#include "classes/session/session_start.h"

#include "classes/schedule/schedule.h"
#include "classes/session/session.h"
#include "classes/util/translate.h"

namespace orx {

namespace {

bool fail(QString* error, const QString& message) {
  if (error) *error = message;
  return false;
}

}  // namespace

bool start_session(Session& s, QString* error, const SecretReader& cryptkey,
                   const std::function<void(Session&)>& create_spt) {
  if (error) error->clear();
  if (!s.db.is_open()) return fail(error, orx::i("The practice database is not open."));
  s.route_errors_to_hooks();

  s.oGlobal = std::make_unique<global_variables>(s, cryptkey);
  s.oGlobal->setpath = s.g_setpath;

  if (create_spt) create_spt(s);

  s.oUser = user_info(&s.db);
  // Number 0 stands until a login sets another; g_user_id reads this same field.
  s.db.log_user_id = 0;
  s.oUser.user_valid = false;
  s.oUser.user_initials = "Sys";

  // With no provider the array has no rows; the screens then find no provider by number.
  const qint64 highest = s.oProviders.get_max_pro_id();
  if (s.oProviders.lError)
    return fail(error, orx::i("Cannot read the providers: %1").arg(s.oProviders.cErrorMsg));
  // A highest number of 12 gives size 12; zero or a negative number gives size 0.
  s.aProviders.dimension(int(qMax<qint64>(0, highest)));
  s.ocProviders = colpro();
  s.ocProviders.load_providers(s.oProviders, s.aProviders, s.aDoctors);
  if (s.oProviders.lError)
    return fail(error, orx::i("Cannot read the providers: %1").arg(s.oProviders.cErrorMsg));

  s.oSchedule = std::make_unique<schedule>(s.schedule_sources());

  s.oCurRoom = ccurroom();
  s.oCurRoom.do_backup = false;
  s.oCurRoom.fobout = false;
  s.oCurRoom.pro_id = 0;
  s.oCurRoom.room_rfid = true;
  s.oCurRoom.show_assign = false;
  s.oCurRoom.show_status = false;
  s.oCurRoom.start_room = false;
  s.oCurRoom.pitstop = false;
  s.oCurRoom.max_window = false;
  s.oCurRoom.touch_screen = false;
  s.oCurRoom.rfid_type = "PK";
  s.oCurRoom.has_qt = false;
  s.oCurRoom.has_player = false;
  s.oCurRoom.has_email = false;
  return true;
}

// Error routing stays on, but g_setpath is emptied, so it must be set again before another start
// copies it into oGlobal.
void release_session(Session& s) {
  s.oSchedule.reset();
  s.oGlobal.reset();
  s.oSpt.reset();
  s.g_setpath.clear();
}

}  // namespace orx
