/*
 * Converts dates and date-times to and from their stored text, and builds wall-clock values.
 * parse_datetime takes its date from parse_date, and wall_time makes its result, as it does for
 * as_wall, so they carry UTC.
 */
#include "core/dates.h"

namespace orx {

QString format_date(const QDate& d) { return d.isValid() ? d.toString("yyyy-MM-dd") : QString(); }

QString format_datetime(const QDateTime& t) {
  return t.isValid() ? t.toString("yyyy-MM-dd HH:mm:ss") : QString();
}

QDate parse_date(const QString& text) {
  const QString s = text.trimmed();
  if (s.size() < 10) return {};
  return QDate::fromString(s.left(10), "yyyy-MM-dd");
}

QDateTime wall_time(const QDate& d, const QTime& t) {
  return d.isValid() && t.isValid() ? QDateTime(d, t, Qt::UTC) : QDateTime();
}

QDateTime as_wall(const QDateTime& t) {
  return t.isValid() && t.timeSpec() != Qt::UTC ? wall_time(t.date(), t.time()) : t;
}

QDateTime wall_now() { return as_wall(QDateTime::currentDateTime()); }

QDateTime parse_datetime(const QString& text) {
  QString s = text.trimmed();
  if (s.size() < 10) return {};
  const QDate d = parse_date(s);
  if (!d.isValid()) return {};
  if (s.size() == 10) return wall_time(d);
  // Skips the separator at index 10 without looking at it. "14:30" fails the first pattern and
  // passes the second; an unreadable time becomes midnight, keeping the date.
  const QString rest = s.mid(11).trimmed();
  QTime t = QTime::fromString(rest.left(8), "HH:mm:ss");
  if (!t.isValid()) t = QTime::fromString(rest.left(5), "HH:mm");
  return wall_time(d, t.isValid() ? t : QTime(0, 0));
}

}  // namespace orx
