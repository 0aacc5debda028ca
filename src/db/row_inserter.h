#pragma once
// Many rows into one table, for a load: on SQLite through one statement prepared on its C
// interface and stepped for each row (Qt's binding looks each value's place up by name, which
// costs more than the write), on the server in statements of many rows each. Values come in
// the back end's stored form (Dialect::bound).
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3_stmt;

namespace orx {

class Database;

class RowInserter {
 public:
  RowInserter(Database& db, const QString& table, const QStringList& columns);
  ~RowInserter();
  RowInserter(const RowInserter&) = delete;
  RowInserter& operator=(const RowInserter&) = delete;

  // False with error() set; the caller's transaction then holds a part of the rows.
  bool add(const QVariantList& row);
  // Writes what is still waiting.
  bool finish();
  qint64 rows() const { return rows_; }
  const QString& error() const { return error_; }

 private:
  bool flush();

  Database& db_;
  QString table_;
  QString head_;  // INSERT INTO ... VALUES
  QString one_;   // (?, ?, ...)
  int columns_ = 0;
  sqlite3_stmt* stmt_ = nullptr;
  int per_statement_ = 1;
  QVariantList pending_;
  qint64 rows_ = 0;
  QString error_;
};

}  // namespace orx
