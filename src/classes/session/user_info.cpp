/*
 * Keeps who is logged in and what that user may do, and writes the activity log. log_in builds the
 * state from the users row, then the settings record, the group and the provider, and ends with an
 * "In" row; log_out writes its row and then clears the user's number. That number is not kept here
 * but in the database object as log_user_id, so it must be set before the first log row and
 * cleared only after the last.
 */
#include "classes/session/user_info.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>

#include "classes/business/activity_log.h"
#include "classes/session/session.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

namespace {

// The first row of a select by key, or null when there is none.
std::shared_ptr<WorkTable> first_row(Database& db, const QString& sql, const QVariantList& params,
                                     const QString& table) {
  // A select that gives no table and one that finds no row look alike to the callers.
  auto t = db.select(sql, params, "_user_info", table);
  return t && t->row_count() > 0 ? t : nullptr;
}

// Reads row 0 without a check, so t must come from a first_row that found something.
bool flag(const std::shared_ptr<WorkTable>& t, const char* field) {
  return to_bool(t->value(0, field));
}

qint64 number(const std::shared_ptr<WorkTable>& t, const char* field) {
  return to_int(t->value(0, field));
}

}  // namespace

void set_incremental_search_interval(double seconds) {
  // Only a GUI application has list and combo boxes whose search this interval governs.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // Qt takes milliseconds: 0.25 becomes 250, and 7 is capped to 5.5 and becomes 5500.
  const double capped = std::min(seconds, 5.5);
  QGuiApplication::styleHints()->setKeyboardInputInterval(int(round_half_away(capped * 1000.0, 0)));
}

void user_info::log_in(Session& session, qint64 user_number) {
  Database& db = session.db;
  auto user = first_row(db, "SELECT * FROM users WHERE user_id = ?", {user_number}, "users");
  // An unknown number leaves an earlier user's state and the log untouched.
  if (!user) return;

  // Saves that log their changes carry the user from now on.
  db.log_user_id = number(user, "user_id");
  db.log_comp_name = session.oCurRoom.compname;
  user_code = rtrim(to_text(user->value(0, "user_code")));
  user_initials = rtrim(to_text(user->value(0, "user_initials")));
  group_id = number(user, "group_id");
  is_security = flag(user, "is_security");
  is_support = group_id == 1;
  is_admin = group_id == 2;
  pro_id = flag(user, "is_pro") ? number(user, "pro_id") : 0;

  // A user whose group has no row in user_groups keeps these values, so the log-in succeeds but
  // with can_modify and can_schedule off.
  read_only = true;
  self_only = true;
  date_range = "D";
  can_modify = false;
  can_schedule = false;
  all_disciplines = true;
  disc_id = 0;
  is_student = false;
  needs_approval = false;
  user_valid = true;

  // The installation's one settings record; with none every switch is off.
  auto switches = first_row(db, "SELECT * FROM pitstop LIMIT 1", {}, "pitstop");
  auto sw = [&](const char* field) { return switches ? flag(switches, field) : false; };
  log_new = sw("log_new");
  log_view = sw("log_view");
  log_chg = sw("log_chg");
  log_sys = sw("log_sys");
  log_sticky = sw("log_sticky");
  log_trans = sw("log_trans");
  log_appts = sw("log_appts");

  if (auto group = first_row(db, "SELECT * FROM user_groups WHERE group_id = ?", {group_id},
                             "user_groups")) {
    read_only = flag(group, "read_only");
    self_only = flag(group, "self_only");
    date_range = rtrim(to_text(group->value(0, "date_range")));
    can_modify = flag(group, "can_modify");
    can_schedule = flag(group, "can_schedule");
    see_financial = flag(group, "see_financial");
    see_transledger = flag(group, "see_transledger");
    all_disciplines = flag(group, "all_disciplines");
  }

  // A negative interval is no interval: only a positive one replaces the application's.
  const double seek = to_number(user->value(0, "seek_interval"));
  if (seek > 0) set_incremental_search_interval(seek);

  if (pro_id > 0) {
    if (auto pro =
            first_row(db, "SELECT * FROM providers WHERE pro_id = ?", {pro_id}, "providers")) {
      disc_id = number(pro, "disc_id");
      is_student = flag(pro, "is_student");
      if (is_student) needs_approval = flag(pro, "needs_approval");
      // Cleared only after disc_id and the student flags are taken, so an inactive provider keeps
      // those but reaches tavlo_login as 0.
      if (flag(pro, "inactive")) pro_id = 0;
    }
    if (session.oTavlo) session.oTavlo->tavlo_login(pro_id);
  }

  // user_id() reads log_user_id, which was set above, so this row already carries the new user.
  append_userloga(db, user_id(), "In", QString(), QVariant(), session.oCurRoom.compname);
}

void user_info::log_out(Session& session, const QVariant& action) {
  // A number such as 5 gives "Out", but an empty text is still text and is passed on as it is.
  const QString text = action.typeId() == QMetaType::QString ? action.toString() : QString("Out");
  append_userloga(session.db, user_id(), text, QString(), QVariant(), session.oCurRoom.compname);

  // Must follow the log-out row, which would otherwise carry user 0.
  session.db.log_user_id = 0;
  group_id = 0;
  is_security = false;
  is_support = false;
  is_admin = false;
  pro_id = 0;
  user_valid = false;
  read_only = true;
  self_only = true;
  date_range = "D";
  can_modify = false;
  can_schedule = false;
  all_disciplines = false;
  disc_id = 0;
  is_student = false;
  needs_approval = false;
}

void user_info::log_change(Session& session, const QString& action, const QString& form_name,
                           qint64 patient_id, const QVariant& mod_field, const QVariant& old_val,
                           const QVariant& new_val, const QVariant& rec_id,
                           const QVariant& orig_date) {
  // Changes go to userlog; views and the "In" and "Out" rows go to userloga.
  append_userlog(session.db,
                 make_change_row(user_id(), action, form_name, patient_id, mod_field, old_val,
                                 new_val, rec_id, orig_date, session.oCurRoom.compname));
}

void user_info::log_views(Session& session, const QString& action, const QString& form_name,
                          qint64 patient_id) {
  append_userloga(session.db, user_id(), action, form_name, patient_id, session.oCurRoom.compname);
}

qint64 user_info::user_id() const { return db_ ? db_->log_user_id : 0; }

// is_support is not tested, so a member of group 1 can count as regular.
bool user_info::isreguser() const { return !is_admin && !is_student && !is_security; }

}  // namespace orx
