#include "classes/conversion/patient_claims.h"

#include <QSysInfo>
#include <QUuid>
#include <optional>

#include "classes/util/translate.h"
#include "core/dates.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"
#include "db/schema.h"

namespace orx {

namespace {

QVariant stored_text(const char* field, const QString& value) {
  static const TableDef* table = find_table("patient_claims");
  const FieldDef* f = table ? table->field(field) : nullptr;
  return rtrim(f ? cut(value, f->width) : value);
}

QVariant utc_stamp(const QDateTime& when) { return format_datetime(when.toUTC()); }

// The stored date-times carry no zone; they are UTC.
QDateTime read_utc(const QVariant& v) {
  const QDateTime t = to_datetime(v);
  return t.isValid() ? QDateTime(t.date(), t.time(), Qt::UTC) : QDateTime();
}

// A heartbeat far in the future is as untrustworthy as an old one: a crashed workstation with a
// wrong clock must not block the patient until its clock's time comes round.
bool abandoned(const QDateTime& heartbeat, const QDateTime& now) {
  const qint64 age = heartbeat.isValid() ? heartbeat.secsTo(now) : 0;
  return !heartbeat.isValid() || age > claim_expiry.count() || -age > claim_expiry.count();
}

}  // namespace

patient_claims::patient_claims(Database& db, QString user_name, QString comp_name, Clock clock)
    : db_(db),
      user_name_(std::move(user_name)),
      comp_name_(std::move(comp_name)),
      token_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      clock_(std::move(clock)) {}

QString claim_workstation(const QString& compname) {
  return compname.isEmpty() ? QSysInfo::machineHostName() : compname;
}

QDateTime patient_claims::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

ClaimResult patient_claims::failed(qint64 patient_id) {
  if (error_.isEmpty()) error_ = db_.last_error();
  ClaimResult r;
  r.status = ClaimResult::Failed;
  r.error = orx::i("Patient %1 could not be reserved for this workstation: %2")
                .arg(QString::number(patient_id), error_);
  return r;
}

ClaimResult patient_claims::claim(qint64 patient_id, const QDateTime& at) {
  return claim(patient_id, at, 0);
}

namespace {

// Takes the patient in one write: a new claim, ours refreshed (since when it was taken kept), or
// an abandoned one replaced; a live claim of another program is left as it is. The bounds are
// the heartbeats no longer trusted: older than the expiry, or as far in the future.
const char* const kTakeClaim =
    "INSERT INTO patient_claims (patient_id, claim_token, user_name, comp_name, claimed_at, "
    "heartbeat) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (patient_id) DO UPDATE SET "
    "claim_token = excluded.claim_token, user_name = excluded.user_name, "
    "comp_name = excluded.comp_name, claimed_at = CASE WHEN rtrim(patient_claims.claim_token) = "
    "excluded.claim_token THEN patient_claims.claimed_at ELSE excluded.claimed_at END, "
    "heartbeat = excluded.heartbeat WHERE rtrim(patient_claims.claim_token) = "
    "excluded.claim_token OR patient_claims.heartbeat IS NULL OR patient_claims.heartbeat < ? "
    "OR patient_claims.heartbeat > ?";

const char* const kHeldClaim =
    "SELECT claim_token, user_name, comp_name, claimed_at, heartbeat FROM patient_claims "
    "WHERE patient_id = ?";

}  // namespace

ClaimResult patient_claims::claim(qint64 patient_id, const QDateTime& at, int attempt) {
  error_.clear();
  if (!db_.is_open()) {
    error_ = orx::i("the practice database is not open.");
    return failed(patient_id);
  }
  const QDateTime when = at.isValid() ? at : now();
  const QVariant stamp = utc_stamp(when);
  const QVariantList take = {patient_id,
                             stored_text("claim_token", token_),
                             stored_text("user_name", user_name_),
                             stored_text("comp_name", comp_name_),
                             stamp,
                             stamp,
                             utc_stamp(when.addSecs(-claim_expiry.count())),
                             utc_stamp(when.addSecs(claim_expiry.count()))};
  // A claim matters only while its holder runs: a power cut that undoes it also ended the
  // holder. Waiting for the disk here made opening a patient as slow as a choice.
  UnwaitedCommits unwaited(db_);
  std::shared_ptr<WorkTable> t;
  qint64 written = 0;
  bool found = false;
  std::optional<Transaction> tx;
  if (db_.is_server()) {
    // One round trip: the claim as it was, beside whether the write took it.
    t = db_.select(QString("WITH held AS (") + kHeldClaim + "), taken AS (" + kTakeClaim +
                       " RETURNING patient_id) SELECT (SELECT count(*) FROM taken) AS written, "
                       "(SELECT count(*) FROM held) AS found, held.* FROM (SELECT 1) one "
                       "LEFT JOIN held ON TRUE",
                   QVariantList{patient_id} + take, "cClaim", "patient_claims");
    if (!t || t->physical_count() != 1) return failed(patient_id);
    written = to_int(t->value(0, 0));
    found = to_int(t->value(0, 1)) > 0;
  } else {
    tx.emplace(db_);
    if (!tx->ok()) return failed(patient_id);
    t = db_.select(kHeldClaim, {patient_id}, "cClaim", "patient_claims");
    if (!t) return failed(patient_id);
    found = t->physical_count() > 0;
    written = db_.exec(kTakeClaim, take);
    if (written < 0) return failed(patient_id);
  }
  const auto held = [&](const char* field) { return t->value(0, field); };

  ClaimResult r;
  r.status = ClaimResult::Claimed;
  if (found) {
    const bool ours = equals_trimmed(to_text(held("claim_token")), token_);
    if (!ours && !abandoned(read_utc(held("heartbeat")), when) && written == 0) {
      r.status = ClaimResult::HeldElsewhere;
      const QDateTime since = read_utc(held("claimed_at"));
      r.holder = {rtrim(to_text(held("user_name"))), rtrim(to_text(held("comp_name"))),
                  since.isValid() ? since.toLocalTime() : QDateTime()};
      return r;  // nothing written; the transaction ends unchanged
    }
    r.took_over = !ours;
  }
  if (written == 0 && attempt < 4) {
    // Another workstation's claim came in between reading and writing: read it again.
    if (tx) tx->rollback();
    return claim(patient_id, at, attempt + 1);
  }
  if (written == 0) {
    error_ = orx::i("another workstation opened the patient at the same moment. Try again.");
    return failed(patient_id);
  }
  if (tx && !tx->commit()) return failed(patient_id);
  return r;
}

Heartbeat patient_claims::heartbeat(qint64 patient_id, const QDateTime& at) {
  error_.clear();
  UnwaitedCommits unwaited(db_);
  const qint64 n = db_.exec(
      "UPDATE patient_claims SET heartbeat = ? WHERE patient_id = ? AND rtrim(claim_token) = ?",
      {utc_stamp(at.isValid() ? at : now()), patient_id, token_});
  if (n < 0) {
    error_ = db_.last_error();
    return Heartbeat::Failed;
  }
  return n > 0 ? Heartbeat::Kept : Heartbeat::Lost;
}

bool patient_claims::release(qint64 patient_id) {
  error_.clear();
  // A release undone by a power cut leaves a claim that expires like any abandoned one.
  UnwaitedCommits unwaited(db_);
  const Database::Write release = release_write(patient_id);
  const qint64 n = db_.exec(release.sql, release.params);
  if (n < 0) error_ = db_.last_error();
  return n >= 0;
}

Database::Write patient_claims::release_write(qint64 patient_id) const {
  return {"DELETE FROM patient_claims WHERE patient_id = ? AND rtrim(claim_token) = ?",
          {patient_id, token_}};
}

QString held_claim_message(qint64 patient_id, const QString& patient_name,
                           const ClaimHolder& holder, const QDateTime& now) {
  const QString name = alltrim(patient_name);
  const QString patient = name.isEmpty()
                              ? orx::i("Patient %1").arg(patient_id)
                              : orx::i("Patient %1 (%2)").arg(QString::number(patient_id), name);
  const QString comp = holder.comp_name.isEmpty() ? orx::i("(unnamed)") : holder.comp_name;
  const QString user = holder.user_name.isEmpty() ? orx::i("(unknown user)") : holder.user_name;
  QString text;
  if (holder.since.isValid()) {
    const QDateTime since = holder.since.toLocalTime();
    // A picker left open overnight shows yesterday's time: say which day.
    const QString when = since.date() == now.toLocalTime().date()
                             ? since.toString("HH:mm")
                             : since.toString("yyyy-MM-dd HH:mm");
    text = orx::i("%1 is open on workstation %2 by %3 since %4.").arg(patient, comp, user, when);
  } else {
    text = orx::i("%1 is open on workstation %2 by %3.").arg(patient, comp, user);
  }
  return text + "\n" + orx::i("Try again when it is closed.");
}

}  // namespace orx
