#pragma once
// SQLite's C interface with nothing of ours between, for the floors and the SQL ways the
// benchmarks set beside our code: a connection of its own or the handle under a Database,
// statements prepared once and stepped.
#include <sqlite3.h>

#include <QByteArray>
#include <QSqlDriver>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <string>

#include "db/database.h"

namespace orx::bench {

// The sqlite3 handle under the Database's Qt connection; null when it is not SQLite.
inline sqlite3* handle_of(Database& db) {
  const QVariant h = db.connection().driver()->handle();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(h.constData());
}

// One prepared statement; errors leave ok() false and the message in error().
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
      fail();
  }
  ~Stmt() { sqlite3_finalize(stmt_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& bind(int i, std::int64_t v) {
    if (ok() && sqlite3_bind_int64(stmt_, i, v) != SQLITE_OK) fail();
    return *this;
  }
  Stmt& bind(int i, const QByteArray& utf8) {
    if (ok() && sqlite3_bind_text(stmt_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) !=
                    SQLITE_OK)
      fail();
    return *this;
  }
  Stmt& bind(int i, const QString& text) { return bind(i, text.toUtf8()); }
  // A value of another statement's current row, as it is.
  Stmt& bind_value(int i, const sqlite3_value* v) {
    if (ok() && sqlite3_bind_value(stmt_, i, v) != SQLITE_OK) fail();
    return *this;
  }
  sqlite3_value* value(int col) const { return sqlite3_column_value(stmt_, col); }
  int columns() const { return sqlite3_column_count(stmt_); }
  Stmt& bind_null(int i) {
    if (ok() && sqlite3_bind_null(stmt_, i) != SQLITE_OK) fail();
    return *this;
  }
  // The next row; false at the end or on an error (then ok() is false).
  bool step() {
    if (!ok()) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    return false;
  }
  // Runs a statement that returns no rows, then makes it ready for the next binding.
  bool run() {
    step();
    reset();
    return ok();
  }
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  QString text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, col)) : QString();
  }
  bool is_null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  // Every value of the current row fetched as a reader must fetch it (numbers as numbers, texts
  // as their bytes); a sum of them, so that nothing is skipped.
  std::int64_t touch_row() const {
    std::int64_t sum = 0;
    for (int c = 0, n = sqlite3_column_count(stmt_); c < n; ++c) {
      switch (sqlite3_column_type(stmt_, c)) {
        case SQLITE_INTEGER:
          sum += sqlite3_column_int64(stmt_, c);
          break;
        case SQLITE_FLOAT:
          sum += std::int64_t(sqlite3_column_double(stmt_, c));
          break;
        case SQLITE_NULL:
          break;
        default: {
          const unsigned char* t = sqlite3_column_text(stmt_, c);
          const int bytes = sqlite3_column_bytes(stmt_, c);
          sum += bytes + (bytes > 0 ? t[0] : 0);
        }
      }
    }
    return sum;
  }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  void fail() {
    if (error_.empty()) error_ = sqlite3_errmsg(db_);
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string error_;
};

// Runs SQL without results; empty on success, else SQLite's message.
inline std::string exec_sql(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
  std::string out = message ? message : "error";
  sqlite3_free(message);
  return out;
}

// A connection of its own to folder/orxdb.db, with the settings the program's connection uses
// (the file is in WAL mode already; synchronous FULL is per connection).
class Connection {
 public:
  explicit Connection(const QString& folder) {
    const QByteArray file = (folder + "/orxdb.db").toUtf8();
    if (sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      error_ = db_ ? sqlite3_errmsg(db_) : "cannot open";
      return;
    }
    // Reading the schema once here keeps it out of the first timed statement.
    error_ = exec_sql(db_,
                      "PRAGMA busy_timeout=5000; PRAGMA synchronous=FULL; "
                      "SELECT count(*) FROM sqlite_master");
  }
  ~Connection() { sqlite3_close_v2(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  sqlite3* get() const { return db_; }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  sqlite3* db_ = nullptr;
  std::string error_;
};

}  // namespace orx::bench
