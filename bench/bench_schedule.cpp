// The scheduling rules on a synthetic group practice: 20 providers with a year of about 150,000
// booked appointments. The revalidation of the whole year is set beside the straightforward way
// (per appointment, SQL look-ups of the provider's exception hours, hours and days off) and the
// floor of reading the year's appointments once; the booking check on a full day beside the
// same check with one SQL query per timeslot.
#include <QDir>
#include <QTemporaryDir>
#include <QTime>
#include <cstdio>
#include <string>

#include "bench_common.h"
#include "classes/schedule/day_grid.h"
#include "classes/schedule/schedule.h"
#include "classes/session/session.h"
#include "core/datasession.h"
#include "core/value.h"
#include "db/database.h"
#include "sqlite_direct.h"

namespace orx::bench {
namespace {

constexpr int kProviders = 20;
const QDate kFirst(2026, 1, 1);
const QDate kLast(2026, 12, 31);
// The generator fills this day without gaps and the availability benchmarks run on it. It must
// stay a weekday between kFirst and kLast, because weekends get no appointments.
const QDate kBusyDay(2026, 6, 16);  // a Tuesday

// Qt counts Monday as 1 and Sunday as 7, while the day_of_wk column here counts from Sunday as 1.
// Sunday gives 7 % 7 + 1 = 1, Tuesday 2 + 1 = 3 and Saturday 6 + 1 = 7.
int weekday(const QDate& d) { return d.dayOfWeek() % 7 + 1; }

// The generated practice that the benchmarks share. Members are destroyed in reverse order, so the
// session goes before the database it was built on, and the database before the folder that holds
// its file. Keep the declarations in this order.
struct Clinic {
  QTemporaryDir dir;
  Database db;
  std::unique_ptr<Session> session;
  qint64 booked = 0;

