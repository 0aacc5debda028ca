#include "db/bulk_insert.h"

#include <libpq-fe.h>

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

QString quoted(const QString& name) { return "\"" + name + "\""; }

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

bool copy_rows(Database& db, PGconn* conn, const QString& table, const QStringList& columns,
               const QVector<QVariantList>& rows, const std::function<void(qsizetype)>& progress) {
  QStringList names;
  for (const QString& c : columns) names << quoted(c);
  const QString sql = QString("COPY %1 (%2) FROM STDIN").arg(quoted(table), names.join(", "));
  PGresult* started = PQexec(conn, sql.toUtf8().constData());
  if (PQresultStatus(started) != PGRES_COPY_IN) {
    const QString error = server_error(conn, started);
    PQclear(started);
    finish_results(conn);
    db.report("bulk_insert", QString("%1: %2").arg(sql, error));
    return false;
  }
  PQclear(started);

  const Dialect& d = db.dialect();
  QByteArray buffer;
  buffer.reserve(kChunkBytes + 4096);
  QString error;
  auto send = [&] {
    if (PQputCopyData(conn, buffer.constData(), int(buffer.size())) != 1)
      error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    buffer.clear();
    return error.isEmpty();
  };
  for (qsizetype r = 0; r < rows.size() && error.isEmpty(); ++r) {
    const QVariantList& row = rows[r];
    for (qsizetype c = 0; c < row.size(); ++c) {
      if (c > 0) buffer += '\t';
      append_value(buffer, d, row[c]);
    }
    buffer += '\n';
    if (buffer.size() >= kChunkBytes && !send()) break;
    if (progress && (r + 1) % kProgressEvery == 0) progress(r + 1);
  }
  if (error.isEmpty() && !buffer.isEmpty()) send();
  // A copy given up on is ended with a reason, and the server takes none of its rows.
  const QByteArray reason = error.toUtf8();
  if (PQputCopyEnd(conn, error.isEmpty() ? nullptr : reason.constData()) != 1 && error.isEmpty())
    error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
  const QString answer = finish_results(conn);
  if (error.isEmpty()) error = answer;
  if (!error.isEmpty()) {
    db.report("bulk_insert", QString("%1: %2").arg(sql, error));
    return false;
  }
  return true;
}

}  // namespace

bool bulk_insert(Database& db, const QString& table, const QStringList& columns,
                 const QVector<QVariantList>& rows,
                 const std::function<void(qsizetype)>& progress) {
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
  Transaction tx(db);
  if (!tx.ok()) return false;
  bool ok;
  if (PGconn* conn = server_connection(db)) {
    ok = copy_rows(db, conn, table, columns, rows, progress);
  } else {
    QStringList names;
    for (const QString& c : columns) names << quoted(c);
    const QString sql = QString("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoted(table), names.join(", "),
                                 QStringList(QList<QString>(columns.size(), "?")).join(", "));
    ok = db.exec_batch(sql, rows, progress);
  }
  if (!ok) return false;
  if (!tx.commit()) return false;
  if (progress) progress(rows.size());
  return true;
}

}  // namespace orx
