#pragma once
// Which hours a provider works on a date: exception hours before regular hours, and days off
// taking away regular hours only. Read from the tables once for a range of dates, so that a run
// over many appointments asks the database three times, not three times per appointment.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>
#include <QVector>
#include <utility>

namespace orx {

class Database;

// One span of hours on a date, its end included as a possible timeslot.
struct Span {
  QDateTime start;
  QDateTime end;
};

enum class DayKind { Exception, Regular, NotScheduled, Holiday, Vacation };

struct ProviderDay {
  DayKind kind = DayKind::NotScheduled;
  QVector<Span> spans;  // ordered by start; empty unless Exception or Regular
  // The same spans as times of day: a date-time costs a time-zone look-up, which a run over a
  // year of appointments leaves out.
  QVector<std::pair<QTime, QTime>> times;
};

// A local date-time as seconds on the wall clock: compared and stepped without the time-zone
// look-up that every local date-time operation costs. -1 for an empty one.
inline qint64 wall_seconds(const QDateTime& dt) {
  return dt.isValid() ? dt.date().toJulianDay() * 86400 + dt.time().msecsSinceStartOfDay() / 1000
                      : -1;
}

// A stored start, "YYYY-MM-DD HH:MM:SS" (a 'T' or no seconds tolerated), read as its date and
// seconds of the day without making a date-time; other forms go the slow way. False when it is
// not a date-time.
bool read_wall(const QVariant& value, QDate* date, int* secs);

class TimeRules {
 public:
  // The rules of one provider (every provider for 0) for the dates from `from` to `to` (no end
  // when `to` is null). False when the database could not be read.
  bool load(Database& db, qint64 pro_id, const QDate& from, const QDate& to = {});

  // Without date_times, only times is filled.
  ProviderDay day(qint64 pro_id, const QDate& date, bool date_times = true) const;

  // The weekday as the tables number it: 1 = Sunday to 7 = Saturday.
  static int weekday(const QDate& date) { return date.dayOfWeek() % 7 + 1; }

 private:
  struct Hours {
    QTime start;
    QTime end;
  };
  static void spans_on(const QDate& date, QVector<Hours> hours, bool date_times, ProviderDay& day);

  QHash<qint64, QHash<int, QVector<Hours>>> regular_;       // provider, weekday
  QHash<qint64, QHash<QDate, QVector<Hours>>> exceptions_;  // provider, date
  QHash<QDate, QVector<qint64>> days_off_;                  // date -> providers, 0 = all
};

}  // namespace orx
