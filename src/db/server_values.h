#pragma once
// A value of a row read from the server, as the file gives it. Qt's PostgreSQL driver makes a
// local date-time of every timestamp: one that the machine's clock skips (02:30 on the night the
// clocks go forward, midnight where they change at midnight) comes back as no time at all. The
// server's own text of it is the wall-clock value as stored.
#include <QSqlQuery>
#include <QVariant>

namespace orx {

// The value of column col of the query's current row; a timestamp as a wall-clock value.
QVariant server_value(const QSqlQuery& q, int col);

}  // namespace orx
