/*
 * Keeps a log of reference table loads in code_sets and reads the newest entry back.
 * replace_recorded opens a transaction, replaces the table's rows, adds the log entry and commits
 * last, so neither is saved without the other. last_code_set fetches the latest entry for a table,
 * and icd10_code_set_line words the one for icd10_import.
 */
#include "classes/reference/code_set_record.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocale>

#include "classes/util/translate.h"
#include "core/value.h"
#include "db/database.h"

namespace orx::reference {

bool record_code_set(Database& db, const QString& table, const QString& file,
                     const QByteArray& data, qint64 rows, QString& error) {
  // Checksum and size come from the bytes passed in, not from a second read of the file, so they
  // still describe what was loaded if the file changes meanwhile.
  const QString sum =
      QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
  // Wall-clock time of the clinic, to the second, as every stored date-time.
  const QDateTime now = QDateTime::currentDateTime();
  if (db.insert("code_sets", {{"table_name", table},
                              {"file_name", QFileInfo(file).fileName()},
                              {"file_size", qint64(data.size())},
                              {"checksum", sum},
                              {"row_count", rows},
                              {"loaded_at", now}}) < 0) {
    error = QString("cannot record the file in code_sets: %1").arg(db.last_error());
    return false;
  }
  return true;
}

bool replace_recorded(Database& db, const QString& table, const QStringList& columns,
                      QVector<QVariantList> rows, const ImportProgress& progress,
                      const QString& file, const QByteArray& data, QString& error) {
  // Counted now because rows is moved from below and its size cannot be relied on afterwards.
  const qint64 count = rows.size();
  Transaction tx(db);
  if (!tx.ok()) {
    error = QString("cannot write %1: %2").arg(table, db.last_error());
    return false;
  }
  if (!replace_rows(db, table, columns, std::move(rows), progress, error) ||
      !record_code_set(db, table, file, data, count, error))
    return false;
  if (!tx.commit()) {
    error = QString("cannot save %1: %2").arg(table, db.last_error());
    return false;
  }
  return true;
}

CodeSet last_code_set(Database& db, const QString& table) {
  CodeSet s;
  // Each load adds a row, so the highest set_id is taken as the latest, whatever the clock wrote
  // in loaded_at.
  auto t = db.select(
      "SELECT file_name, file_size, checksum, row_count, loaded_at FROM code_sets "
      "WHERE table_name = ? ORDER BY set_id DESC LIMIT 1",
      {table}, "_codeset", "code_sets");
  if (!t || t->physical_count() == 0) return s;
  s.found = true;
  s.file_name = to_text(t->value(0, 0));
  s.file_size = to_int(t->value(0, 1));
  s.checksum = to_text(t->value(0, 2));
  s.row_count = to_int(t->value(0, 3));
  s.loaded_at = to_datetime(t->value(0, 4));
  return s;
}

QString icd10_code_set_line(Database& db) {
  const CodeSet s = last_code_set(db, "icd10_import");
  if (!s.found) return orx::i("ICD-10-CM: the file the code list came from is not recorded");
  // The C locale keeps the month name in English whatever the system's language.
  return orx::i("ICD-10-CM: %1, loaded %2")
      .arg(s.file_name, QLocale::c().toString(s.loaded_at.date(), "d MMM yyyy"));
}

}  // namespace orx::reference
