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
QDateTime parse_datetime(const QString& s);

}  // namespace orx
