#pragma once
// Storage forms of dates and date-times: YYYY-MM-DD and YYYY-MM-DD HH:MM:SS.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace orx {

QString format_date(const QDate& d);          // empty for a null date
QString format_datetime(const QDateTime& t);  // empty for a null date-time
// Tolerant readers: a 'T' separator, trailing blanks or fractions of seconds still read;
// anything unreadable or empty is the empty date.
QDate parse_date(const QString& s);
QDateTime parse_datetime(const QString& s);  // a wall-clock value

// Stored date-times are the clinic's wall-clock values. In memory they are UTC date-times, which no
// time zone or clock change can make invalid or move (a local 02:30 does not exist on the night
// the clocks go forward, and midnight does not where they change at midnight).
QDateTime wall_time(const QDate& d, const QTime& t = QTime(0, 0));
// A date-time's date and time of day as shown in its own zone, as a wall-clock value.
QDateTime as_wall(const QDateTime& t);
// The machine's clock, as the wall-clock value it shows.
QDateTime wall_now();

}  // namespace orx
