#pragma once
// The users data object: the login lookup, user lists and the role tests on the current record.
#include <QString>

#include "db/orxbusiness.h"

namespace orx {

class obusers : public orxbusiness {
 public:
  obusers(Database& db, DataSession& session);

  // The active, unlocked users whose user_code equals the typed account ID exactly (case
  // counts; the typed text is trimmed, the field's trailing blanks are ignored). Leaves
  // user_pass (its first five characters), group_id, user_id, user_initials, seek_interval,
  // is_security, pro_id and is_pro in the work table; returns its record count.
  int get_login(const QString& cursor, const QString& account_id);
  // Every field of the user with that number; returns the record count.
  int get_single_user(const QString& cursor, qint64 user_id);
  // user_name, user_id and user_active of all users by name; the support account (user 1)
  // only when asked for.
  void get_user_list(bool include_support, const QString& cursor);
  // Whether the user's stored password is null, not merely empty: a work table reads a null
  // text as empty, the table itself tells the two apart.
  bool password_is_null(qint64 user_id);

  bool isreguser() const;  // an ordinary group and no security officer
  bool issupport() const;
  bool isadmin() const;
  bool issecurity() const;

  // A seek_interval of 0 is stored as 2.
  bool Validate() override;
};

}  // namespace orx
