/*
 * Turns the result set of an executed query into a work table: the columns are derived once from
 * the query's record, then the rows are copied value by value in that same order, and the table is
 * returned set to its top.
 */
#include "classes/spt/server_worktable.h"

#include <QSqlField>
#include <QSqlRecord>

namespace orx {

namespace {

Column column_of(const QSqlField& f) {
  switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return {f.name(), FieldType::Integer, 0};
    case QMetaType::Double:
    case QMetaType::Float:
      return {f.name(), FieldType::Number, 0};
    case QMetaType::Bool:
      return {f.name(), FieldType::Logical, 0};
    case QMetaType::QDate:
      return {f.name(), FieldType::Date, 0};
    case QMetaType::QDateTime:
      return {f.name(), FieldType::DateTime, 0};
    // A length of 254 still gives a Text column, 255 a Memo, as does the negative length Qt uses
    // for an unknown one.
    default:
      // Short character columns keep their width; long and unsized ones are memos.
      if (f.length() > 0 && f.length() <= 254) return {f.name(), FieldType::Text, int(f.length())};
      return {f.name(), FieldType::Memo, 0};
  }
}

}  // namespace

std::shared_ptr<WorkTable> server_worktable(QSqlQuery& query, const QString& name) {
  const QSqlRecord rec = query.record();
  QList<Column> columns;
  for (int i = 0; i < rec.count(); ++i) columns.push_back(column_of(rec.field(i)));
  auto table = std::make_shared<WorkTable>(name, columns);
  const int n = int(columns.size());
  // Stepping starts where the query stands, so rows the caller already passed would be missing.
  while (query.next()) {
    WorkTable::Row row(n);
    for (int i = 0; i < n; ++i) row[i] = query.value(i);
    table->append_row(std::move(row));
  }
  table->go_top();
  return table;
}

}  // namespace orx
