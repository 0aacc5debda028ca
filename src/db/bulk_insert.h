#pragma once
// Many rows into one table at once, the way each back end takes them fastest: on the server one
// COPY, which sends the rows in a stream instead of a round trip for each; on the file one
// statement prepared on SQLite's C interface and stepped for each row (Qt's binding looks each
// value's place up by name, which costs more than the write). Rows already in memory go in
// through Database::insert_all; the legacy import streams its rows through BulkInsert.
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace orx {

class Database;

// Rows given one at a time (values in the order of columns, in any form Database::exec binds:
// null, texts, numbers, logicals, dates, date-times), all or none: inside the caller's
// transaction when there is one, else in a new one. Texts go in as given (the caller cuts them to
// their widths). Between the first add() and finish() the connection is busy with the rows: no
// other statement may run on it. Rows not finished are given up when it is destroyed.
class BulkInsert {
 public:
  BulkInsert(Database& db, const QString& table, const QStringList& columns);
  ~BulkInsert();
  BulkInsert(const BulkInsert&) = delete;
  BulkInsert& operator=(const BulkInsert&) = delete;

  // False with error() (and the database's error) set; none of the rows are then stored.
  bool add(const QVariantList& row);
  bool finish();
  qint64 rows() const { return rows_; }
  const QString& error() const { return error_; }

  class Writer;

 private:
  bool fail(const QString& message);

  Database& db_;
  QString table_;
  int columns_;
  std::unique_ptr<Writer> writer_;
  bool in_transaction_ = false;
  bool finished_ = false;
  qint64 rows_ = 0;
  QString error_;
};

// All of rows through a BulkInsert. progress(done) now and then, and once at the end. False with
// the database's error set (and nothing inserted) on failure.
bool bulk_insert(Database& db, const QString& table, const QStringList& columns,
                 const QVector<QVariantList>& rows,
                 const std::function<void(qsizetype done)>& progress = {});

}  // namespace orx
