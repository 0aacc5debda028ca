// The provider day grid: the timeslots of a date, and the blocks in use at each.
#include "classes/schedule/day_grid.h"

#include <QHash>
#include <algorithm>

#include "classes/business/colpro.h"
#include "classes/schedule/schedule.h"
#include "classes/schedule/time_rules.h"
#include "classes/util/translate.h"
#include "core/datasession.h"
#include "core/dates.h"
#include "core/value.h"
#include "db/database.h"
#include "db/dialect.h"

namespace orx {

// Builds a provider's day in two passes over one work table. load_pro_times turns the hours found
// by TimeRules into a row per timeslot, coloured from the provider's bands, and closes a span with
// a row whose date is empty. load_pro_blocks then spreads the blocks of the booked appointments
// over those rows, passing what does not fit on to the next row. It must run second, for the same
// date and provider: without the work table it returns and writes nothing.
QList<Column> day_grid_columns() {
  return {{"ap_date", FieldType::DateTime, 0},
          {"band_colour", FieldType::Integer, 0},
          {"blocks_used", FieldType::Integer, 3}};
}

schedule& schedule::self() { return sources_.published ? *sources_.published : *this; }

namespace {

// Minute of the day -> colour, for the provider's bands of a weekday or of one date.
QHash<int, qint64> bands_of(Database& db, qint64 pro_id, const QDate& date, bool exception_day) {
  QHash<int, qint64> bands;
  // The first band written for a minute wins.
  const QString select = "SELECT band_time, band_colour FROM probands WHERE pro_id = ? AND " +
                         QString(exception_day ? "band_date" : "day_of_wk") + " = ? ORDER BY " +
                         db.dialect().row_order();
  const auto rows = db.select(
      select, {pro_id, exception_day ? QVariant(date) : QVariant(TimeRules::weekday(date))},
      "probands", "probands");
  if (!rows) return bands;
  for (int r = 0; r < rows->physical_count(); ++r) {
    const QDateTime at = to_datetime(rows->value(r, 0));
    if (!at.isValid() || rows->value(r, 1).isNull()) continue;
    const int minute = at.time().hour() * 60 + at.time().minute();
    if (!bands.contains(minute)) bands.insert(minute, to_int(rows->value(r, 1)));
  }
  return bands;
}

}  // namespace

QString schedule::load_pro_times(const QDate& date, qint64 pro_id, const QString& cursor,
                                 DataSession& in) {
  if (pro_id <= 0) return orx::i("Invalid provider id");
  const clsproviders* pro = sources_.providers.find(pro_id);
  if (!pro) return orx::i("Invalid provider id") + " " + QString::number(pro_id).rightJustified(10);
  if (!date.isValid()) return {};
  // A zero or negative interval would never advance past the span's end.
  if (pro->time_interval <= 0) return pro->pro_name + " " + orx::i("has no valid time interval");
  // A caller that forgot to make the grid gets one rather than a silent "works today".
  auto grid = in.table(cursor);
  if (!grid) grid = in.create(cursor, day_grid_columns());

  TimeRules rules;
  if (!rules.load(sources_.db, pro_id, date, date))
    return orx::i("The hours of %1 cannot be read").arg(pro->pro_name);
  const ProviderDay day = rules.day(pro_id, date);
  switch (day.kind) {
    case DayKind::NotScheduled:
      return pro->pro_name + " " + orx::i("is not scheduled for today");
    case DayKind::Holiday:
      return pro->pro_name + " is on holiday";
    case DayKind::Vacation:
      return pro->pro_name + " is on vacation";
    case DayKind::Exception:
    case DayKind::Regular:
      break;
  }

  const QHash<int, qint64> bands =
      bands_of(sources_.db, pro_id, date, day.kind == DayKind::Exception);
  const int step = pro->time_interval * 60;
  for (const Span& span : day.spans) {
    const int end = span.end.time().msecsSinceStartOfDay() / 1000;
    for (int secs = span.start.time().msecsSinceStartOfDay() / 1000; secs <= end; secs += step) {
      const QDateTime slot = wall_time(date, QTime::fromMSecsSinceStartOfDay(secs * 1000));
      grid->append_row({slot, bands.value(secs / 60, kSlotColour), 0});
    }
    grid->append_row({QVariant(), kSeparatorColour, 0});
  }
  return {};
}

void schedule::load_pro_blocks(const QDate& date, qint64 pro_id, const QString& cursor,
                               DataSession& in, const QVariant& leave_out) {
  qint64 left_out = 0;
  if (leave_out.isValid() && !leave_out.isNull()) {
    bool number = false;
    const qint64 id = leave_out.toLongLong(&number);
    if (number) left_out = id;
  }
  if (pro_id <= 0 || !date.isValid()) return;
  const clsproviders* pro = sources_.providers.find(pro_id);
  const auto grid = in.table(cursor);
  if (!pro || !grid) return;
  const qint64 half = qint64(pro->time_interval) * 30;
  const int reg = pro->pat_per_int;
  const int max = pro->pat_per_int + pro->pat_ext_int;

  // cApptsBlocks: one row per distinct start of the day's booked appointments.
  const auto summary = sources_.db.select(
      // ap_when comes back as text, for read_wall: the server's driver would make a local
      // date-time of it, which is none for a time the machine's clock skips.
      "SELECT CAST(a.ap_date AS TEXT) AS ap_when, SUM(p.appt_blocks) AS appt_blocks,"
      " COUNT(*) AS appt_count FROM appointments a"
      " JOIN appt_types t ON t.ap_type_id = a.ap_type_id"
      " LEFT JOIN pro_ap_types p ON p.pro_id = a.pro_id AND p.ap_type_id = a.ap_type_id"
      " WHERE a.pro_id = ? AND a.ap_date >= ? AND a.ap_date < ? AND a.ap_stat_id < 2"
      " AND a.ap_id <> ? GROUP BY a.ap_date",
      {pro_id, wall_time(date), wall_time(date.addDays(1)), left_out}, "cApptsBlocks");
  if (!summary) return;
  struct Start {
    qint64 at;  // wall_seconds
    QVariant blocks;
    int count;
  };
  QVector<Start> starts;
  starts.reserve(summary->physical_count());
  for (int r = 0; r < summary->physical_count(); ++r) {
    QDate day;
    int secs = 0;
    if (read_wall(summary->value(r, 0), &day, &secs))
      starts.append({day.toJulianDay() * 86400 + secs, summary->value(r, 1),
                     int(to_int(summary->value(r, 2)))});
  }
  std::sort(starts.begin(), starts.end(),
            [](const Start& a, const Start& b) { return a.at < b.at; });

  const int c_date = grid->column("ap_date");
  const int c_used = grid->column("blocks_used");
  int carry = 0;
  for (int r : grid->visible_rows()) {
    const qint64 t = wall_seconds(to_datetime(grid->value(r, c_date)));
    int used = 0;
    if (t < 0) {
      used = carry;
      carry = 0;
    } else {
      int count = 0;
      int allowed = max;
      bool any = false;
      int blocks = 0;
      int counted = 0;
      const qint64 from = t - half;
      const qint64 until = t + half;
      auto it = std::lower_bound(starts.cbegin(), starts.cend(), from,
                                 [](const Start& s, qint64 d) { return s.at < d; });
      for (; it != starts.cend() && it->at < until; ++it) {
        if (!it->blocks.isNull()) {
          any = true;
          blocks += int(to_int(it->blocks));
        }
        counted += it->count;
      }
      if (any && blocks > 0) {
        used = blocks;
        count = counted;
        if (count > max) allowed = count;  // an overbooked timeslot shows it
        if (carry >= reg) allowed = reg + count;
      }
      used += carry;
      carry = 0;
      if (used > allowed) {
        if (max > reg)
          carry = count > max ? used - max : used - reg;
        else
          carry = used - allowed;
        used = allowed;
      } else if (count == 0 && used > reg) {
        carry = used - reg;
        used = allowed;
      }
    }
    if (used > 0) grid->set_value(r, c_used, qMin(used, 999));
  }
}

}  // namespace orx
