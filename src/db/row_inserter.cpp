/*
 * Writes many rows to one table by either of two routes, chosen in the constructor: a prepared
 * SQLite statement stepped per row, or multi-row INSERT texts filled from a buffer. Callers add
 * rows and then call finish, without which buffered rows stay unwritten. The first error is kept
 * in error_ and makes later calls fail.
 */
#include "db/row_inserter.h"

#include <sqlite3.h>

#include <QSqlDriver>

#include "db/database.h"

namespace orx {

namespace {

// Values a statement on the server: one round trip for many rows, but the driver formats a
// statement's values in a time that grows faster than their number (best measured near 500).
constexpr int kParamsPerStatement = 500;

// The type name is checked before the cast because constData is untyped. A null result sends the
// constructor to the buffered route.
sqlite3* sqlite_of(Database& db) {
  if (db.is_server()) return nullptr;
  const QVariant h = db.connection().driver()->handle();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(h.constData());
}

// Positions start at 1. SQLITE_TRANSIENT makes SQLite copy the bytes, as the local b and s are
// gone on return. Text length is in bytes: "abc" takes 6.
int bind(sqlite3_stmt* st, int i, const QVariant& v) {
  if (v.isNull()) return sqlite3_bind_null(st, i);
  switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
      return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::Double:
      return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      return sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    default: {
      const QString s = v.toString();
      return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    }
  }
}

}  // namespace

RowInserter::RowInserter(Database& db, const QString& table, const QStringList& columns)
    : db_(db), table_(table), columns_(int(columns.size())) {
  QStringList names;
  for (const QString& c : columns) names << "\"" + c + "\"";
  head_ = QString("INSERT INTO \"%1\" (%2) VALUES ").arg(table, names.join(", "));
  one_ = "(" + QStringList(QList<QString>(columns_, "?")).join(", ") + ")";
  if (sqlite3* h = sqlite_of(db)) {
    const QByteArray sql = (head_ + one_).toUtf8();
    // A constructor cannot return failure, so the message waits in error_ and add refuses the
    // first row.
    if (sqlite3_prepare_v3(h, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                           nullptr) != SQLITE_OK)
      error_ = QString("Cannot write %1: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(h)));
  } else {
    // Whole rows only: 8 columns give 62 rows, or 496 values, while 600 columns still give one
    // row.
    per_statement_ = std::max(1, kParamsPerStatement / std::max(1, columns_));
    pending_.reserve(per_statement_ * columns_);
  }
}

// Finalizing a null statement does nothing, so the buffered route needs no check.
RowInserter::~RowInserter() { sqlite3_finalize(stmt_); }

bool RowInserter::add(const QVariantList& row) {
  if (!error_.isEmpty()) return false;
  if (stmt_) {
    int rc = SQLITE_OK;
    // The row must hold at least columns_ values, in the order of the constructor's columns.
    for (int i = 0; i < columns_ && rc == SQLITE_OK; ++i) rc = bind(stmt_, i + 1, row[i]);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt_);
    // The reset readies the statement for the next row, after a failure too.
    sqlite3_reset(stmt_);
    // A completed insert gives SQLITE_DONE, so a failed bind, which skips the step, ends here as
    // well.
    if (rc != SQLITE_DONE) {
      error_ = QString("Cannot write %1: %2")
                   .arg(table_, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_))));
      return false;
    }
    ++rows_;
    return true;
  }
  pending_ << row;
  // The buffer counts values, not rows, and is sent once a full statement's worth has gathered.
  return pending_.size() < per_statement_ * columns_ || flush();
}

// The last batch may be smaller, so the statement is built for the n rows present.
bool RowInserter::flush() {
  const int n = int(pending_.size() / std::max(1, columns_));
  if (n == 0) return true;
  if (db_.exec(head_ + QStringList(QList<QString>(n, one_)).join(", "), pending_) < 0) {
    error_ = QString("Cannot write %1: %2").arg(table_, db_.last_error());
    return false;
  }
  rows_ += n;
  pending_.clear();
  return true;
}

// The prepared route has nothing waiting. On the buffered one, rows() is complete only after this.
bool RowInserter::finish() { return error_.isEmpty() && (stmt_ || flush()); }

}  // namespace orx