  Clinic() {
    if (!db.open(dir.path())) std::abort();
    // All generated rows go in under one transaction, committed before the session is created and
    // the providers are loaded from the tables.
    Transaction tx(db);
    quint64 seed = 12345;
    // Returns a repeatable pseudo-random number from 0 to n - 1, for n above zero. The fixed seed
    // gives each run the same clinic, and one more or one fewer call changes all the data
    // generated after it. The shift takes the high bits, since the low bits of such a generator
    // repeat after short periods.
    auto below = [&](int n) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      return int((seed >> 33) % quint64(n));
    };
    QVector<QVariantList> rows;
    for (int p = 1; p <= kProviders; ++p)
      rows.push_back({p, QString("Provider %1").arg(p), 15, 1, 1});
    db.exec_batch(
        "INSERT INTO providers (pro_id, pro_name, time_interval, pat_per_int, pat_ext_int, "
        "no_limit, inactive, hide_sched) VALUES (?, ?, ?, ?, ?, 0, 0, 0)",
        rows);
    // The same list feeds each batch, and the batches bind different columns, so it has to be
    // emptied before it is refilled.
    rows.clear();
    // Monday to Friday in two spans with a lunch break. The afternoon ends at 17:00, 18:00 or
    // 19:00 depending on the provider: provider 7, used by the availability checks, gets 17 + 7 %
    // 3 = 18.
    for (int p = 1; p <= kProviders; ++p)
      for (int day = 2; day <= 6; ++day) {
        rows.push_back({p, day, 9, 0, 12, 0});
        rows.push_back({p, day, 13, 0, 17 + p % 3, 0});
      }
    db.exec_batch(
        "INSERT INTO prohours (pro_id, day_of_wk, start_hrs, start_min, end_hrs, end_min) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        rows);
    rows.clear();
    // Exception days with hours from 10:00 to 14:00. The appointments are generated without regard
    // to them, so a 9:00 booking on such a day becomes one that the revalidation has to find.
    // below(365) spans all of 2026, weekends included, and a date can be drawn twice.
    for (int p = 1; p <= kProviders; ++p)
      for (int k = 0; k < 6; ++k) rows.push_back({p, kFirst.addDays(below(365)), 10, 0, 14, 0});
    db.exec_batch(
        "INSERT INTO proexhrs (pro_id, ex_date, start_hrs, start_min, end_hrs, end_min) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        rows);
    rows.clear();
    // Days off stored under provider 0 apply to the whole practice, as the look-ups below match
    // provider 0 or the appointment's own. The rows after them belong to single providers.
    for (int k = 0; k < 8; ++k) rows.push_back({0, kFirst.addDays(below(365))});
    for (int p = 1; p <= kProviders; ++p)
      for (int k = 0; k < 10; ++k) rows.push_back({p, kFirst.addDays(below(365))});
    db.exec_batch("INSERT INTO vacations (pro_id, vac_date) VALUES (?, ?)", rows);
    rows.clear();
    for (int t = 1; t <= 4; ++t) rows.push_back({t, QString("Type %1").arg(t)});
    db.exec_batch("INSERT INTO appt_types (ap_type_id, appt_desc, inactive) VALUES (?, ?, 0)",
                  rows);
    rows.clear();
    // Type 4 takes two blocks of a timeslot and the other three take one, so the blocks in use can
    // exceed the number of appointments.
    for (int p = 1; p <= kProviders; ++p)
      for (int t = 1; t <= 4; ++t) rows.push_back({p, t, t == 4 ? 2 : 1});
    db.exec_batch(
        "INSERT INTO pro_ap_types (pro_id, ap_type_id, appt_blocks, is_active) VALUES (?, ?, ?, "
        "1)",
        rows);
    rows.clear();
    for (int k = 1; k <= 3000; ++k)
      rows.push_back({k, QString("First%1").arg(k), QString("Last%1").arg(k)});
    db.exec_batch(
        "INSERT INTO patients (patient_id, first_name, last_name, status_id) VALUES "
        "(?, ?, ?, 1)",
        rows);
    rows.clear();
    // About 30 a working day per provider, booked on the regular hours as they were.
    for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
      const int w = weekday(d);
      if (w < 2 || w > 6) continue;
      for (int p = 1; p <= kProviders; ++p) {
        const bool busy = d == kBusyDay;
        // From 9:00 to 16:45 there are 32 quarter hours. Leaving out 12:15, 12:30 and 12:45 gives
        // 29 possible starts. 12:00 stays in, because a start at the very end of a span counts as
        // within the hours.
        for (QTime t(9, 0); t <= QTime(16, 45); t = t.addSecs(15 * 60)) {
          if (t >= QTime(12, 15) && t < QTime(13, 0)) continue;
          // About one start in twenty stays empty on ordinary days. On the busy day the short
          // circuit skips the draw, so all 29 starts are booked.
          if (!busy && below(100) >= 95) continue;
          const QTime at = below(1000) == 0 ? t.addSecs(5 * 60) : t;  // a few off the grid
          // The braces evaluate the draws from left to right, which keeps the generated data
          // repeatable. About one appointment in twenty gets status 5 and drops out of the
          // queries, which keep statuses below 2.
          rows.push_back(
              {QDateTime(d, at), 1 + below(3000), p, 1 + below(4), below(20) == 0 ? 5 : below(2)});
        }
      }
    }
    db.exec_batch(
        "INSERT INTO appointments (ap_date, patient_id, pro_id, ap_type_id, ap_stat_id) VALUES "
        "(?, ?, ?, ?, ?)",
        rows);
    db.exec("INSERT INTO sysinfo (co_name) VALUES ('Bench clinic')");
    tx.commit();
    booked = db.scalar("SELECT count(*) FROM appointments WHERE ap_stat_id < 2").toLongLong();
    session = std::make_unique<Session>(db);
    // The providers are read from the rows just committed. BM_CheckAvailabilitySql later finds
    // provider 7 in this collection.
    session->ocProviders.load_providers(session->oProviders, session->aProviders,
                                        session->aDoctors);
    session->oSchedule = std::make_unique<schedule>(session->schedule_sources());
  }
};

Clinic& clinic() {
  // Built at the first call and kept until the program ends. The benchmarks call this before their
  // timing loop, so generating the year is not part of a measured time.
  static Clinic c;
  return c;
}

// The number of invalid appointments from the latest run of each way, printed side by side in the
// report so that a difference in the answers shows. -1 here means that test_future handed back no
// table.
int ours_found = 0;
int straight_found = 0;

// The year's appointments still to be kept, by provider and time, with the columns asked for
// (a the appointment, pr its provider).
struct year_appointments : Stmt {
  // The column list is pasted into the SQL text, so it must come from literals in this code. The
  // inner join drops appointments whose type does not exist, while the left join keeps those
  // without a provider row and gives null for the pr columns.
  year_appointments(sqlite3* h, const std::string& columns)
      : Stmt(h, ("SELECT " + columns +
                 " FROM appointments a JOIN appt_types t ON t.ap_type_id = a.ap_type_id LEFT "
                 "JOIN providers pr ON pr.pro_id = a.pro_id WHERE a.ap_stat_id < 2 AND "
                 "a.ap_date >= ? AND a.ap_date < ? ORDER BY a.pro_id, a.ap_date")
                    .c_str()) {
    // The upper bound is excluded, so the whole of 31 December is covered whatever the time. The
    // bounds are written out here and must be changed together with kFirst and kLast.
    bind(1, QString("2026-01-01 00:00:00")).bind(2, QString("2027-01-01 00:00:00"));
  }
};

void BM_TestFuture(benchmark::State& state) {
  Clinic& c = clinic();
  for (auto _ : state)
    measure(state, "test_future", [&] {
      // The result table is created and released inside the measured lambda, so letting it go
      // counts towards the time as well.
      std::shared_ptr<WorkTable> found;
      c.session->oSchedule->test_future(0, kFirst, kLast, &found);
      ours_found = found ? found->row_count() : -1;
    });
}

// The same checks with SQL look-ups per appointment: the exception hours of its provider and
// date, the regular hours of its weekday, the days off of its date.
void BM_TestFutureStraightforward(benchmark::State& state) {
  Clinic& c = clinic();
  sqlite3* h = handle_of(c.db);
  for (auto _ : state)
    measure(state, "straightforward", [&] {
      // The statements are prepared anew in each measured run, then reset and bound again for each
      // appointment. The cost of preparing them is therefore included, but once per run and not
      // once per look-up.
      year_appointments appts(h, "a.ap_id, a.ap_date, a.pro_id, pr.time_interval");
      Stmt ex(h,
              "SELECT start_hrs, start_min, end_hrs, end_min FROM proexhrs WHERE pro_id = ? AND "
              "ex_date = ? ORDER BY start_hrs, start_min");
      Stmt hours(h,
                 "SELECT start_hrs, start_min, end_hrs, end_min FROM prohours WHERE pro_id = ? "
                 "AND day_of_wk = ? ORDER BY start_hrs, start_min");
      Stmt off(h,
               "SELECT pro_id FROM vacations WHERE vac_date = ? AND (pro_id = 0 OR pro_id = ?) "
               "ORDER BY pro_id LIMIT 1");
      int found = 0;
      while (appts.step()) {
        // The start read as cheaply as ours reads it, so that the look-ups are what differs.
        const QByteArray stamp = appts.text(1).toLatin1();
        // The fields are cut out by position: "2026-06-16 09:15:00" gives the date 2026-06-16 and
        // 9 * 3600 + 15 * 60 = 33300 seconds. The seconds of the stamp are ignored.
        const QDate date(stamp.left(4).toInt(), stamp.mid(5, 2).toInt(), stamp.mid(8, 2).toInt());
        const int secs = stamp.mid(11, 2).toInt() * 3600 + stamp.mid(14, 2).toInt() * 60;
        const qint64 pro = appts.integer(2);
        const qint64 interval = appts.integer(3) * 60;
        const QByteArray day = stamp.left(10);
        // Runs a bound look-up to its end and tells whether it had rows at all and whether one of
        // its spans holds the start. The two answers are kept apart because an exception day whose
        // hours miss the start must not fall back to the regular hours. The reset lets the
        // statement be bound for the next appointment.
        auto inside = [&](Stmt& spans) {
          bool any = false, in = false;
          while (spans.step()) {
            any = true;
            const int s = int(spans.integer(0) * 3600 + spans.integer(1) * 60);
            const int len = int(spans.integer(2) * 3600 + spans.integer(3) * 60) - s;
            // The integer division rounds the span down to whole timeslots, and the last of these
            // still counts as a start. For 9:00 to 12:00 at 15 minutes, 10800 / 900 * 900 reaches
            // 12:00, so 12:00 is inside and 12:05 is not. A span that ends before it starts
            // matches nothing.
            if (len >= 0 && s <= secs && secs <= s + len / interval * interval) in = true;
          }
          spans.reset();
          return std::pair(any, in);
        };
        ex.bind(1, pro).bind(2, day);
        auto [exception, in_ex] = inside(ex);
        bool valid = in_ex;
        // Exception hours replace both the regular hours and the days off. With an exception from
        // 10:00 to 14:00, an 11:00 start is valid even on a day off, and a 9:00 start is invalid
        // although the regular hours cover it.
        if (!exception) {
          off.bind(1, day).bind(2, pro);
          // The answer is taken before the reset, which discards the current row.
          const bool day_off = off.step();
          off.reset();
          hours.bind(1, pro).bind(2, std::int64_t(weekday(date)));
          auto [regular, in_reg] = inside(hours);
          valid = regular && !day_off && in_reg;
        }
        if (!valid) ++found;
      }
      straight_found = found;
    });
}

// The straightforward way as this code base's data layer would write it: a query through
// Database::select for each look-up.
int layer_found = 0;
void BM_TestFutureDataLayer(benchmark::State& state) {
  Clinic& c = clinic();
  for (auto _ : state)
    measure(state, "data layer", [&] {
      const auto appts = c.db.select(
          "SELECT a.ap_id, a.ap_date, a.pro_id, pr.time_interval FROM appointments a JOIN "
          "appt_types t ON t.ap_type_id = a.ap_type_id LEFT JOIN providers pr ON pr.pro_id = "
          "a.pro_id WHERE a.ap_stat_id < 2 AND a.ap_date >= ? AND a.ap_date < ? ORDER BY "
          "a.pro_id, a.ap_date",
          {QDateTime(kFirst, QTime(0, 0)), QDateTime(kLast.addDays(1), QTime(0, 0))}, "cAppts");
      int found = 0;
      for (int r = 0; r < appts->physical_count(); ++r) {
        const QDateTime at = to_datetime(appts->value(r, 1));
        const qint64 pro = to_int(appts->value(r, 2));
        const qint64 interval = to_int(appts->value(r, 3)) * 60;
        // Unlike the prepared way, this keeps the seconds of the start. The generated starts fall
        // on whole minutes, so both ways get the same number.
        const int secs = at.time().msecsSinceStartOfDay() / 1000;
        auto inside = [&](const std::shared_ptr<WorkTable>& spans) {
          bool in = false;
          for (int k = 0; k < spans->physical_count(); ++k) {
            const int s = int(to_int(spans->value(k, 0)) * 3600 + to_int(spans->value(k, 1)) * 60);
            const int len =
                int(to_int(spans->value(k, 2)) * 3600 + to_int(spans->value(k, 3)) * 60) - s;
            if (len >= 0 && s <= secs && secs <= s + len / interval * interval) in = true;
          }
          return in;
        };
        const auto ex = c.db.select(
            "SELECT start_hrs, start_min, end_hrs, end_min FROM proexhrs WHERE pro_id = ? AND "
            "ex_date = ?",
            {pro, at.date()}, "cEx");
        bool valid = false;
        // A row for the date is enough to make the exception hours decide alone, as in the
        // prepared way, whether or not they contain the start.
        if (ex->physical_count() > 0) {
          valid = inside(ex);
        } else {
          const auto off = c.db.select(
              "SELECT pro_id FROM vacations WHERE vac_date = ? AND (pro_id = 0 OR pro_id = ?)",
              {at.date(), pro}, "cOff");
          const auto hours = c.db.select(
              "SELECT start_hrs, start_min, end_hrs, end_min FROM prohours WHERE pro_id = ? AND "
              "day_of_wk = ?",
              {pro, weekday(at.date())}, "cHours");
          // Both look-ups have been paid for by now, so the short circuit saves only the
          // comparison of the spans.
          valid = off->physical_count() == 0 && inside(hours);
        }
        if (!valid) ++found;
      }
      layer_found = found;
    });
}

// The floor: the year's appointments read once, as our way reads them.
void BM_ReadYearOnce(benchmark::State& state) {
  Clinic& c = clinic();
  sqlite3* h = handle_of(c.db);
  for (auto _ : state)
    measure(state, "read once", [&] {
      year_appointments appts(
          h, "a.ap_id, a.ap_date, a.patient_id, a.pro_id, a.ap_type_id, pr.time_interval");
      std::int64_t sum = 0;
      while (appts.step()) sum += appts.touch_row();
      // Using the sum keeps the compiler from dropping the reads that it is built from.
      benchmark::DoNotOptimize(sum);
    });
}

// The starts checked on the full day: every timeslot of the morning and the afternoon.
QList<QDateTime> busy_starts() {
  QList<QDateTime> out;
  // Gives 33 starts, both ends included. 12:15, 12:30 and 12:45 are among them although they lie
  // in the lunch break, so the checks also meet starts outside the hours. The report divides by
  // this count.
  for (QTime t(9, 0); t <= QTime(17, 0); t = t.addSecs(15 * 60)) out << QDateTime(kBusyDay, t);
  return out;
}

// The number of starts accepted by BM_CheckAvailability, against which the SQL way compares its
// own. Zero is taken to mean that there is nothing to compare with.
int checks_booked = 0;

void BM_CheckAvailability(benchmark::State& state) {
  Clinic& c = clinic();
  const QList<QDateTime> starts = busy_starts();
  DataSession work;
  for (auto _ : state)
    measure(state, "check", [&] {
      int ok = 0;
      for (const QDateTime& s : starts)
        ok += c.session->oSchedule->check_availability(s, 1, 7, 0, &work).isEmpty();
      checks_booked = ok;
    });
}

// The same check with one SQL query per timeslot for the blocks in use, and the day's hours
// and days off looked up by SQL.
void BM_CheckAvailabilitySql(benchmark::State& state) {
  Clinic& c = clinic();
  sqlite3* h = handle_of(c.db);
  const QList<QDateTime> starts = busy_starts();
  // The pointer is used without a test, which relies on the clinic having a provider 7; kProviders
  // must not fall below that.
  const clsproviders* pro = c.session->ocProviders.find(7);
  // reg is the regular capacity of a timeslot in blocks and max adds the extension. With the
  // generated 1 and 1, reg is 1 and max is 2.
  const int reg = pro->pat_per_int, max = pro->pat_per_int + pro->pat_ext_int;
  // Half a timeslot in seconds: 15 * 30 = 450. The 9:00 slot therefore counts appointments from
  // 8:52:30 up to but not including 9:07:30, so one moved to 9:05 still belongs to it and none is
  // counted in two neighbouring slots.
  const qint64 half = pro->time_interval * 30;
  int sql_booked = 0;
  for (auto _ : state)
    measure(state, "check sql", [&] {
      Stmt hours(h,
                 "SELECT start_hrs, start_min, end_hrs, end_min FROM prohours WHERE pro_id = ? "
                 "AND day_of_wk = ? ORDER BY start_hrs, start_min");
      Stmt blocks(h,
                  "SELECT SUM(p.appt_blocks), COUNT(*) FROM appointments a JOIN appt_types t ON "
                  "t.ap_type_id = a.ap_type_id LEFT JOIN pro_ap_types p ON p.pro_id = a.pro_id "
                  "AND p.ap_type_id = a.ap_type_id WHERE a.pro_id = ? AND a.ap_date >= ? AND "
                  "a.ap_date < ? AND a.ap_stat_id < 2");
      Stmt length(h, "SELECT appt_blocks FROM pro_ap_types WHERE pro_id = ? AND ap_type_id = ?");
      int ok = 0;
      for (const QDateTime& start : starts) {
        length.bind(1, std::int64_t(7)).bind(2, std::int64_t(1));
        // A missing or non-positive length counts as one block. For provider 7 and type 1 the
        // table holds 1.
        const int L = length.step() && length.integer(0) > 0 ? int(length.integer(0)) : 1;
        length.reset();
        // The grid: timeslots and blocks, a query per timeslot.
        QList<QDateTime> at;
        QList<int> used;
        hours.bind(1, std::int64_t(7)).bind(2, std::int64_t(weekday(kBusyDay)));
        // Blocks that did not fit into a timeslot and run on into the next one. This needs the
        // spans and their slots in time order.
        int carry = 0;
        while (hours.step()) {
          const QDateTime s(kBusyDay, QTime(int(hours.integer(0)), int(hours.integer(1))));
          const QDateTime e(kBusyDay, QTime(int(hours.integer(2)), int(hours.integer(3))));
          for (QDateTime t = s; t <= e; t = t.addSecs(pro->time_interval * 60)) {
            blocks.bind(1, std::int64_t(7))
                .bind(2, t.addSecs(-half).toString("yyyy-MM-dd HH:mm:ss"))
                .bind(3, t.addSecs(half).toString("yyyy-MM-dd HH:mm:ss"));
            // An aggregate without GROUP BY yields one row even when nothing matches. The sum is
            // then null, which the test below treats as an empty slot.
            blocks.step();
            int u = 0, count = 0, allowed = max;
            if (!blocks.is_null(0) && blocks.integer(0) > 0) {
              u = int(blocks.integer(0));
              count = int(blocks.integer(1));
              // A slot holding more appointments than max is allowed as many blocks as it has
              // appointments. When earlier blocks already fill the regular capacity, the limit
              // becomes that capacity plus the slot's own appointments.
              if (count > max) allowed = count;
              if (carry >= reg) allowed = reg + count;
            }
            blocks.reset();
            u += carry;
            carry = 0;
            // Suppose one three-block appointment with reg 1 and max 2. Its slot has u = 3 over 2,
            // so it keeps 2 and carries 3 - 1 = 2. The empty slot after it takes the branch below,
            // shows 2 and carries 1, and the next one shows 1. The generated types take at most
            // two blocks, so the busy day does not get this far.
            if (u > allowed) {
              carry = count > max ? u - max : u - reg;
              u = allowed;
            } else if (count == 0 && u > reg) {
              carry = u - reg;
              u = allowed;
            }
            at << t;
            used << u;
          }
          // An invalid time closes each span. It stops a long appointment from running across the
          // lunch break, and clearing the carry keeps the morning's overflow out of the afternoon.
          at << QDateTime();
          used << carry;
          carry = 0;
        }
        hours.reset();
        const int row = int(at.indexOf(start));
        // Refuses a start that is no timeslot, such as 12:15, and one whose slot is already full.
        if (row < 0 || used[row] >= max) continue;
        int free = max - used[row];
        if (free >= L) {
          ++ok;
          continue;
        }
        // The first slot gives its free blocks, but no more than reg when it has more than that
        // free. For L = 3, reg 1 and max 2, both one and two free blocks leave 2 to be placed in
        // the following slots.
        int left = free <= reg ? L - free : L - reg;
        bool fits = true;
        for (int k = row + 1; left > 0; ++k) {
          const int u = k < used.size() ? used[k] : 0;
          // The booking fails at the end of the grid, at the end of a span, or at a slot without
          // room for the smaller of the remainder and reg. The bounds test comes first, so the
          // lists are not indexed past their end.
          if (k >= used.size() || !at[k].isValid() || max - u < std::min(left, reg)) {
            fits = false;
            break;
          }
          // Each following slot contributes at most reg blocks, even if more are free. In the
          // example above, the remaining 2 need two more slots with a free block each.
          left -= max - u >= reg ? reg : max - u;
        }
        ok += fits;
      }
      sql_booked = ok;
    });
  // Marks the benchmark as failed when the two ways accept different numbers of starts, since
  // their times would then not be comparable. The test is skipped if BM_CheckAvailability left no
  // count.
  if (sql_booked != checks_booked && checks_booked != 0)
    state.SkipWithError("the SQL way answered differently");
}

}  // namespace
}  // namespace orx::bench

