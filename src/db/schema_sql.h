#pragma once
// DDL for the schema's tables and views.
#include <QString>

#include "db/schema.h"

namespace orx {

QString create_table_sql(const TableDef& table);
QString add_column_sql(const TableDef& table, const FieldDef& field);
QString create_view_sql(const ViewDef& view);
QString column_type_sql(FieldType type);
QString create_index_sql(const IndexDef& index);
// The triggers that count a versioned table's changes: one per event (INSERT, UPDATE, DELETE),
// named by version_trigger_name.
QString version_trigger_name(const QString& table, const QString& event);
QString version_trigger_sql(const QString& table, const QString& event);

}  // namespace orx
