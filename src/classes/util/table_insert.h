#pragma once
// Adding one row of a practice table from named values, each in the stored form of its field's
// type and texts cut to their widths.
#include <QString>
#include <QVariantMap>

namespace orx {

class Database;

// The new row's key, 0 for a table without one; -1 (the database's error set) on failure or for
// a table or field the schema does not know. Fields left out keep the table's defaults.
qint64 insert_row(Database& db, const QString& table, const QVariantMap& fields);

}  // namespace orx
