/*
 * Turns stored weekly hours, exception hours and days off into the working spans of one provider
 * on one date. TimeRules::load empties its three maps and refills them with one query each; day
 * then answers from memory alone, so a load has to succeed first. The date range limits exceptions
 * and days off but not weekly hours, so a date outside it is answered from weekly hours only.
 * read_wall stands apart and uses none of this state.
 */
#include "classes/schedule/time_rules.h"

#include <algorithm>

#include "core/dates.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

namespace {

// A time of day from two stored integers; invalid when out of range.
QTime time_of(const QVariant& hours, const QVariant& minutes) {
  // An hour of 24 or a minute of 60 gives an invalid QTime as well, and load passes over such
  // rows.
  if (hours.isNull() || minutes.isNull()) return {};
  return QTime(int(to_int(hours)), int(to_int(minutes)));
}

// Rows without times are passed over, not read as midnight.
const char* kHasTimes =
    " AND start_hrs IS NOT NULL AND start_min IS NOT NULL AND end_hrs IS NOT NULL"
    " AND end_min IS NOT NULL";

// Has two placeholders with an end date and one without; load builds its range list by the same
// test, and the two must stay in step.
QString range_condition(const QString& field, const QDate& to) {
  return to.isValid() ? field + " >= ? AND " + field + " <= ?" : field + " >= ?";
}

}  // namespace

bool read_wall(const QVariant& v, QDate* date, int* secs) {
  const QString s = v.toString();
  auto digits = [&](int from, int n) {
    int out = 0;
    for (int k = from; k < from + n; ++k) {
      const QChar c = s[k];
      if (!c.isDigit()) return -1;
      out = out * 10 + c.digitValue();
    }
    return out;
  };
  // Sixteen characters reach to the minutes, so the fixed positions read below exist; seconds are
  // read only from 19 characters on.
  if (s.size() >= 16 && s[4] == '-' && s[7] == '-' && (s[10] == ' ' || s[10] == 'T') &&
      s[13] == ':') {
    const int sec = s.size() >= 19 && s[16] == ':' ? digits(17, 2) : 0;
    *date = QDate(digits(0, 4), digits(5, 2), digits(8, 2));
    const int h = digits(11, 2), m = digits(14, 2);
    // A failed check does not reject the value but sends it to to_datetime below. "2024-03-05
    // 14:30:00" passes with 14 * 3600 + 30 * 60 = 52200 seconds.
    if (date->isValid() && h >= 0 && h < 24 && m >= 0 && m < 60 && sec >= 0 && sec < 60) {
      *secs = h * 3600 + m * 60 + sec;
      return true;
    }
  }
  const QDateTime at = to_datetime(v);
  *date = at.date();
  *secs = at.isValid() ? at.time().msecsSinceStartOfDay() / 1000 : 0;
  return at.isValid();
}

