#pragma once
// A set of named work tables, and the rule for text equality that its queries use.
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "core/worktable.h"

namespace orx {

enum class TextEquality {
  Whole,       // equal ignoring trailing blanks (the default session)
  BeginsWith,  // the left text begins with the right one (every screen's session)
};

class DataSession {
 public:
  explicit DataSession(TextEquality equality = TextEquality::Whole) : equality_(equality) {}

  // Making a work table under a used name replaces the old one.
  std::shared_ptr<WorkTable> create(const QString& name, QList<Column> columns);
  void put(std::shared_ptr<WorkTable> table);
  std::shared_ptr<WorkTable> table(const QString& name) const;  // null when absent
  bool has(const QString& name) const { return table(name) != nullptr; }
  void close(const QString& name);
  QStringList names() const;

  TextEquality equality() const { return equality_; }
  bool text_equal(const QString& left, const QString& right) const;

 private:
  TextEquality equality_;
  std::map<QString, std::shared_ptr<WorkTable>> tables_;  // upper-cased name
};

}  // namespace orx
