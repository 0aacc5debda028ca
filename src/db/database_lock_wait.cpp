#include <sqlite3.h>

#include <QSqlError>
#include <QSqlQuery>

#include "db/database.h"
#include "db/database_private.h"

namespace orx {

using namespace detail;

namespace detail {

// Statements that may wait for another workstation's row or table lock. A plain read never
// does on the server, nor a plain insert of new keys (a bulk load must not pay for a savepoint
// at each row).
bool may_wait(const QString& sql) {
  const QString s = sql.trimmed();
  for (const char* lead : {"UPDATE", "DELETE", "LOCK", "ALTER", "CREATE", "DROP"})
    if (s.startsWith(lead, Qt::CaseInsensitive)) return true;
  // A select made with a write before it.
  if (s.startsWith("WITH", Qt::CaseInsensitive) &&
      (s.contains("(UPDATE ", Qt::CaseInsensitive) || s.contains("(DELETE ", Qt::CaseInsensitive)))
    return true;
  return s.contains(" FOR UPDATE", Qt::CaseInsensitive) ||
         s.contains("pg_advisory", Qt::CaseInsensitive) ||
         s.contains("ON CONFLICT", Qt::CaseInsensitive);
}

bool is_lock_timeout(const QSqlError& e) { return e.nativeErrorCode() == "55P03"; }

}  // namespace detail

void Database::set_lock_wait(int timeout_ms, int notice_after_ms) {
  lock_timeout_ms_ = std::max(0, timeout_ms);
  lock_notice_ms_ = std::max(0, notice_after_ms);
  if (server_ && is_open()) {
    const ServerCall call(*this);
    QSqlQuery q(connection());
    q.exec(QString("SET lock_timeout = %1")
               .arg(std::max(1, std::min(lock_notice_ms_, lock_timeout_ms_))));
  }
}

// Our own busy handler in place of SQLite's timeout, so that a long wait can be told.
int Database::on_busy(void* self, int count) {
  auto* d = static_cast<Database*>(self);
  if (count == 0) d->wait_clock_.start();
  const qint64 waited = d->wait_clock_.elapsed();
  if (waited >= d->lock_timeout_ms_) return 0;
  const bool first = !d->wait_announced_;
  if (d->notice_ && !d->in_notice_ && (!first || waited >= d->lock_notice_ms_)) {
    d->wait_announced_ = true;
    d->in_notice_ = true;
    d->notice_(first ? LockWait::started : LockWait::waiting);
    d->in_notice_ = false;
  }
  sqlite3_sleep(int(std::min<qint64>(50, d->lock_timeout_ms_ - waited)));
  return 1;
}

void Database::install_busy_handler() {
  if (sqlite3* handle = sqlite_handle(connection())) sqlite3_busy_handler(handle, &on_busy, this);
}

void Database::end_wait() {
  if (!wait_announced_) return;
  wait_announced_ = false;
  if (notice_) notice_(LockWait::ended);
}

bool Database::usable(const char* where) {
  if (!in_notice_) return true;
  // SQLite's busy handler must not use its own connection; say so without the error trap,
  // which may open a window.
  error_ = QString("%1: %2 while waiting for another workstation").arg(file_, where);
  return false;
}

QSqlQuery& Database::execute_waiting(QSqlQuery& local, const QString& sql,
                                     const QVariantList& params, bool* ok, bool keep) {
  const bool in_transaction = depth_ > 0;
  QSqlQuery mark(connection());
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (in_transaction && !mark.exec("SAVEPOINT orx_lock_wait")) {
      *ok = false;
      local = std::move(mark);
      return local;
    }
    QSqlQuery& q = execute_once(local, sql, params, ok, keep);
    if (*ok) {
      // A statement on the connection before a select's rows are read would discard them; its
      // savepoint then stays until the transaction ends, which costs nothing.
      if (in_transaction && !q.isSelect()) mark.exec("RELEASE SAVEPOINT orx_lock_wait");
      return q;
    }
    // Each try waits the session's lock timeout, the notice delay; the whole up to the limit.
    const bool again = is_lock_timeout(q.lastError()) && clock.elapsed() < lock_timeout_ms_;
    // Back to before the statement, so the transaction can still be committed or go on.
    if (in_transaction && is_lock_timeout(q.lastError()))
      mark.exec("ROLLBACK TO SAVEPOINT orx_lock_wait");
    if (!again) return q;
    if (!wait_clock_.isValid() || !wait_announced_) wait_clock_.start();
    announce_wait();
  }
}

void Database::announce_wait() {
  if (!notice_ || in_notice_) return;
  const bool first = !wait_announced_;
  wait_announced_ = true;
  in_notice_ = true;
  notice_(first ? LockWait::started : LockWait::waiting);
  in_notice_ = false;
}

}  // namespace orx
