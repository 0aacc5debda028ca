/*
 * Runs selects and hands the rows back either as a whole WorkTable or one at a time to a callback.
 * A connection with an SQLite handle is read through SQLite's own interface; without one the read
 * goes through server_rows and a Qt query. On both paths typed_columns settles the column types
 * from the table definitions before any value is looked at. A large table can also be read in key
 * ranges, and read_parts falls back to a plain read_each when a split is not possible.
 */
#include <sqlite3.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThreadPool>
#include <optional>

#include "core/value.h"
#include "db/database.h"
#include "db/database_private.h"
#include "db/dialect.h"
#include "db/schema.h"
#include "db/server_values.h"
#include "db/sqlite_select.h"

namespace orx {

using namespace detail;

namespace {

// The same of a read through SQLite's own interface.
QString read_error(const SqliteRows& read, const QString& sql) {
  QString text = read.error;
  // The low byte of an SQLite result code is the primary code, so the mask finds a full disk
  // whether error_code is plain or extended.
  if ((read.error_code & 0xff) == SQLITE_FULL) text = "disk full (" + text + ")";
  if (qEnvironmentVariableIntValue("ORX_DEBUG_SQL") == 1) text += " [" + sql + "]";
  return text;
}

// Work-table columns for a select's names: the hinted table's field of that name, else any
// table's, else untyped (inferred from the values).
QList<Column> typed_columns(const QStringList& names, const QString& table_hint,
                            QVector<bool>& inferred) {
  const TableDef* hint = table_hint.isEmpty() ? nullptr : find_table(table_hint);
  QList<Column> columns;
  inferred.clear();
  for (const QString& field : names) {
    const FieldDef* f = hint ? hint->field(field) : nullptr;
    // The first table in practice_tables with a field of this name decides, so where tables share
    // a name but not a type, only the hint picks the right one. f stays null when no table has it.
    if (!f)
      for (const TableDef& t : practice_tables())
        if ((f = t.field(field))) break;
    columns.push_back(f ? Column{field, f->type, f->width} : Column{field, FieldType::Text, 0});
    // Runs parallel to columns: true marks the Text type of width 0 as provisional until a value
    // is seen.
    inferred.push_back(f == nullptr);
  }
  return columns;
}

}  // namespace

// On the server the write goes in front of the select as a WITH clause, so both are one statement
// and the write's parameters must come first, in placeholder order. Both parts see the same
// snapshot there: the select returns the rows as they stood before the write.
std::shared_ptr<WorkTable> Database::write_and_select(const Write& write, const QString& sql,
                                                      const QVariantList& params,
                                                      const QString& name,
                                                      const QString& table_hint) {
  if (server_)
    return select("WITH orx_write AS (" + write.sql + ") " + sql, write.params + params, name,
                  table_hint);
  // The select first, as the server reads it: nothing is written when it fails.
  auto rows = select(sql, params, name, table_hint);
  // exec gives -1 only on failure, so a write that touches 0 rows still returns the selected
  // table. If the write fails, the rows already read are dropped.
  return rows && exec(write.sql, write.params) >= 0 ? rows : nullptr;
}

std::shared_ptr<WorkTable> Database::select(const QString& sql, const QVariantList& params,
                                            const QString& name, const QString& table_hint) {
  if (!usable("select")) return nullptr;
  // Its destructor runs at each return below, so a wait notice also ends when the read fails.
  EndWait waited{*this};
  if (sqlite3* handle = sqlite_handle(connection())) {
    QList<Column> columns;
    SqliteRows read = sqlite_select(
        handle, sql, stored(*dialect_, params),
        [&](const QStringList& names, QVector<bool>& inferred) {
          return typed_columns(names, table_hint, inferred);
        },
        columns);
    if (!read.ok) {
      report("select", read_error(read, sql));
      return nullptr;
    }
    auto table = std::make_shared<WorkTable>(name, columns);
    // SQLite's values arrive column by column and are moved in whole; the server's are appended
    // row by row below.
    table->append_columns(std::move(read.columns));
    table->go_top();
    return table;
  }
  std::optional<ServerRows> read = server_rows(sql, params, table_hint);
  // server_rows has already reported the failure.
  if (!read) return nullptr;
  auto table = std::make_shared<WorkTable>(name, read->columns);
  for (auto& row : read->rows) table->append_row(std::move(row));
  table->go_top();
  return table;
}

std::optional<Database::ServerRows> Database::server_rows(const QString& sql,
                                                          const QVariantList& params,
                                                          const QString& table_hint) {
  const ServerCall call(*this);  // the rows come from the server as they are read
  QSqlQuery local(connection());
  bool ran = false;
  // execute answers with local or with a kept prepared query, so the result must be read through
  // q, not through local.
  QSqlQuery& q = execute(local, sql, params, &ran);
  if (!ran) {
    report("select", failure_text(q.lastError(), sql));
    return std::nullopt;
  }
  // The record has the names even when no row follows, so an empty answer still gets its columns.
  const QSqlRecord rec = q.record();
  QStringList names;
  for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i);
  QVector<bool> inferred;
  ServerRows out;
  out.columns = typed_columns(names, table_hint, inferred);
  const int n = int(out.columns.size());
  while (q.next()) {
    WorkTable::Row row(n);
    for (int i = 0; i < n; ++i) {
      row[i] = server_value(q, i);
      // Null text skips read_text, so the search for a first non-null value below still sees it as
      // null.
      if (row[i].typeId() == QMetaType::QString && !row[i].isNull())
        row[i] = dialect_->read_text(row[i].toString());
    }
    out.rows.push_back(std::move(row));
  }
  // q may be a kept statement, which must not stay active; by now every row has been copied out.
  q.finish();
  // A column no table names takes its type from its first non-null value.
  for (int i = 0; i < n; ++i) {
    // With values null, null, 5 the third sets the type. A column of nothing but nulls, or an
    // answer without rows, stays Text.
    if (!inferred[i]) continue;
    for (const auto& row : out.rows) {
      if (!row[i].isNull()) {
        out.columns[i].type = field_type_of(row[i].typeId());
        break;
      }
    }
  }
  return out;
}

