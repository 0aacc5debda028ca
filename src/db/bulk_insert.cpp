#include "db/bulk_insert.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QSqlDriver>

#include "db/database.h"
#include "db/dialect.h"

namespace orx {

namespace {

constexpr qsizetype kProgressEvery = 4096;
// What is handed to libpq at a time: large enough that a call costs nothing beside the rows,
// small enough that the rows are not held twice.
constexpr qsizetype kChunkBytes = 1 << 18;
// Rows a statement is prepared for on a driver with neither interface.
constexpr qsizetype kRowsPerBatch = 1024;

// The server connection under Qt's driver; null on the file or another driver.
PGconn* server_connection(const Database& db) {
  if (!db.is_server()) return nullptr;
  const QVariant handle = db.connection().driver()->handle();
  // The type is named after libpq's struct behind the PGconn typedef.
  if (!handle.isValid() ||
      (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(handle.constData());
}

sqlite3* file_connection(const Database& db) {
  if (db.is_server()) return nullptr;
  const QVariant handle = db.connection().driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

QString quoted(const QString& name) { return "\"" + name + "\""; }

QString column_list(const QStringList& columns) {
  QStringList names;
  for (const QString& c : columns) names << quoted(c);
  return names.join(", ");
}

QString insert_statement(const QString& table, const QStringList& columns) {
  return QString("INSERT INTO %1 (%2) VALUES (%3)")
      .arg(quoted(table), column_list(columns),
           QStringList(QList<QString>(columns.size(), "?")).join(", "));
}

// Null as Qt's drivers bind it: besides an empty variant, a null text and an empty date.
bool is_null(const QVariant& v) {
  if (v.isNull()) return true;
  switch (v.typeId()) {
    case QMetaType::QString:
      return v.toString().isNull();
    case QMetaType::QByteArray:
      return v.toByteArray().isNull();
    case QMetaType::QDate:
      return v.toDate().isNull();
    case QMetaType::QTime:
      return v.toTime().isNull();
    case QMetaType::QDateTime:
      return v.toDateTime().isNull();
    default:
      return false;
  }
}

// A text in COPY's text format: backslash, tab and line ends escaped, everything else as UTF-8.
void append_text(QByteArray& out, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  for (char c : utf8) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

// One value as COPY reads it into the column: the forms the server's types take as input, a
// date-time as its wall-clock value (the columns hold no zone).
void append_value(QByteArray& out, const Dialect& d, const QVariant& v) {
  if (is_null(v)) {
    out += "\\N";
    return;
  }
  switch (v.typeId()) {
    case QMetaType::Bool:
      out += v.toBool() ? 't' : 'f';
      return;
    case QMetaType::QDate:
      out += v.toDate().toString(Qt::ISODate).toLatin1();
      return;
    case QMetaType::QDateTime:
      out += v.toDateTime().toString("yyyy-MM-dd HH:mm:ss").toLatin1();
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      out += QByteArray::number(v.toDouble(), 'g', 17);
      return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
      out += QByteArray::number(v.toLongLong());
      return;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
      out += QByteArray::number(v.toULongLong());
      return;
    default:
      append_text(out, d.stored_text(v.toString()));
  }
}

// One value in its stored form (Database::stored_value) bound on SQLite's C interface.
int bind_value(sqlite3_stmt* st, int i, const QVariant& v) {
  if (is_null(v)) return sqlite3_bind_null(st, i);
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
      return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      return sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    default: {
      const QString s = v.toString();
      return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    }
  }
}

QString server_error(PGconn* conn, const PGresult* result) {
  const char* message = result ? PQresultErrorMessage(result) : "";
  if (!message || !*message) message = PQerrorMessage(conn);
  return QString::fromUtf8(message).trimmed();
}

// The server's answers to what was sent, read to the end so the connection is free again; the
// first error among them, or empty.
QString finish_results(PGconn* conn) {
  QString error;
  while (PGresult* r = PQgetResult(conn)) {
    if (PQresultStatus(r) != PGRES_COMMAND_OK && error.isEmpty()) error = server_error(conn, r);
    PQclear(r);
  }
  return error;
}

}  // namespace

// How the rows reach one kind of connection; each call returns an error, or empty.
class BulkInsert::Writer {
 public:
  virtual ~Writer() = default;
  virtual QString add(const QVariantList& row) = 0;
  virtual QString finish() = 0;
};

namespace {

class CopyWriter final : public BulkInsert::Writer {
 public:
  CopyWriter(Database& db, PGconn* conn, const QString& table, const QStringList& columns)
      : db_(db), conn_(conn), dialect_(db.dialect()) {
    sql_ = QString("COPY %1 (%2) FROM STDIN").arg(quoted(table), column_list(columns));
    buffer_.reserve(kChunkBytes + 4096);
  }
  // A copy given up on is ended with a reason, and the server takes none of its rows.
  ~CopyWriter() override {
    if (open_) end("given up");
  }

  QString add(const QVariantList& row) override {
    if (!open_) {
      if (QString e = start(); !e.isEmpty()) return e;
    }
    for (qsizetype c = 0; c < row.size(); ++c) {
      if (c > 0) buffer_ += '\t';
      append_value(buffer_, dialect_, row[c]);
    }
    buffer_ += '\n';
    return buffer_.size() >= kChunkBytes ? send() : QString();
  }

  QString finish() override {
    if (!open_) return {};
    if (QString e = send(); !e.isEmpty()) return e;
    return end(nullptr);
  }

 private:
  QString start() {
    const Database::ServerCall call(db_);
    PGresult* started = PQexec(conn_, sql_.toUtf8().constData());
    const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
    const QString error = copying ? QString() : server_error(conn_, started);
    PQclear(started);
    if (!copying) finish_results(conn_);
    open_ = copying;
    return error;
  }
  QString send() {
    const Database::ServerCall call(db_);  // a server that stopped reading fills the buffers
    QString error;
    if (!buffer_.isEmpty() && PQputCopyData(conn_, buffer_.constData(), int(buffer_.size())) != 1)
      error = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    buffer_.clear();
    if (!error.isEmpty()) end("cannot send");
    return error;
  }
  QString end(const char* reason) {
    const Database::ServerCall call(db_);
    open_ = false;
    QString error;
    if (PQputCopyEnd(conn_, reason) != 1)
      error = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    const QString answer = finish_results(conn_);
    if (error.isEmpty()) error = answer;
    return error;
  }

  const Database& db_;
  PGconn* conn_;
  const Dialect& dialect_;
  QString sql_;
  QByteArray buffer_;
  bool open_ = false;
};

class SqliteWriter final : public BulkInsert::Writer {
 public:
  SqliteWriter(Database& db, sqlite3* handle, const QString& table, const QStringList& columns)
      : db_(db) {
    const QByteArray sql = insert_statement(table, columns).toUtf8();
    if (sqlite3_prepare_v3(handle, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt_, nullptr) != SQLITE_OK)
      prepare_error_ = QString::fromUtf8(sqlite3_errmsg(handle));
  }
  ~SqliteWriter() override { sqlite3_finalize(stmt_); }

  QString add(const QVariantList& row) override {
    if (!prepare_error_.isEmpty()) return prepare_error_;
    int rc = SQLITE_OK;
    for (int i = 0; i < row.size() && rc == SQLITE_OK; ++i)
      rc = bind_value(stmt_, i + 1, db_.stored_value(row[i]));
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    if (rc == SQLITE_DONE) return {};
    sqlite3* handle = sqlite3_db_handle(stmt_);
    const QString text = QString::fromUtf8(sqlite3_errmsg(handle));
    return (sqlite3_errcode(handle) & 0xff) == SQLITE_FULL ? "disk full (" + text + ")" : text;
  }
  QString finish() override { return prepare_error_; }

 private:
  Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
  QString prepare_error_;
};

// Any other driver: one statement prepared for a batch of rows.
class BatchWriter final : public BulkInsert::Writer {
 public:
  BatchWriter(Database& db, const QString& table, const QStringList& columns)
      : db_(db), sql_(insert_statement(table, columns)) {}

  QString add(const QVariantList& row) override {
    rows_ << row;
    return rows_.size() < kRowsPerBatch ? QString() : finish();
  }
  QString finish() override {
    const bool ok = rows_.isEmpty() || db_.exec_batch(sql_, rows_);
    rows_.clear();
    return ok ? QString() : db_.last_error();
  }

 private:
  Database& db_;
  QString sql_;
  QVector<QVariantList> rows_;
};

}  // namespace

BulkInsert::BulkInsert(Database& db, const QString& table, const QStringList& columns)
    : db_(db), table_(table), columns_(int(columns.size())) {
  in_transaction_ = db.begin();
  if (!in_transaction_) {
    error_ = db.last_error();
    return;
  }
  if (PGconn* conn = server_connection(db))
    writer_ = std::make_unique<CopyWriter>(db, conn, table, columns);
  else if (sqlite3* handle = file_connection(db))
    writer_ = std::make_unique<SqliteWriter>(db, handle, table, columns);
  else
    writer_ = std::make_unique<BatchWriter>(db, table, columns);
}

BulkInsert::~BulkInsert() {
  writer_.reset();
  if (in_transaction_) db_.rollback();
}

bool BulkInsert::fail(const QString& message) {
  error_ = QString("Cannot write %1: %2").arg(table_, message);
  writer_.reset();
  if (in_transaction_) db_.rollback();
  in_transaction_ = false;
  db_.report("bulk_insert", message);
  return false;
}

bool BulkInsert::add(const QVariantList& row) {
  if (!error_.isEmpty() || finished_) return false;
  if (row.size() != columns_)
    return fail(QString("row %1 has %2 values for %3 columns")
                    .arg(rows_ + 1)
                    .arg(row.size())
                    .arg(columns_));
  if (QString e = writer_->add(row); !e.isEmpty()) return fail(e);
  ++rows_;
  return true;
}

bool BulkInsert::finish() {
  if (!error_.isEmpty() || finished_) return error_.isEmpty();
  if (QString e = writer_->finish(); !e.isEmpty()) return fail(e);
  writer_.reset();
  finished_ = true;
  in_transaction_ = false;
  if (!db_.commit()) {
    error_ = db_.last_error();
    return false;
  }
  return true;
}

bool bulk_insert(Database& db, const QString& table, const QStringList& columns,
                 const QVector<QVariantList>& rows,
                 const std::function<void(qsizetype)>& progress) {
  // A row of the wrong size is refused before any is written, so the caller's transaction stays
  // usable.
  for (qsizetype r = 0; r < rows.size(); ++r)
    if (rows[r].size() != columns.size()) {
      db.report("bulk_insert", QString("%1: row %2 has %3 values for %4 columns")
                                   .arg(table)
                                   .arg(r + 1)
                                   .arg(rows[r].size())
                                   .arg(columns.size()));
      return false;
    }
  if (progress) progress(0);
  BulkInsert insert(db, table, columns);
  for (qsizetype r = 0; r < rows.size(); ++r) {
    if (!insert.add(rows[r])) return false;
    if (progress && (r + 1) % kProgressEvery == 0) progress(r + 1);
  }
  if (!insert.finish()) return false;
  if (progress) progress(rows.size());
  return true;
}

}  // namespace orx
