/*
 * Builds an SQL condition and its bound values for comparing text as if it were stored
 * blank-padded.
 */
#include "db/padded_match.h"

#include "db/schema.h"

namespace orx {

SqlCondition padded_match(const QString& column, const QString& table, const QString& field,
                          const QString& value) {
  const TableDef* t = find_table(table);
  const FieldDef* f = t ? t->field(field) : nullptr;
  const int width = f && f->width > 0 ? f->width : int(value.size());
  const QString wanted = value.left(width);
  // With width 5, a stored "A1" does not match a given "A1B", because "A1 " is compared, but it
  // does match "A".
  return {QString("substr(rtrim(COALESCE(%1, '')) || ?, 1, ?) = ?").arg(column),
          {QString(width, ' '), qint64(wanted.size()), wanted}};
}

}  // namespace orx