// On success columns_known is called exactly once, before the first row or without one. A false
// result does not prove that sink saw no rows: SQLite's read is checked only after its rows were
// handed over.
bool Database::select_each(const QString& sql, const QVariantList& params,
                           const QString& table_hint,
                           const std::function<void(const QList<Column>&)>& columns_known,
                           const std::function<void(WorkTable::Row&)>& sink) {
  if (!usable("select")) return false;
  EndWait waited{*this};
  sqlite3* handle = sqlite_handle(connection());
  if (!handle) {
    // A server: the whole answer is read before its first row is handed over.
    std::optional<ServerRows> read = server_rows(sql, params, table_hint);
    if (!read) return false;
    columns_known(read->columns);
    for (WorkTable::Row& row : read->rows) {
      // Each value as a work table of these columns would give it back.
      for (int c = 0; c < row.size(); ++c) row[c] = to_type(row[c], read->columns[c].type);
      sink(row);
    }
    return true;
  }
  QList<Column> columns;
  // Columns no table names get their type from values, so they are announced with the first row
  // and not from the typing callback.
  bool told = false;
  SqliteRows read = sqlite_select(
      handle, sql, stored(*dialect_, params),
      [&](const QStringList& names, QVector<bool>& inferred) {
        return typed_columns(names, table_hint, inferred);
      },
      columns,
      [&](WorkTable::Row& row) {
        if (!told) {
          columns_known(columns);
          told = true;
        }
        sink(row);
      });
  if (!read.ok) {
    report("select", read_error(read, sql));
    return false;
  }
  // No row came, but the caller still learns the columns.
  if (!told) columns_known(columns);
  return true;
}

namespace {
// A work-table row read the way SQLite's rows are: a server's rows come this way.
class KeptRow final : public RowReader {
 public:
  // Keeps a reference, so a KeptRow is good only while its row lives; read_each makes one for the
  // length of a single sink call.
  explicit KeptRow(const WorkTable::Row& row) : row_(row) {}
  qint64 integer(int col) const override { return to_int(row_[col]); }
  void append_text(int col, std::u16string& to) const override {
    const QString* held = held_text(row_[col]);
    const QString text = held ? *held : to_text(row_[col]);
    // QString holds UTF-16, so the units are appended as they are, after whatever the caller's
    // string already holds.
    to.append(reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size()));
  }

 private:
  const WorkTable::Row& row_;
};
}  // namespace

bool Database::read_each(const QString& sql, const QVariantList& params, const QString& table_hint,
                         const std::function<void(const QList<Column>&)>& columns_known,
                         const std::function<void(const RowReader&)>& sink) {
  // An unusable connection takes the null branch too; select_each asks usable again and returns
  // false.
  sqlite3* handle = usable("select") ? sqlite_handle(connection()) : nullptr;
  if (!handle)
    return select_each(sql, params, table_hint, columns_known,
                       [&](WorkTable::Row& row) { sink(KeptRow(row)); });
  EndWait waited{*this};
  QList<Column> columns;
  SqliteRows read = sqlite_read_each(
      handle, sql, stored(*dialect_, params),
      [&](const QStringList& names, QVector<bool>& inferred) {
        // Unlike in select_each, the columns are announced before any value is read, so one that
        // no table names is announced as Text.
        QList<Column> typed = typed_columns(names, table_hint, inferred);
        columns_known(typed);  // before the first row
        return typed;
      },
      columns, sink);
  if (!read.ok) report("select", read_error(read, sql));
  return read.ok;
}

