#pragma once
// The comparison of a fixed-width text field with a given text: the stored value padded with
// blanks to the field's width, compared over the length of the given text (cut to that width).
// So a shorter stored value is not the beginning of a longer given one, while a given text
// still finds the stored values it begins.
#include <QString>
#include <QVariantList>

namespace orx {

struct SqlCondition {
  QString sql;  // with ? markers for params, in order
  QVariantList params;
};

// The condition on column (an expression naming the field) of table.field for value.
SqlCondition padded_match(const QString& column, const QString& table, const QString& field,
                          const QString& value);

}  // namespace orx
