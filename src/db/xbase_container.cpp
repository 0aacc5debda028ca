/*
 * Reads a database container as an ordinary xBase table and collects its table names and, for each
 * table, its field names. One pass over the rows gathers both kinds of object; the fields are
 * joined to their tables by object number afterwards.
 */
#include "db/xbase_container.h"

#include <QDir>
#include <QMap>

#include "core/value.h"
#include "db/xbase_table.h"

namespace orx {

// Adds to the lists without clearing them, so an object is meant for one read.
bool XbaseContainer::read(const QString& path, QString* error) {
  XbaseTable t;
  if (!t.open(path)) {
    *error = t.error();
    return false;
  }
  const QStringList needed = {"OBJECTID", "PARENTID", "OBJECTTYPE", "OBJECTNAME"};
  QList<int> at;
  for (const QString& name : needed) {
    int found = -1;
    for (int i = 0; i < t.fields().size(); ++i)
      if (QString::compare(t.fields()[i].name, name, Qt::CaseInsensitive) == 0) found = i;
    if (found < 0) {
      *error = QString("%1: is not a database container: it has no field %2")
                   .arg(QDir::toNativeSeparators(path), name);
      return false;
    }
    // Keeps the order of needed: at[0] is the object's number, at[1] its parent's, at[2] its type
    // and at[3] its name.
    at << found;
  }
  QMap<qint64, QString> table_of;  // object number -> table name
  QList<std::pair<qint64, QString>> field_rows;
  QVariantList row;
  while (t.next(&row)) {
    const QString type = to_text(row[at[2]]).trimmed();
    const QString name = to_text(row[at[3]]).trimmed().toLower();
    if (type.compare("Table", Qt::CaseInsensitive) == 0) {
      table_of[to_int(row[at[0]])] = name;
      tables_ << name;
    } else if (type.compare("Field", Qt::CaseInsensitive) == 0) {
      field_rows.append({to_int(row[at[1]]), name});
    }
  }
  // next() returns false both at the end and on an error; only the error text tells them apart.
  if (!t.error().isEmpty()) {
    *error = t.error();
    return false;
  }
  // The container keeps a table's fields in their order in the table.
  for (const auto& [parent, name] : field_rows) {
    // Skips fields whose parent is not an object of type Table.
    if (!table_of.contains(parent)) continue;
    fields_[table_of[parent]] << name;
  }
  return true;
}

}  // namespace orx
