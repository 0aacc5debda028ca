#include "classes/spt/server_worktable.h"

#include <QSqlField>
#include <QSqlRecord>

namespace orx {

namespace {

Column column_of(const QSqlField& f) {
  const FieldType type = field_type_of(f.metaType().id());
  if (type != FieldType::Text) return {f.name(), type, 0};
  // Short character columns keep their width; long and unsized ones are memos.
  if (f.length() > 0 && f.length() <= 254) return {f.name(), FieldType::Text, int(f.length())};
  return {f.name(), FieldType::Memo, 0};
}

}  // namespace

std::shared_ptr<WorkTable> server_worktable(QSqlQuery& query, const QString& name) {
  const QSqlRecord rec = query.record();
  QList<Column> columns;
  for (int i = 0; i < rec.count(); ++i) columns.push_back(column_of(rec.field(i)));
  auto table = std::make_shared<WorkTable>(name, columns);
  const int n = int(columns.size());
  while (query.next()) {
    WorkTable::Row row(n);
    for (int i = 0; i < n; ++i) row[i] = query.value(i);
    table->append_row(std::move(row));
  }
  table->go_top();
  return table;
}

}  // namespace orx