using namespace orx::bench;

BENCHMARK(BM_TestFuture)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestFutureStraightforward)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestFutureDataLayer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadYearOnce)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
// Has to be registered before the SQL variant, which compares its answer with the count this one
// leaves behind.
BENCHMARK(BM_CheckAvailability)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAvailabilitySql)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return run_benchmarks(argc, argv, [] {
    const Clinic& c = clinic();
    const int checks = int(busy_starts().size());
    // The names must match those given to measure in the benchmarks. A null result leaves out the
    // lines that depend on it, so a run of selected benchmarks still gets a report.
    const Measure* ours = measured("test_future");
    const Measure* straight = measured("straightforward");
    const Measure* floor = measured("read once");
    const Measure* layer = measured("data layer");
    const Measure* check = measured("check");
    const Measure* check_sql = measured("check sql");
    std::printf("\nScheduling, %d providers, %lld booked appointments in 2026\n", kProviders,
                static_cast<long long>(c.booked));
    // These three are reported together because the ratios need them all. The data layer line is
    // optional and is tested on its own.
    if (ours && straight && floor) {
      const double o = median(ours->seconds), s = median(straight->seconds),
                   f = median(floor->seconds);
      std::printf("  test_future, whole year   %10s  peak %6.1f MB  (%d invalid)\n",
                  human(o).c_str(), ours->peak_mb, ours_found);
      std::printf(
          "  straightforward, prepared %10s  peak %6.1f MB  (%d invalid)  ours %s faster "
          "(target >= 10x)\n",
          human(s).c_str(), straight->peak_mb, straight_found, ratio_text(s, o).c_str());
      if (layer)
        std::printf(
            "  straightforward, data layer %8s  peak %6.1f MB  (%d invalid)  ours %s "
            "faster (target >= 10x)\n",
            human(median(layer->seconds)).c_str(), layer->peak_mb, layer_found,
            ratio_text(median(layer->seconds), o).c_str());
      std::printf(
          "  read the year once        %10s  peak %6.1f MB  ours takes %s of it (target "
          "<= 3x)\n",
          human(f).c_str(), floor->peak_mb, ratio_text(o, f).c_str());
    }
    if (check && check_sql) {
      // One measurement covers a pass over all the starts, so dividing by their number gives the
      // time of a single check.
      const double o = median(check->seconds) / checks, s = median(check_sql->seconds) / checks;
      std::printf("  check_availability, full day, per check  %10s  peak %6.1f MB\n",
                  human(o).c_str(), check->peak_mb);
      std::printf("  same check, SQL per timeslot, per check  %10s  peak %6.1f MB  ratio %s\n",
                  human(s).c_str(), check_sql->peak_mb, ratio_text(s, o).c_str());
    }
  });
}
