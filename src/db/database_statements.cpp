#include <sqlite3.h>

#include <QSqlError>
#include <QSqlQuery>

#include "db/database.h"
#include "db/database_private.h"
#include "db/dialect.h"
#include "db/server_values.h"
#include "db/server_watch.h"

namespace orx {

using namespace detail;

namespace {

// The server quotes the statement it failed on ("LINE 1: UPDATE ...", then a line with a caret
// under the spot): that is for developers too.
QString without_statement(const QString& text) {
  QStringList kept;
  bool caret_next = false;
  for (const QString& line : text.split('\n')) {
    if (caret_next && line.trimmed() == "^") {
      caret_next = false;
      continue;
    }
    caret_next = line.startsWith("LINE ") || line.startsWith("QUERY:");
    if (!caret_next) kept << line;
  }
  return kept.join('\n');
}

}  // namespace

namespace detail {

// A failed statement as the user reads it: the database's own words, "disk full" when it is;
// the statement itself only for a developer who asks (ORX_DEBUG_SQL=1).
QString statement_error(const QSqlError& e, const QString& sql) {
  QString text = without_statement(e.databaseText());
  // SQLite's code, or the server's SQLSTATE for a full disk.
  if (e.nativeErrorCode() == QString::number(SQLITE_FULL) || e.nativeErrorCode() == "53100")
    text = "disk full (" + text + ")";
  if (qEnvironmentVariableIntValue("ORX_DEBUG_SQL") == 1) text += " [" + sql + "]";
  return text;
}

// A bound logical or date in the back end's stored form; every other value as it is.
QVariant stored(const Dialect& d, const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
      return d.stored_logical(v.toBool());
    case QMetaType::QDate:
      return d.stored_date(v.toDate());
    case QMetaType::QDateTime:
      return d.stored_datetime(v.toDateTime());
    case QMetaType::QString:
      return v.isNull() ? v : QVariant(d.stored_text(v.toString()));
    default:
      return v;
  }
}

QVariantList stored(const Dialect& d, const QVariantList& params) {
  QVariantList out;
  out.reserve(params.size());
  for (const QVariant& v : params) out << stored(d, v);
  return out;
}

}  // namespace detail

namespace {

bool run(QSqlQuery& q, const QString& sql, const QVariantList& params, const Dialect& d) {
  // The server prepares only queries and row changes, not the schema's statements.
  if (params.isEmpty()) return q.exec(sql);
  if (!q.prepare(sql)) return false;
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, stored(d, params[i]));
  return q.exec();
}

}  // namespace

QSqlQuery& Database::execute(QSqlQuery& local, const QString& sql, const QVariantList& params,
                             bool* ok, bool keep) {
  if (!server_) return execute_once(local, sql, params, ok, keep);
  const ServerCall call(*this);
  if (lost_ && (depth_ > 0 || !reconnect())) {
    cut_ = false;  // this statement never reached the server
    *ok = false;
    local = QSqlQuery(connection());
    return local;
  }
  QSqlQuery& q = may_wait(sql) ? execute_waiting(local, sql, params, ok, keep)
                               : execute_once(local, sql, params, ok, keep);
  if (!*ok) check_connection(q.lastError());
  return q;
}

void Database::check_connection(const QSqlError& e) {
  const QString code = e.nativeErrorCode();
  const bool cut = watch_->take_cut();
  // SQL states of a failure of the statement itself leave the connection as it was.
  if (!cut && !code.isEmpty() && !code.startsWith("08") && !code.startsWith("57P")) return;
  // Qt's driver closes a connection it finds broken.
  const bool lost =
      cut || !code.isEmpty() || !is_open() || !QSqlQuery(connection()).exec("SELECT 1");
  if (lost) {
    lost_ = true;
    cut_ = cut;
    // Closed first, so that the kept statements are let go without asking the absent server.
    watch_->forget();
    connection().close();
    prepared_.clear();
  }
}

