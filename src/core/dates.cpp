/*
 * Writes dates in one fixed text form and reads them back leniently, the date part and the time
 * part separately.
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

QDateTime parse_datetime(const QString& text) {
  QString s = text.trimmed();
  if (s.size() < 10) return {};
  const QDate d = parse_date(s);
  if (!d.isValid()) return {};
  if (s.size() == 10) return QDateTime(d, QTime(0, 0));
  // Skips the separator at position 10, whatever it is; left(8) then drops any fraction of a
  // second.
  const QString rest = s.mid(11).trimmed();
  QTime t = QTime::fromString(rest.left(8), "HH:mm:ss");
  if (!t.isValid()) t = QTime::fromString(rest.left(5), "HH:mm");
  // An unreadable time gives midnight, not an empty result.
  return t.isValid() ? QDateTime(d, t) : QDateTime(d, QTime(0, 0));
}

}  // namespace orx
