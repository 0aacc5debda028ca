#pragma once
// The clinic's xBase tables (the container orxdb.dbc and the .dbf files beside it) read into an
// empty practice database in one transaction: known fields into their columns, other fields as
// extra columns, unknown tables as new tables, keys unchanged.
#include <QString>
#include <QStringList>
#include <functional>

namespace orx {

class Database;

struct LegacyTable {
  QString name;
  qint64 rows = 0;
  qint64 deleted = 0;        // deleted rows in the file, skipped
  QStringList extra_fields;  // fields the program does not use, stored as extra columns
  bool new_table = false;    // a table the program does not know, copied whole
};

struct LegacyImportResult {
  bool ok = false;
  QString error;
  QList<LegacyTable> tables;
  QStringList notes;  // texts cut to their column's width, tables read with an assumed code page
  qint64 rows() const;
};

// Reads every table of folder into db. Refuses, changing nothing, a database that has patients
// or rows in any table the folder also has rows for, a folder with neither container nor
// tables, and any file it cannot read whole. progress gets the table, its rows read and its
// rows in all.
LegacyImportResult import_legacy(
    Database& db, const QString& folder,
    const std::function<void(const QString& table, qint64 done, qint64 total)>& progress = {});

}  // namespace orx
