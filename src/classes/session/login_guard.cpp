/*
 * Checks a typed password against the users table and derives the wait from rows in
 * login_failures. The methods do not call one another for this: check neither asks wait_seconds
 * nor clears old failures, so the caller asks for the wait first and calls forget_failures after a
 * correct login. Failure times are written and compared in UTC, which lets workstations in
 * different time zones share them.
 */
#include "classes/session/login_guard.h"

#include <algorithm>

#include "classes/util/cvtcomp.h"
#include "classes/util/password_verifier.h"
#include "core/dates.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

namespace {

QVariant utc_stamp(const QDateTime& when) { return format_datetime(when.toUTC()); }

// Keeps the stored date and time as they are and only labels them UTC, matching utc_stamp; read as
// local time, the wait would be off by the zone's offset.
QDateTime read_utc(const QVariant& v) {
  const QDateTime t = to_datetime(v);
  return t.isValid() ? QDateTime(t.date(), t.time(), Qt::UTC) : QDateTime();
}

}  // namespace

LoginGuard::LoginGuard(Database& db, QString comp_name, Clock clock)
    : db_(db), comp_name_(std::move(comp_name)), clock_(std::move(clock)) {}

QDateTime LoginGuard::now() const {
  return clock_ ? clock_().toUTC() : QDateTime::currentDateTimeUtc();
}

int LoginGuard::wait_seconds(qint64 user_id) {
  const QDateTime at = now();
  // A failure stamped far ahead (a workstation with a wrong clock) must not lock anyone out.
  const auto rows = db_.select(
      "SELECT failed_at FROM login_failures WHERE user_id = ? AND failed_at >= ? AND "
      "failed_at <= ? ORDER BY failed_at DESC",
      {user_id, utc_stamp(at.addSecs(-kWindowSecs)), utc_stamp(at.addSecs(kWaitSecs))}, "_failures",
      "login_failures");
  if (!rows) return -1;
  if (rows->physical_count() < kFailures) return 0;
  const qint64 since = read_utc(rows->value(0, "failed_at")).secsTo(at);
  // The newest failure is row 0. Stamped 12 seconds ago it leaves 18 seconds, 40 seconds ago it
  // leaves 0, and stamped 10 seconds ahead it gives 40, held to 30.
  return int(std::clamp<qint64>(kWaitSecs - since, 0, kWaitSecs));
}

bool LoginGuard::check(qint64 user_id, const QString& typed, int pass_start) {
  const auto user =
      db_.select("SELECT user_pass, pass_kdf, pass_kdf_of FROM users WHERE user_id = ?", {user_id},
                 "_pass", "users");
  if (!user || user->physical_count() == 0) return false;
  const QVariant stored = user->value(0, "user_pass");
  // Cut as the login reads it: a check character may have the code 0.
  const QVariant check_value = stored.isNull() ? QVariant() : QVariant(to_text(stored).left(5));
  const QString verifier = to_text(user->value(0, "pass_kdf"));
  // The verifier counts only while pass_kdf_of still equals user_pass; after a change of user_pass
  // alone it is stale and the check value decides.
  const bool current = !verifier.trimmed().isEmpty() && !stored.isNull() &&
                       to_text(user->value(0, "pass_kdf_of")) == to_text(stored);
  bool ok = false;
  if (current) {
    const std::optional<bool> verified = check_verifier(typed, verifier);
    // A verdict from the verifier is final, even a refusal; only when it gives none does the check
    // value decide.
    ok = verified ? *verified : cvtcomp(typed, check_value, pass_start);
  } else {
    ok = cvtcomp(typed, check_value, pass_start);
    if (ok) {
      const QString made = make_verifier(typed);
      // Only over the row as read: a password changed meanwhile keeps the verifier written with it.
      if (!made.isEmpty())
        db_.exec(
            "UPDATE users SET pass_kdf = ?, pass_kdf_of = ? WHERE user_id = ? AND "
            "user_pass = ?",
            {made, stored, user_id, stored});
    }
  }
  if (!ok) record_failure(user_id);
  return ok;
}

bool LoginGuard::record_failure(qint64 user_id) {
  return db_.insert("login_failures", {{"user_id", user_id},
                                       {"failed_at", utc_stamp(now())},
                                       {"comp_name", cut(comp_name_, 30)}}) >= 0;
}

void LoginGuard::forget_failures(qint64 user_id) {
  db_.exec("DELETE FROM login_failures WHERE user_id = ?", {user_id});
}

}  // namespace orx
