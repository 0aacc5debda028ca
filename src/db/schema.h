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

struct ViewDef {
  QString name;
  QString sql;  // portable CREATE VIEW body (the SELECT)
};

// Every table of the practice database, including the conversion's free tables.
const QList<TableDef>& practice_tables();
const QList<ViewDef>& practice_views();
const TableDef* find_table(const QString& name);  // case-insensitive; null when absent

}  // namespace orx
