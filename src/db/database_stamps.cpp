#include <sqlite3.h>

#include <QSqlQuery>

#include "db/database.h"
#include "db/database_private.h"
#include "db/schema.h"

namespace orx {

using namespace detail;

qint64 Database::change_stamp() const {
  if (server_) {
    // Every change of a table, committed or not, by any connection, writes the server's log
    // first; its insert position moves on with each (and with unrelated writes, which only
    // cost a cache a rebuild).
    const ServerCall call(*this);
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.exec("SELECT (pg_current_wal_insert_lsn() - '0/0'::pg_lsn)::bigint") || !q.next())
      return -1;
    return q.value(0).toLongLong();
  }
  sqlite3* handle = sqlite_handle(connection());
  if (!handle) return -1;
  // data_version moves on commits of other connections; total_changes on our own writes.
  QSqlQuery q(connection());
  qint64 version = 0;
  if (q.exec("PRAGMA data_version") && q.next()) version = q.value(0).toLongLong();
  return (version << 40) ^ sqlite3_total_changes64(handle);
}

namespace {
// The three values a table's stamp is made of, as columns of a select: its lowest and highest
// keys, and for a versioned table its change counter. A versioned table's counter moves with
// every change of a row, the key range alone with rows replaced; both together, so that a
// counter rolled back and moved on again by other changes is not taken for the state it had.
QString stamp_columns(const QString& table, const QString& key) {
  const bool versioned = versioned_tables().contains(table, Qt::CaseInsensitive);
  return QString(
             "COALESCE((SELECT MIN(\"%1\") FROM \"%2\"), 0), "
             "COALESCE((SELECT MAX(\"%1\") FROM \"%2\"), 0), %3")
      .arg(key, table,
           versioned ? QString("COALESCE((SELECT version FROM table_versions WHERE "
                               "table_name = '%1'), 0)")
                           .arg(table)
                     : QString("0"));
}

qint64 stamp_of(const QSqlQuery& q, int first) {
  return (q.value(first + 2).toLongLong() << 40) ^ (q.value(first).toLongLong() << 24) ^
         q.value(first + 1).toLongLong();
}

QString held_name(const QString& table, const QString& key) {
  return table.toLower() + "." + key.toLower();
}
}  // namespace

qint64 Database::table_stamp(const QString& table, const QString& key) {
  if (auto held = held_stamps_.find(held_name(table, key)); held != held_stamps_.end())
    return held->second;
  const QString sql = "SELECT " + stamp_columns(table, key);
  const ServerCall call(*this);
  // Asked before every use of a cache: kept prepared.
  QSqlQuery local(connection());
  bool ran = false;
  QSqlQuery& q = execute(local, sql, {}, &ran, true);
  const bool read = ran && q.next();
  const qint64 stamp = read ? stamp_of(q, 0) : -1;
  q.finish();
  return stamp;
}

bool Database::hold_table_stamps(const QList<std::pair<QString, QString>>& tables) {
  held_stamps_.clear();
  if (tables.isEmpty()) return true;
  QStringList columns;
  for (const auto& [table, key] : tables) columns << stamp_columns(table, key);
  const ServerCall call(*this);
  QSqlQuery local(connection());
  bool ran = false;
  QSqlQuery& q = execute(local, "SELECT " + columns.join(", "), {}, &ran, true);
  const bool read = ran && q.next();
  for (int i = 0; read && i < tables.size(); ++i)
    held_stamps_[held_name(tables[i].first, tables[i].second)] = stamp_of(q, 3 * i);
  q.finish();
  return read;
}

}  // namespace orx
