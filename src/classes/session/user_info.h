#pragma once
// The logged-in user (the session object oUser): identity, rights and the activity-log writers.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace orx {

class Database;
class Session;

// The interval within which successive keystrokes in a list or combo box continue the same
// incremental search, in seconds; at most 5.5.
void set_incremental_search_interval(double seconds);

class user_info {
 public:
  // The logged-in user's number lives in the database the session writes through
  // (Database::log_user_id), so that every writer stamps the same user.
  explicit user_info(const Database* db = nullptr) : db_(db) {}
  // The logged-in user's number; 0 before log-in and without a database.
  qint64 user_id() const;

  QString user_code;
  QString user_initials;
  bool user_valid = false;
  qint64 group_id = 0;
  bool read_only = false;
  QString date_range;
  bool self_only = false;
  bool can_schedule = false;
  bool can_modify = false;
  bool is_security = false;
  qint64 pro_id = 0;
  bool log_new = false;
  bool log_view = false;
  bool log_chg = false;
  qint64 disc_id = 0;
  bool all_disciplines = false;
  bool is_student = false;
  bool needs_approval = false;
  bool see_financial = false;
  bool see_transledger = false;
  bool log_sys = false;
  bool log_sticky = false;
  bool log_trans = false;
  bool log_appts = false;
  bool is_support = false;
  bool is_admin = false;

  // Logs the user with this number in: identity, group rights, provider data, log switches,
  // and the "In" row. Does nothing when no user has that number.
  void log_in(Session& session, qint64 user_number);

  // Writes the log-out row (action "Out" when the argument is missing or not text), then
  // writes the user off and resets the rights.
  void log_out(Session& session, const QVariant& action = QVariant());

  // Appends one change row to userlog. Missing old/new values count as the logical false;
  // an item that is not text becomes "Unknown", a key that is not a number 0, an original
  // date that is neither a date nor a date-time the empty date.
  void log_change(Session& session, const QString& action, const QString& form_name,
                  qint64 patient_id, const QVariant& mod_field = QVariant(),
                  const QVariant& old_val = QVariant(false),
                  const QVariant& new_val = QVariant(false), const QVariant& rec_id = QVariant(),
                  const QVariant& orig_date = QVariant());

  // Appends one view row to userloga.
  void log_views(Session& session, const QString& action, const QString& form_name,
                 qint64 patient_id);

  // True when the user is neither administrator nor student nor security officer.
  bool isreguser() const;

 private:
  const Database* db_ = nullptr;
};

}  // namespace orx
