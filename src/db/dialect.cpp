/*
 * Builds the schema statements both back ends share and turns values into their stored form,
 * leaving what differs to the virtual methods of the concrete dialect: the column and key types,
 * and the form of logicals and dates. The statements are only returned as text, and running them
 * is the caller's part. dialect_of_driver picks the dialect by Qt driver name.
 */
#include "db/dialect.h"

#include "core/value.h"

namespace orx {

QString Dialect::create_table(const TableDef& table) const {
  QStringList cols;
  for (const FieldDef& f : table.fields) {
    const bool key = !table.key.isEmpty() && f.name.compare(table.key, Qt::CaseInsensitive) == 0;
    cols << (key ? key_column(f, table.key_assigned)
                 : QString("\"%1\" %2").arg(f.name, column_type(f)));
  }
  return QString("CREATE TABLE IF NOT EXISTS \"%1\" (%2)").arg(table.name, cols.join(", "));
}

QString Dialect::add_column(const TableDef& table, const FieldDef& field) const {
  // A key added to an existing table cannot be a primary key; it stays a plain integer.
  return QString("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3")
      .arg(table.name, field.name, column_type(field));
}

// The blank after UNIQUE belongs to the inserted word. The column list goes in unquoted, so it may
// name several columns.
QString Dialect::create_index(const IndexDef& index) const {
  return QString("CREATE %1INDEX IF NOT EXISTS \"%2\" ON \"%3\" (%4)")
      .arg(index.unique ? "UNIQUE " : "", index.name, index.table, index.columns);
}

// Without IF NOT EXISTS this fails when the view is already there, so the caller has to check
// first.
QString Dialect::create_view(const ViewDef& view) const {
  return QString("CREATE VIEW \"%1\" AS %2").arg(view.name, view.sql);
}

QVariant Dialect::bound(const QVariant& value, FieldType type) const {
  switch (type) {
    case FieldType::Logical:
      return stored_logical(to_bool(value));
    case FieldType::Date:
      return stored_date(to_date(value));
    case FieldType::DateTime:
      return stored_datetime(to_datetime(value));
    default:
      return to_storage(value, type);
  }
}

const Dialect* dialect_of_driver(const QString& driver_name) {
  if (driver_name == "QSQLITE") return &sqlite_dialect();
  if (driver_name == "QPSQL" || driver_name == "QODBC") return &postgres_dialect();
  return nullptr;
}

}  // namespace orx
