#include "classes/spt/server_worktable.h"

#include <sql.h>
#include <sqlext.h>

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include "core/dates.h"

namespace orx {

namespace {

Column column_of(const QSqlField& f) {
  const FieldType type = field_type_of(f.metaType().id());
  if (type != FieldType::Text) return {f.name(), type, 0};
  // Short character columns keep their width; long and unsized ones are memos.
  if (f.length() > 0 && f.length() <= 254) return {f.name(), FieldType::Text, int(f.length())};
  return {f.name(), FieldType::Memo, 0};
}

// The ODBC statement behind a query of Qt's ODBC driver; null for any other driver.
SQLHSTMT odbc_statement(const QSqlQuery& q) {
  const QSqlDriver* driver = q.driver();
  if (!driver || qstrcmp(driver->metaObject()->className(), "QODBCDriver") != 0) return nullptr;
  const QSqlResult* result = q.result();
  const QVariant handle = result ? result->handle() : QVariant();
  if (!handle.isValid() || handle.metaType() != QMetaType::fromType<SQLHANDLE>()) return nullptr;
  return *static_cast<const SQLHANDLE*>(handle.constData());
}

// Qt's ODBC driver makes a local date-time of every timestamp: one that the machine's clock
// skips (02:30 on the night the clocks go forward, midnight where they change at midnight)
// comes back as no time at all. The driver's own fields of it are the wall-clock value as
// stored. Columns are read in their order, as every ODBC driver allows: the caller reads the
// other columns through Qt after this one.
QVariant odbc_timestamp(SQLHSTMT statement, const QSqlQuery& q, int col) {
  if (statement) {
    TIMESTAMP_STRUCT ts{};
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(statement, SQLUSMALLINT(col + 1), SQL_C_TYPE_TIMESTAMP, &ts,
                                    sizeof ts, &indicator);
    if (SQL_SUCCEEDED(rc)) {
      if (indicator == SQL_NULL_DATA) return QVariant(QMetaType::fromType<QDateTime>());
      const QDateTime t =
          wall_time(QDate(ts.year, ts.month, ts.day),
                    QTime(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000)));
      if (t.isValid()) return t;
    }
  }
  return as_wall(q.value(col).toDateTime());
}

}  // namespace

std::shared_ptr<WorkTable> server_worktable(QSqlQuery& query, const QString& name) {
  const QSqlRecord rec = query.record();
  QList<Column> columns;
  for (int i = 0; i < rec.count(); ++i) columns.push_back(column_of(rec.field(i)));
  auto table = std::make_shared<WorkTable>(name, columns);
  const int n = int(columns.size());
  const SQLHSTMT statement = odbc_statement(query);
  while (query.next()) {
    WorkTable::Row row(n);
    for (int i = 0; i < n; ++i)
      row[i] = columns[i].type == FieldType::DateTime ? odbc_timestamp(statement, query, i)
                                                      : query.value(i);
    table->append_row(std::move(row));
  }
  table->go_top();
  return table;
}

}  // namespace orx
