#pragma once
// What the Database's own source files share; nothing outside them uses it.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include "db/database.h"

struct sqlite3;

namespace orx {

class Dialect;

// Ends a lock wait's notice when a statement goes on or gives up.
struct Database::EndWait {
  Database& db;
  ~EndWait() { db.end_wait(); }
};

namespace detail {

inline constexpr const char* kLostText =
    "The connection to the server was lost; nothing of the last choice was stored.";
inline constexpr const char* kUnansweredText =
    "The server stopped answering and the connection to it was closed; the last choice may "
    "still be stored when the server goes on. Check it once the server answers again.";

// SQLite's own handle of a connection; null on the server.
sqlite3* sqlite_handle(const QSqlDatabase& db);

// A bound logical or date in the back end's stored form; every other value as it is.
QVariant stored(const Dialect& d, const QVariant& v);
QVariantList stored(const Dialect& d, const QVariantList& params);

// A failed statement as the user reads it.
QString statement_error(const QSqlError& e, const QString& sql);

// Statements that may wait for another workstation's row or table lock.
bool may_wait(const QString& sql);
bool is_lock_timeout(const QSqlError& e);

}  // namespace detail
}  // namespace orx
