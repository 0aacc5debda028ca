/*
 * Keeps work tables under upper-cased names, so lookups ignore case, and compares texts by the
 * rule chosen at construction. Tables are shared: closing or replacing a name drops only the
 * session's hold, and a table still held elsewhere lives on.
 */
#include "core/datasession.h"

#include "core/text.h"

namespace orx {

std::shared_ptr<WorkTable> DataSession::create(const QString& name, QList<Column> columns) {
  auto t = std::make_shared<WorkTable>(name, std::move(columns));
  tables_[name.toUpper()] = t;
  return t;
}

void DataSession::put(std::shared_ptr<WorkTable> table) {
  if (table) tables_[table->name().toUpper()] = std::move(table);
}

std::shared_ptr<WorkTable> DataSession::table(const QString& name) const {
  auto it = tables_.find(name.toUpper());
  return it == tables_.end() ? nullptr : it->second;
}

void DataSession::close(const QString& name) { tables_.erase(name.toUpper()); }

QStringList DataSession::names() const {
  QStringList out;
  // Names keep the tables' own spelling, ordered by upper-cased key.
  for (const auto& [key, t] : tables_) out << t->name();
  return out;
}

bool DataSession::text_equal(const QString& left, const QString& right) const {
  return equality_ == TextEquality::Whole ? equals_trimmed(left, right) : begins_with(left, right);
}

}  // namespace orx
