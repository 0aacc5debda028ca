/*
 * Reads users rows through the inherited Query and leaves them in the work table the caller names
 * as cursor. The role tests and Validate work instead on oData, the current record, so it must
 * hold group_id and is_security before a role is asked for. password_is_null goes past both and
 * asks the database directly.
 */
#include "classes/business/obusers.h"

#include "core/text.h"
#include "core/value.h"

namespace orx {

obusers::obusers(Database& db, DataSession& session)
    : orxbusiness(db, session, "users", "user_id") {
  cskipfieldsforupdates = "user_id";
  lcompareupdates = true;
  ndatamode = 0;
}

int obusers::get_login(const QString& cursor, const QString& account_id) {
  // A lock flag that was never set counts as unlocked; an unset active flag as inactive.
  const int n = Query(
      "SELECT user_pass, group_id, user_id, user_initials, "
      "seek_interval, is_security, pro_id, is_pro FROM users "
      "WHERE rtrim(user_code) = ? AND user_active = TRUE AND (is_locked IS NULL OR is_locked = "
      "FALSE)",
      cursor, {alltrim(account_id)});
  // Cut here, not by SQL: a check character of a stored password may have the code 0, at which
  // SQLite's substr stops.
  if (const auto t = this->cursor(cursor); t && n > 0)
    for (int row = 0; row < t->physical_count(); ++row)
      t->set_value(row, "user_pass", to_text(t->value(row, "user_pass")).left(5));
  return n;
}

int obusers::get_single_user(const QString& cursor, qint64 user_id) {
  return Query("SELECT * FROM users WHERE user_id = ?", cursor, {user_id});
}

// Null names sort as empty text, so their place does not depend on how the database orders nulls.
void obusers::get_user_list(bool include_support, const QString& cursor) {
  Query(QString(
            "SELECT user_name, user_id, user_active FROM users %1 ORDER BY COALESCE(user_name, '')")
            .arg(include_support ? "" : "WHERE user_id > 1"),
        cursor);
}

// A user_id that does not exist counts 0 rows and so gives false, like a stored password.
bool obusers::password_is_null(qint64 user_id) {
  return to_int(db().scalar("SELECT count(*) FROM users WHERE user_id = ? AND user_pass IS NULL",
                            {user_id})) > 0;
}

// Group 3 without is_security passes; group 2, or group 3 with is_security set, does not.
bool obusers::isreguser() const {
  return to_int(oData.value("group_id")) > 2 && !to_bool(oData.value("is_security"));
}

bool obusers::issupport() const { return to_int(oData.value("group_id")) == 1; }

bool obusers::isadmin() const { return to_int(oData.value("group_id")) == 2; }

bool obusers::issecurity() const { return to_bool(oData.value("is_security")); }

bool obusers::Validate() {
  // The has test leaves a record read without seek_interval alone; either way the result is true,
  // so no record is refused here.
  if (oData.has("seek_interval") && to_number(oData.value("seek_interval")) == 0.0)
    oData.set("seek_interval", 2);
  return true;
}

}  // namespace orx
