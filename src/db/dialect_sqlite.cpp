// The embedded back end: SQLite's types, its row-number keys, a write lock taken at BEGIN, and
// texts for dates.
#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>

#include "core/dates.h"
#include "db/dialect.h"
#include "db/sqlite_trim.h"

namespace orx {

namespace {

// strpos(text, part): PostgreSQL's position of part in text, 1-based, 0 when absent.
void sqlite_strpos(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                         sqlite3_value_bytes(argv[0]));
  const QString part = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                                         sqlite3_value_bytes(argv[1]));
  sqlite3_result_int64(ctx, text.indexOf(part) + 1);
}

bool register_strpos(sqlite3* handle) {
  return handle && sqlite3_create_function(handle, "strpos", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                           nullptr, sqlite_strpos, nullptr, nullptr) == SQLITE_OK;
}

class SqliteDialect : public Dialect {
 public:
  QString name() const override { return "SQLite"; }

  QString column_type(const FieldDef& f) const override {
    switch (f.type) {
      case FieldType::Integer:
      case FieldType::Logical:
        return "INTEGER";
      case FieldType::Number:
        return "REAL";
      case FieldType::Bytes:
        return "BLOB";
      default:
        return "TEXT";  // texts, and dates as YYYY-MM-DD [HH:MM:SS]
    }
  }

  QString key_column(const FieldDef& key, bool assigned) const override {
    // AUTOINCREMENT: a deleted key is never given again.
    return QString(assigned ? "\"%1\" INTEGER PRIMARY KEY AUTOINCREMENT"
                            : "\"%1\" INTEGER PRIMARY KEY")
        .arg(key.name);
  }

  QStringList change_counter_names(const QString& table) const override {
    QStringList out;
    for (const char* event : {"insert", "update", "delete"})
      out << QString("%1_counts_%2").arg(table, event);
    return out;
  }

  QStringList count_changes(const QString& table) const override {
    // Row triggers are all SQLite has; the versioned tables change a row at a time.
    QStringList out;
    for (const char* event : {"INSERT", "UPDATE", "DELETE"})
      out << QString(
                 "CREATE TRIGGER IF NOT EXISTS \"%1_counts_%2\" AFTER %3 ON \"%1\" BEGIN "
                 "INSERT INTO table_versions (table_name, version) VALUES ('%1', 1) "
                 "ON CONFLICT (table_name) DO UPDATE SET version = version + 1; END")
                 .arg(table, QString(event).toLower(), event);
    return out;
  }

  // IMMEDIATE takes the write lock at once, so two writers wait instead of deadlocking, and
  // what a writer reads stays as read until it commits.
  QString begin_write() const override { return "BEGIN IMMEDIATE"; }
  QString lock_rows() const override { return {}; }
  QString lock_table(const QString&) const override { return {}; }
  QString schema_lock() const override { return {}; }

  bool register_functions(const QSqlDatabase& connection) const override {
    const QVariant h = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return false;
    return register_sqlite_functions(*static_cast<sqlite3* const*>(h.constData()));
  }

  QString row_order() const override { return "rowid"; }
  QString cleaning_changes(const QString& column, int width, bool both_ends) const override {
    return QString("cleaning_changes(%1, %2, %3, ?)").arg(column).arg(width).arg(both_ends ? 1 : 0);
  }
  // Dates are texts, which older programs may have stored blank or with a time part.
  QString empty_or_date(const QString& column, const char* compare) const override {
    return QString(
               "(%1 IS NULL OR trim(CAST(%1 AS TEXT)) = '' OR substr(CAST(%1 AS TEXT), 1, 10) %2 "
               "?)")
        .arg(column, compare);
  }
  QVariant stored_logical(bool v) const override { return qint64(v ? 1 : 0); }
  QVariant stored_date(const QDate& d) const override {
    return d.isValid() ? QVariant(format_date(d)) : QVariant(QMetaType(QMetaType::QString));
  }
  QVariant stored_datetime(const QDateTime& t) const override {
    return t.isValid() ? QVariant(format_datetime(t)) : QVariant(QMetaType(QMetaType::QString));
  }
};

}  // namespace

bool register_sqlite_functions(sqlite3* handle) {
  return register_strpos(handle) && register_set_trims(handle);
}

const Dialect& sqlite_dialect() {
  static const SqliteDialect d;
  return d;
}

}  // namespace orx
