// Booking availability: whether a provider can take an appointment at a moment.
#include <cmath>

#include "classes/business/colpro.h"
#include "classes/schedule/day_grid.h"
#include "classes/schedule/schedule.h"
#include "classes/schedule/time_rules.h"
#include "classes/suite/suite_hooks.h"
#include "classes/util/translate.h"
#include "core/datasession.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

namespace {

// The appointment's length in blocks for the provider: 1 without a length above 0.
int length_of(Database& db, qint64 pro_id, qint64 ap_type_id) {
  // A missing row and a null or zero length all end as 1 block, so an appointment takes up at
  // least one.
  const qint64 blocks =
      to_int(db.scalar("SELECT appt_blocks FROM pro_ap_types WHERE pro_id = ? AND ap_type_id = ?",
                       {pro_id, ap_type_id}));
  return blocks > 0 ? int(blocks) : 1;
}

}  // namespace

QString schedule::check_availability(const QDateTime& start, qint64 ap_type_id, qint64 pro_id,
                                     qint64 leave_out, DataSession* in) {
  DataSession& where = in ? *in : sources_.data;
  schedule& rules = self();
  const clsproviders* pro = sources_.providers.find(pro_id);
  if (!pro) {
    where.create("cTimes", day_grid_columns());
    return rules.load_pro_times(start.date(), pro_id, "cTimes", where);
  }
  const int max = pro->pat_per_int + pro->pat_ext_int;
  const int reg = pro->pat_per_int;
  const int length = length_of(sources_.db, pro_id, ap_type_id);

  const auto grid = where.create("cTimes", day_grid_columns());
  const QString reason = rules.load_pro_times(start.date(), pro_id, "cTimes", where);
  if (!reason.isEmpty()) return reason;
  // An empty date adds no rows and no reason; there is then no timeslot to book.
  rules.load_pro_blocks(start.date(), pro_id, "cTimes", where, leave_out);

  const QString at =
      " " + sources_.hooks->fmttime(start) + " on " + sources_.hooks->fmtdate(start, true);
  const QVector<int> rows = grid->visible_rows();
  const int c_date = grid->column("ap_date");
  const int c_used = grid->column("blocks_used");
  int row = -1;
  const qint64 wanted = wall_seconds(start);
  for (int k = 0; k < rows.size() && wanted >= 0; ++k) {
    if (wall_seconds(to_datetime(grid->value(rows[k], c_date))) == wanted) {
      row = k;
      break;
    }
  }
  if (row < 0) return orx::i("Provider not scheduled at") + at;
  grid->go_to(rows[row]);
  auto used_at = [&](int k) {
    return k < rows.size() ? int(to_int(grid->value(rows[k], c_used))) : 0;
  };
  auto is_slot = [&](int k) {
    return k < rows.size() && to_datetime(grid->value(rows[k], c_date)).isValid();
  };

  if (used_at(row) >= max && !pro->no_limit) return orx::i("Provider is fully booked at") + at;
  const int free = max - used_at(row);
  if (free >= length) return {};

  const QString not_enough = orx::i("Not enough available times to book this appointment at") + at;
  int left = free <= reg ? length - free : length - reg;
  bool extended = false;
  int k = row;  // rows.size() is the virtual row past the grid
  while (left > 0) {
    if (k >= rows.size()) return pro->no_limit || extended ? QString() : not_enough;
    ++k;
    const int room = max - used_at(k);
    if (is_slot(k) && !pro->no_limit && !extended && room < qMin(left, reg)) return not_enough;
    if (!is_slot(k) && !extended && free >= 0) {
      const QString question = orx::i("The appointment on") + " " + sources_.hooks->fmtdate(start) +
                               " " + orx::i("at") + " " + sources_.hooks->fmttime(start) + " " +
                               orx::i("will extend beyond the scheduled times") + "\r" +
                               orx::i("Do you want to book it anyway?");
      if (!sources_.hooks->ask({"extend", orx::i("Orvex - Appointments"), question}))
        return orx::i("Appointment not booked");
      extended = true;
    }
    left -= room >= reg ? reg : room;
    if (left <= 0) return {};
  }
  return {};
}

// Each block lasts time_interval / pat_per_int minutes. Three blocks at 15 minutes and 2 per
// interval give 22.5, rounded to 23. The result is at least 1, also for a zero or negative count,
// which keeps the division from meeting 0.
int schedule::calc_minutes(int blocks, int time_interval, int pat_per_int) const {
  if (blocks <= 0 || pat_per_int <= 0) return 1;
  const double minutes =
      round_half_away(double(blocks) * (double(time_interval) / double(pat_per_int)), 0);
  return minutes < 1 ? 1 : int(minutes);
}

bool schedule::test_pro_available(qint64 pro_id, const QDate& date) {
  if (!date.isValid()) return false;
  TimeRules rules;
  if (!rules.load(sources_.db, pro_id == 0 ? -1 : pro_id, date, date)) return false;
  const DayKind kind = rules.day(pro_id, date).kind;
  return kind == DayKind::Exception || kind == DayKind::Regular;
}

bool schedule::test_any_pro_available(const QDate& date) {
  schedule& rules = self();
  for (const clsproviders& pro : sources_.providers) {
    if (pro.inactive || pro.hide_sched) continue;
    if (rules.test_pro_available(pro.pro_id, date)) return true;
  }
  return false;
}

}  // namespace orx
