#pragma once
// DDL for the schema's tables and views.
#include <QString>

#include "db/schema.h"

namespace orx {

QString create_table_sql(const TableDef& table);
QString add_column_sql(const TableDef& table, const FieldDef& field);
QString create_view_sql(const ViewDef& view);
QString column_type_sql(FieldType type);

}  // namespace orx
