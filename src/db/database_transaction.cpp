/*
 * Runs nested transactions on one connection by counting depth_: only the outermost begin and the
 * call that brings the count back to 0 can send SQL. An inner rollback cannot undo its part alone,
 * so it sets rollback_only_, and the outermost commit then sends ROLLBACK and returns false. Each
 * begin that returned true needs one commit or rollback; a begin that returned false leaves the
 * count as it was.
 */
#include <QSqlError>
#include <QSqlQuery>

#include "db/database.h"
#include "db/database_private.h"
#include "db/dialect.h"

namespace orx {

using namespace detail;

bool Database::begin() {
  if (!usable("begin")) return false;
  const ServerCall call(*this);
  // A lost connection is reopened only at depth 0: deeper down, the new one would lack the work
  // already done in the open transaction.
  if (depth_ == 0 && server_ && lost_ && !reconnect()) {
    report("begin", kLostText);
    return false;
  }
  if (depth_ == 0) {
    rollback_only_ = false;
    EndWait waited{*this};
    QSqlQuery q(connection());
    if (!q.exec(dialect_->begin_write())) {
      if (server_) check_connection(q.lastError());
      report("begin", lost_ ? QString(kLostText)
                            : QString("%1: %2").arg(file_, q.lastError().databaseText()));
      return false;
    }
  }
  ++depth_;
  return true;
}

bool Database::commit() {
  if (depth_ <= 0) return false;
  if (--depth_ > 0) return !rollback_only_;
  EndWait waited{*this};
  if (lost_) {
    rollback_only_ = false;
    report("commit", kLostText);
    return false;
  }
  const ServerCall call(*this);
  QSqlQuery q(connection());
  if (rollback_only_) {
    q.exec("ROLLBACK");
    rollback_only_ = false;
    return false;
  }
  if (!q.exec("COMMIT")) {
    if (server_) check_connection(q.lastError());
    // The stopped server may have received the commit: it is then done when it goes on.
    if (lost_ && cut_)
      report("commit", kUnansweredText);
    else
      report("commit", QString("%1: %2").arg(file_, statement_error(q.lastError(), "COMMIT")));
    // depth_ is already 0, so no later call would end a transaction that the failed COMMIT left
    // open, as SQLite leaves it when busy.
    if (!lost_) q.exec("ROLLBACK");
    return false;
  }
  return true;
}

bool Database::set_commits_wait(bool wait) {
  if (depth_ > 0 || !usable("set_commits_wait") || !sqlite_handle(connection())) return false;
  QSqlQuery q(connection());
  // Without the write-ahead log an unwaited commit could leave the file damaged by a power cut.
  if (!q.exec("PRAGMA journal_mode") || !q.next() ||
      q.value(0).toString().compare("wal", Qt::CaseInsensitive) != 0)
    return false;
  return q.exec(wait ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
}

void Database::rollback() {
  if (depth_ <= 0) return;
  if (--depth_ > 0) {
    rollback_only_ = true;
    return;
  }
  rollback_only_ = false;
  if (lost_) return;  // the server ended the transaction with the connection
  const ServerCall call(*this);
  QSqlQuery q(connection());
  q.exec("ROLLBACK");
}

bool Database::lock_table(const QString& table) {
  if (depth_ == 0) {
    report("lock_table", QString("%1: %2 is locked only inside a transaction").arg(file_, table));
    return false;
  }
  const QString sql = dialect_->lock_table(table);
  // An empty statement counts as success; otherwise a negative result from exec means the lock was
  // not taken.
  return sql.isEmpty() || exec(sql) >= 0;
}

}  // namespace orx