// An empty list means the table should be read in one go; it is not an error.
std::vector<KeyRange> Database::read_ranges(const QString& table, const QString& key,
                                            qint64 rows_per_part) {
  sqlite3* handle = sqlite_handle(connection());
  // SQLite gives an empty name for a database in memory or a temporary one, which a second
  // connection could not open.
  const char* file = handle ? sqlite3_db_filename(handle, "main") : nullptr;
  // Another connection sees only what is committed; a file on a network share is read once.
  if (!file || !*file || !network_fs_.isEmpty() || !sqlite3_get_autocommit(handle)) return {};
  const QVariant lo = scalar(QString("SELECT min(%1) FROM %2").arg(key, table));
  const QVariant hi = scalar(QString("SELECT max(%1) FROM %2").arg(key, table));
  // Null for a table without rows, and also when scalar failed.
  if (lo.isNull() || hi.isNull()) return {};
  const qint64 first = lo.toLongLong(), last = hi.toLongLong();
  // 128 bits, as the distance between two 64-bit keys, and its product with i below, can exceed
  // 64.
  const __int128 span = __int128(last) - first + 1;
  const qint64 threads = std::max(QThreadPool::globalInstance()->maxThreadCount(), 1);
  // The span counts key values, not rows, so gaps make parts smaller than rows_per_part. Keys 1 to
  // 1000 with 300 per part allow at most 3 parts.
  const qint64 parts = std::min<qint64>(
      {kMostReadParts, threads, qint64(span / std::max<qint64>(rows_per_part, 1))});
  std::vector<KeyRange> ranges;
  // Each range starts one past the end of the one before, so no key is read twice or left out:
  // keys 1 to 10 in 3 parts give 1-3, 4-6 and 7-10.
  for (qint64 i = 0; parts >= 2 && i < parts; ++i)
    ranges.push_back(
        {qint64(first + span * i / parts), qint64(first + span * (i + 1) / parts - 1)});
  return ranges;
}

bool Database::read_parts(const QString& sql, const QString& table, const QString& key,
                          const QVariantList& params, qint64 rows_per_part,
                          const std::function<void(const QList<Column>&)>& columns_known,
                          const std::function<void(int part, const RowReader&)>& sink, int* parts) {
  // Set before anything can fall back or fail; only a successful split read changes it.
  if (parts) *parts = 1;
  auto in_one = [&] {
    return read_each(sql, params, table, columns_known,
                     [&](const RowReader& row) { sink(0, row); });
  };
  sqlite3* handle = usable("select") ? sqlite_handle(connection()) : nullptr;
  const std::vector<KeyRange> ranges =
      handle ? read_ranges(table, key, rows_per_part) : std::vector<KeyRange>();
  if (ranges.size() < 2) return in_one();
  // sql must end inside its WHERE clause, with no ORDER BY of its own, because the range is added
  // with AND. Its two placeholders follow those of params.
  const QString ranged = sql + QString(" AND %1 BETWEEN ? AND ? ORDER BY %1").arg(key);
  const QVariantList bound = stored(*dialect_, params);
  EndWait waited{*this};
  // Only the column names are wanted here; the zeros just fill the range's placeholders.
  const SqliteRows named = sqlite_names(handle, ranged, bound + QVariantList{qint64(0), qint64(0)});
  if (!named.ok) {
    report("select", read_error(named, ranged));
    return false;
  }
  QVector<bool> inferred;
  const QList<Column> columns = typed_columns(named.names, table, inferred);
  // A column typed by its values could be typed apart by each part.
  if (inferred.contains(true)) return in_one();
  // Called after the last fall-back to in_one, since read_each announces the columns itself and
  // the caller would hear them twice.
  columns_known(columns);
  // SQL functions belong to the connection they are registered on, so the registering function is
  // passed along for the parts' reads.
  const SqliteRows read = sqlite_read_parts(sqlite3_db_filename(handle, "main"), ranged, bound,
                                            ranges, columns, register_sqlite_functions, sink);
  if (!read.ok) {
    report("select", read_error(read, ranged));
    return false;
  }
  if (parts) *parts = int(ranges.size());
  return true;
}

}  // namespace orx
