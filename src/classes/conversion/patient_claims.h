#pragma once
// Claims on patients in the shared practice database, so that two workstations never convert
// one patient at once. A claim names the user and the workstation holding it and carries a
// heartbeat; a claim whose heartbeat is older than claim_expiry was left by a workstation that
// crashed or lost its connection, and the next workstation takes it over.
//
// Times are stored in UTC: a workstation that changes to or from summer time must not see a
// live claim as an hour old. Expiry compares the workstations' clocks, so they must agree to
// well within the expiry (a clinic's machines keep network time).
#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>

#include "db/database.h"

namespace orx {

class Database;

// A claim counts as abandoned when its heartbeat is this old.
inline constexpr std::chrono::seconds claim_expiry{5 * 60};

struct ClaimHolder {
  QString user_name;
  QString comp_name;
  QDateTime since;  // when the claim was taken, in local time; invalid when unreadable
};

struct ClaimResult {
  enum Status { Claimed, HeldElsewhere, Failed };
  Status status = Failed;
  ClaimHolder holder;      // HeldElsewhere: who has the patient open
  QString error;           // Failed: what went wrong, for the user
  bool took_over = false;  // Claimed: an abandoned claim was replaced
  bool ok() const { return status == Claimed; }
};

// The outcome of one heartbeat. Failed is a database error: the claim may still be ours, so a
// holder tries again at the next beat instead of giving up.
enum class Heartbeat { Kept, Lost, Failed };

class patient_claims {
 public:
  using Clock = std::function<QDateTime()>;

  // user_name and comp_name are what other workstations are told (oUser.user_code and
  // oCurRoom.compname). The token tells this running program's claims from every other's;
  // the clock gives "now" wherever a call passes none (the current time by default).
  patient_claims(Database& db, QString user_name, QString comp_name, Clock clock = {});

  // Claims the patient in one write transaction: a free patient, an abandoned claim or our own
  // claim (refreshed) give Claimed; a live claim of another program gives HeldElsewhere.
  ClaimResult claim(qint64 patient_id, const QDateTime& now = {});
  // Moves our claim's heartbeat on; Lost when the claim is gone or another program took it over.
  Heartbeat heartbeat(qint64 patient_id, const QDateTime& now = {});
  // Deletes our claim on the patient, never another program's. False on a database error.
  bool release(qint64 patient_id);
  // The same delete, for a caller that sends it along with a read of its own.
  Database::Write release_write(qint64 patient_id) const;

  QDateTime now() const;
  const QString& token() const { return token_; }
  const QString& user_name() const { return user_name_; }
  const QString& comp_name() const { return comp_name_; }
  Database& db() { return db_; }
  const QString& last_error() const { return error_; }

 private:
  // attempt: counts the races to insert lost to other workstations, which are read again (a
  // few times) so that the winner is reported as the holder.
  ClaimResult claim(qint64 patient_id, const QDateTime& now, int attempt);
  ClaimResult failed(qint64 patient_id);

  Database& db_;
  QString user_name_;
  QString comp_name_;
  QString token_;
  Clock clock_;
  QString error_;
};

// The name other workstations are told for this one: the room's computer name, else the host's.
QString claim_workstation(const QString& compname);

// What a workstation is told when the patient is open elsewhere, e.g.
// "Patient 12 (Ann Smith) is open on workstation FRONT-2 by MARY since 10:42.\nTry again when
// it is closed." The date is added when the claim was not taken today.
QString held_claim_message(qint64 patient_id, const QString& patient_name,
                           const ClaimHolder& holder,
                           const QDateTime& now = QDateTime::currentDateTime());

}  // namespace orx
