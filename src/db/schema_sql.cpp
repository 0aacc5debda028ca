/*
 * Turns table, index and view definitions into SQLite DDL text; running it is left to the caller.
 * The CREATE statements say IF NOT EXISTS and can be repeated at each open, but ADD COLUMN fails
 * when the column is already there.
 */
#include "db/schema_sql.h"

#include <QStringList>

namespace orx {

QString column_type_sql(FieldType type) {
  switch (type) {
    case FieldType::Integer:
    case FieldType::Logical:
      return "INTEGER";
    case FieldType::Number:
      return "REAL";
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime:
      return "TEXT";
  }
  return "TEXT";
}

namespace {
// AUTOINCREMENT keeps SQLite from giving a deleted row's number to a new one. The key is matched
// without regard to case.
QString column_sql(const TableDef& table, const FieldDef& f) {
  if (!table.key.isEmpty() && f.name.compare(table.key, Qt::CaseInsensitive) == 0)
    return QString(table.key_assigned ? "\"%1\" INTEGER PRIMARY KEY AUTOINCREMENT"
                                      : "\"%1\" INTEGER PRIMARY KEY")
        .arg(f.name);
  return QString("\"%1\" %2").arg(f.name, column_type_sql(f.type));
}
}  // namespace

QString create_table_sql(const TableDef& table) {
  QStringList cols;
  for (const FieldDef& f : table.fields) cols << column_sql(table, f);
  return QString("CREATE TABLE IF NOT EXISTS \"%1\" (%2)").arg(table.name, cols.join(", "));
}

QString add_column_sql(const TableDef& table, const FieldDef& field) {
  // A key added to an existing table cannot be a primary key; it stays a plain integer.
  return QString("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3")
      .arg(table.name, field.name, column_type_sql(field.type));
}

// The columns go in unquoted because they may be expressions.
QString create_index_sql(const IndexDef& index) {
  return QString("CREATE %1INDEX IF NOT EXISTS \"%2\" ON \"%3\" (%4)")
      .arg(index.unique ? "UNIQUE " : "", index.name, index.table, index.columns);
}

QString version_trigger_name(const QString& table, const QString& event) {
  return QString("%1_counts_%2").arg(table, event.toLower());
}

// SQLite fires this once per row: the first change stores version 1, and an UPDATE of three more
// rows brings it to 4.
QString version_trigger_sql(const QString& table, const QString& event) {
  return QString(
             "CREATE TRIGGER IF NOT EXISTS \"%1\" AFTER %2 ON \"%3\" BEGIN "
             "INSERT INTO table_versions (table_name, version) VALUES ('%3', 1) "
             "ON CONFLICT (table_name) DO UPDATE SET version = version + 1; END")
      .arg(version_trigger_name(table, event), event, table);
}

// One arg call fills both places, so a "%1" inside the SELECT is not replaced.
QString create_view_sql(const ViewDef& view) {
  return QString("CREATE VIEW IF NOT EXISTS \"%1\" AS %2").arg(view.name, view.sql);
}

}  // namespace orx