bool TimeRules::load(Database& db, qint64 pro_id, const QDate& from, const QDate& to) {
  regular_.clear();
  exceptions_.clear();
  days_off_.clear();
  QVariantList range{from};
  if (to.isValid()) range << to;
  const QString one = pro_id != 0 ? " AND pro_id = ?" : QString();
  // The provider goes last because its condition ends each statement, after the dates.
  auto with_pro = [&](QVariantList params) {
    if (pro_id != 0) params << pro_id;
    return params;
  };

  const auto hours = db.select(
      "SELECT pro_id, day_of_wk, start_hrs, start_min, end_hrs, end_min FROM prohours"
      " WHERE pro_id IS NOT NULL AND day_of_wk IS NOT NULL" +
          QString(kHasTimes) + one,
      with_pro({}), "prohours", "prohours");
  if (!hours) return false;
  for (int r = 0; r < hours->physical_count(); ++r) {
    const QTime start = time_of(hours->value(r, 2), hours->value(r, 3));
    const QTime end = time_of(hours->value(r, 4), hours->value(r, 5));
    if (!start.isValid() || !end.isValid() || hours->value(r, 1).isNull()) continue;
    // Several rows for one weekday add up to several spans. An entry is created only for a usable
    // row, so day can take a missing entry as not scheduled.
    regular_[to_int(hours->value(r, 0))][int(to_int(hours->value(r, 1)))].append({start, end});
  }

  const auto ex = db.select(
      "SELECT pro_id, ex_date, start_hrs, start_min, end_hrs, end_min FROM proexhrs"
      " WHERE pro_id IS NOT NULL AND " +
          range_condition("ex_date", to) + kHasTimes + one,
      with_pro(range), "proexhrs", "proexhrs");
  if (!ex) return false;
  for (int r = 0; r < ex->physical_count(); ++r) {
    const QDate date = to_date(ex->value(r, 1));
    const QTime start = time_of(ex->value(r, 2), ex->value(r, 3));
    const QTime end = time_of(ex->value(r, 4), ex->value(r, 5));
    if (!date.isValid() || !start.isValid() || !end.isValid()) continue;
    exceptions_[to_int(ex->value(r, 0))][date].append({start, end});
  }

  // Rows of provider 0 apply to everyone, so they are loaded even when a single provider is asked
  // for.
  const QString off_pro = pro_id != 0 ? " AND (pro_id = 0 OR pro_id = ?)" : QString();
  const auto off =
      db.select("SELECT pro_id, vac_date FROM vacations WHERE pro_id IS NOT NULL AND " +
                    range_condition("vac_date", to) + off_pro,
                with_pro(range), "vacations", "vacations");
  if (!off) return false;
  for (int r = 0; r < off->physical_count(); ++r) {
    const QDate date = to_date(off->value(r, 1));
    if (date.isValid()) days_off_[date].append(to_int(off->value(r, 0)));
  }
  return true;
}

void TimeRules::spans_on(const QDate& date, QVector<Hours> hours, bool date_times,
                         ProviderDay& day) {
  // Sorts the copy taken by value, leaving the stored hours in table order; spans with equal
  // starts keep that order.
  std::stable_sort(hours.begin(), hours.end(),
                   [](const Hours& a, const Hours& b) { return a.start < b.start; });
  day.times.reserve(hours.size());
  for (const Hours& h : hours) {
    day.times.append({h.start, h.end});
    if (date_times) day.spans.append({wall_time(date, h.start), wall_time(date, h.end)});
  }
}

ProviderDay TimeRules::day(qint64 pro_id, const QDate& date, bool date_times) const {
  ProviderDay out;
  if (!date.isValid()) return out;
  // Looked up before the days off, so exception hours make a provider work even on a holiday.
  if (const auto p = exceptions_.constFind(pro_id); p != exceptions_.cend()) {
    if (const auto d = p->constFind(date); d != p->cend()) {
      out.kind = DayKind::Exception;
      spans_on(date, *d, date_times, out);
      return out;
    }
  }
  const auto p = regular_.constFind(pro_id);
  if (p == regular_.cend()) return out;
  // Without hours on this weekday the answer is NotScheduled, even if the date is also a holiday.
  const auto w = p->constFind(weekday(date));
  if (w == p->cend()) return out;
  // The lowest provider number decides, so a clinic holiday wins over a vacation.
  if (const auto off = days_off_.constFind(date); off != days_off_.cend()) {
    // Only remembered for now, since a row of provider 0 may still follow in the list.
    bool vacation = false;
    for (qint64 who : *off) {
      if (who == 0) {
        out.kind = DayKind::Holiday;
        return out;
      }
      if (who == pro_id) vacation = true;
    }
    if (vacation) {
      out.kind = DayKind::Vacation;
      return out;
    }
  }
  out.kind = DayKind::Regular;
  spans_on(date, *w, date_times, out);
  return out;
}

}  // namespace orx
