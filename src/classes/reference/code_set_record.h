#pragma once
// The record of which file each reference table was loaded from (table code_sets): its name,
// size, SHA-256, rows and when, so that a report or a screen can name the code set in use.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "classes/reference/reference_import.h"

namespace orx {

class Database;

struct CodeSet {
  bool found = false;
  QString file_name;
  qint64 file_size = 0;
  QString checksum;  // SHA-256, hexadecimal
  qint64 row_count = 0;
  QDateTime loaded_at;
};

namespace reference {

// Adds the record of an import of table from file (whose bytes are data); call it inside the
// import's transaction, so that the record and the rows are committed or rolled back together.
bool record_code_set(Database& db, const QString& table, const QString& file,
                     const QByteArray& data, qint64 rows, QString& error);

// replace_rows and record_code_set in one transaction: the table's new rows and the record of
// the file they came from.
bool replace_recorded(Database& db, const QString& table, const QStringList& columns,
                      QVector<QVariantList> rows, const ImportProgress& progress,
                      const QString& file, const QByteArray& data, QString& error);

// The last import recorded for table.
CodeSet last_code_set(Database& db, const QString& table);

// "ICD-10-CM: icd10cm-order-2026.txt, loaded 2 Jan 2027", or a line saying the file that
// loaded the ICD-10 list is not known.
QString icd10_code_set_line(Database& db);

}  // namespace reference
}  // namespace orx
