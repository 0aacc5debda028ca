/*
 * Keeps a record as two parallel lists, columns and values, so that one index serves both.
 */
#include "db/record.h"

namespace orx {

Record::Record(QList<Column> columns) : columns_(std::move(columns)) {
  for (const Column& c : columns_) values_.push_back(blank_value(c.type));
}

int Record::index(const QString& field) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].name.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant Record::value(const QString& field) const {
  const int i = index(field);
  return i < 0 ? QVariant() : values_[i];
}

void Record::set(const QString& field, const QVariant& v) {
  const int i = index(field);
  if (i >= 0) set(i, v);
}

// The index is not checked here; the overload by name passes on only one that index() has found.
void Record::set(int i, const QVariant& v) { values_[i] = to_type(v, columns_[i].type); }

}  // namespace orx
