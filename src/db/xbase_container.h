#pragma once
// A FoxPro database container (.dbc with its .dct), itself a table: one row per object, the
// fields of a table following it with the table's object number as their parent. It gives the
// long names of a container's fields, whose table headers keep only their first 10 characters.
#include <QHash>
#include <QString>
#include <QStringList>

namespace orx {

class XbaseContainer {
 public:
  // False with *error naming the file and the reason.
  bool read(const QString& path, QString* error);
  // The tables it lists, lower case, in its order.
  const QStringList& tables() const { return tables_; }
  // A table's long field names in field order; empty when it does not list the table.
  QStringList fields_of(const QString& table) const { return fields_.value(table.toLower()); }

 private:
  QStringList tables_;
  QHash<QString, QStringList> fields_;
};

}  // namespace orx
