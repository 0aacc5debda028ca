#pragma once
// The login's password check and its brake on guessing. The suite's check value covers only
// three characters' worth of a password; a verifier of the whole password is written beside it
// at the next correct login and checked first from then on. Failed logins are stored per account
// in the database, so that a wait after repeated failures applies on every workstation and after
// a restart, whatever the number of tries the installation allows.
#include <QDateTime>
#include <QString>
#include <functional>

namespace orx {

class Database;

class LoginGuard {
 public:
  static constexpr int kFailures = 5;  // within the window, then a wait
  static constexpr int kWindowSecs = 15 * 60;
  static constexpr int kWaitSecs = 30;       // after the latest failure
  using Clock = std::function<QDateTime()>;  // UTC

  LoginGuard(Database& db, QString comp_name, Clock clock = {});

  // Seconds the account must still wait before a password is checked; 0 when none, -1 when the
  // failures cannot be read (then no password is checked either).
  int wait_seconds(qint64 user_id);
  // Whether the typed password is the account's: by the verifier when it belongs to the stored
  // check value, else by the check value, and then the verifier is written. A failure is
  // recorded.
  bool check(qint64 user_id, const QString& typed, int pass_start);
  // The account's failures are forgotten at a correct login.
  void forget_failures(qint64 user_id);

 private:
  bool record_failure(qint64 user_id);
  QDateTime now() const;
  Database& db_;
  QString comp_name_;
  Clock clock_;
};

}  // namespace orx
