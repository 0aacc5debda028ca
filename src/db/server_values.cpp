#include "db/server_values.h"

#include <libpq-fe.h>

#include <QSqlResult>

#include "core/dates.h"

namespace orx {

namespace {

// The driver's result, whose values are still the server's texts; null when the query has none.
const PGresult* server_result(const QSqlQuery& q) {
  const QSqlResult* result = q.result();
  if (!result) return nullptr;
  const QVariant handle = result->handle();
  // The type is named after libpq's struct behind the PGresult typedef.
  if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGresult*") != 0 &&
                            qstrcmp(handle.typeName(), "pg_result*") != 0))
    return nullptr;
  return *static_cast<const PGresult* const*>(handle.constData());
}

}  // namespace

QVariant server_value(const QSqlQuery& q, int col) {
  const QVariant v = q.value(col);
  if (v.typeId() != QMetaType::QDateTime || q.isNull(col)) return v;
  if (const PGresult* r = server_result(q)) {
    // A query read one row at a time holds only that row.
    const int row = PQntuples(r) == 1 ? 0 : q.at();
    if (row >= 0 && row < PQntuples(r) && col < PQnfields(r) && !PQgetisnull(r, row, col)) {
      const QDateTime t = parse_datetime(QString::fromLatin1(PQgetvalue(r, row, col)));
      if (t.isValid()) return t;
    }
  }
  return as_wall(v.toDateTime());
}

}  // namespace orx
