#pragma once
// The practice database's tables: names, fields, types and text widths.
#include <QList>
#include <QString>

#include "core/value.h"

namespace orx {

struct FieldDef {
  QString name;
  FieldType type;
  int width = 0;  // characters, for texts; 0 otherwise
};

struct TableDef {
  QString name;
  QString key;             // integer key; empty when the table has none
  QList<FieldDef> fields;  // the key first, when there is one
  // False when the caller gives the key (another table's number) instead of an insert assigning it.
  bool key_assigned = true;

  const FieldDef* field(const QString& name) const;  // case-insensitive; null when absent
};

struct IndexDef {
  QString name;
  QString table;
  QString columns;  // the indexed columns or expressions, as SQL
  bool unique = false;
};

struct ViewDef {
  QString name;
  QString sql;  // portable CREATE VIEW body (the SELECT)
};

// Every table of the practice database, including the conversion's free tables.
const QList<TableDef>& practice_tables();
const QList<ViewDef>& practice_views();
// The indexes the program's own queries need, created at open like the tables.
const QList<IndexDef>& practice_indexes();
// Tables whose rows other programs of the suite change in place (a diagnosis renamed, say):
// the database counts their changes in table_versions, so that what is read from them can be
// cached until they change, and no longer.
const QStringList& versioned_tables();
const TableDef* find_table(const QString& name);  // case-insensitive; null when absent

}  // namespace orx