QString Database::failure_text(const QSqlError& e, const QString& sql) const {
  if (server_) {
    // A write the stopped server had received runs when it goes on again, unless it was part
    // of a transaction, which ends with the connection.
    if (lost_ && cut_ && depth_ == 0 && !sql.trimmed().startsWith("SELECT", Qt::CaseInsensitive))
      return kUnansweredText;
    if (lost_) return kLostText;
    if (is_lock_timeout(e))
      return "Another workstation is changing the same rows and did not finish in time; "
             "nothing of the last step was stored. Try again.";
    if (e.nativeErrorCode() == "57014")
      return "The server did not finish the last step in time; nothing of it was stored.";
  }
  return statement_error(e, sql);
}

QSqlQuery& Database::execute_once(QSqlQuery& local, const QString& sql, const QVariantList& params,
                                  bool* ok, bool keep) {
  local.setForwardOnly(true);
  if (params.isEmpty() && !keep) {
    *ok = run(local, sql, params, *dialect_);
    return local;
  }
  // Preparing each time would cost two more round trips to the server, and SQLite a parse of
  // the statement at every row written. A kept statement is finished after each use: an
  // unfinished SQLite statement would hold its transaction open.
  auto it = prepared_.find(sql);
  if (it == prepared_.end()) {
    if (prepared_.size() >= 256) prepared_.clear();
    auto fresh = std::make_unique<QSqlQuery>(connection());
    fresh->setForwardOnly(true);
    if (!fresh->prepare(sql)) {
      local = std::move(*fresh);
      *ok = false;
      return local;
    }
    it = prepared_.emplace(sql, std::move(fresh)).first;
  }
  QSqlQuery& q = *it->second;
  q.finish();
  for (int i = 0; i < params.size(); ++i) q.bindValue(i, stored(*dialect_, params[i]));
  *ok = q.exec();
  return q;
}

qint64 Database::exec(const QString& sql, const QVariantList& params) {
  if (!usable("exec")) return -1;
  EndWait waited{*this};
  const ServerCall call(*this);
  QSqlQuery local(connection());
  bool ran = false;
  QSqlQuery& q = execute(local, sql, params, &ran);
  if (!ran) {
    report("exec", failure_text(q.lastError(), sql));
    return -1;
  }
  const qint64 affected = q.numRowsAffected();
  q.finish();
  return affected;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
  if (!usable("scalar")) return {};
  EndWait waited{*this};
  const ServerCall call(*this);
  QSqlQuery local(connection());
  bool ran = false;
  QSqlQuery& q = execute(local, sql, params, &ran);
  if (!ran) {
    report("scalar", failure_text(q.lastError(), sql));
    return {};
  }
  const QVariant v = q.next() ? server_value(q, 0) : QVariant();
  q.finish();
  return v.typeId() == QMetaType::QString && !v.isNull()
             ? QVariant(dialect_->read_text(v.toString()))
             : v;
}

bool Database::exec_batch(const QString& sql, const QVector<QVariantList>& rows,
                          const std::function<void(qsizetype)>& progress) {
  if (!usable("exec_batch")) return false;
  const ServerCall call(*this);
  if (server_ && lost_ && (depth_ > 0 || !reconnect())) {
    report("exec_batch", kLostText);
    return false;
  }
  EndWait waited{*this};
  QSqlQuery q(connection());
  if (!q.prepare(sql)) {
    if (server_) check_connection(q.lastError());
    report("exec_batch", failure_text(q.lastError(), sql));
    return false;
  }
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const QVariantList& params = rows[r];
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, stored(*dialect_, params[i]));
    if (!q.exec()) {
      if (server_) check_connection(q.lastError());
      report("exec_batch", failure_text(q.lastError(), sql));
      return false;
    }
    if (progress && (r % 4096 == 0)) progress(r);
  }
  if (progress) progress(rows.size());
  return true;
}

QVariant Database::stored_value(const QVariant& value) const { return stored(*dialect_, value); }

}  // namespace orx
