#pragma once
// One record of a table: a value per field, reached by the field's name.
#include <QList>
#include <QString>
#include <QVariant>

#include "core/worktable.h"

namespace orx {

class Record {
 public:
  Record() = default;
  explicit Record(QList<Column> columns);  // blank values

  const QList<Column>& columns() const { return columns_; }
  int index(const QString& field) const;  // case-insensitive; -1 when absent
  bool has(const QString& field) const { return index(field) >= 0; }
  bool is_empty() const { return columns_.isEmpty(); }

  QVariant value(const QString& field) const;  // invalid when absent
  QVariant value(int i) const { return values_[i]; }
  QVariant operator[](const QString& field) const { return value(field); }
  void set(const QString& field,
           const QVariant& v);  // converted to the field's type; ignored when absent
  void set(int i, const QVariant& v);

 private:
  QList<Column> columns_;
  QVariantList values_;
};

}  // namespace orx
