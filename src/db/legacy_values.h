#pragma once
// Converts an xBase table's values to the practice database's columns: the column for a field
// the program does not know, and a value converted to a known column's type and width.
#include <QString>
#include <QVariant>

#include "db/schema.h"
#include "db/xbase_table.h"

namespace orx {

class Dialect;

// The column that stores a field unchanged.
FieldDef column_for(const XbaseField& field, const QString& name);

// Converts a value to the column's type in the back end's stored form. False with *why when it
// cannot without losing something (a fraction in a whole number, a time in a date, bytes in a
// text); *cut is set when a text was longer than the column and was cut to its width.
bool stored_value(const QVariant& value, const FieldDef& column, const Dialect& dialect,
                  QVariant* out, QString* why, bool* cut);

}  // namespace orx
