// The provider day grid: which hours a date has, its timeslots, bands and blocks in use.
#include <functional>

#include "schedule_fixture.h"

namespace orx::test {
namespace {

// One clinic setup with the grid it must give. The setup runs inside the test, on that test's own
// fixture, and may change the date or name an appointment to leave out; otherwise the test's
// defaults stand.
struct GridCase {
  const char* name;
  // Sets up the clinic and returns the provider to build the grid for (and the date, by ref).
  std::function<qint64(ScheduleFixture&, QDate&, QVariant& leave_out)> setup;
  // Each row reads time=blocks in use, with #colour added where a band applies. "|=n" is the
  // separator that closes a span. A span's end is a timeslot of its own when it falls on the
  // interval: 9:00 to 10:00 gives five rows, 9:00 to 9:40 only three.
  const char* grid;    // expected rows
  const char* reason;  // expected text of load_pro_times
};

// One provider, 15 minutes, max 2, reg 1, Monday 9:00 to 10:00.
qint64 worked(ScheduleFixture& f, int per = 1, int ext = 1, int interval = 15) {
  // per is the number of regular blocks in a timeslot and ext the extension blocks on top, so the
  // defaults give the maximum of 1 + 1 = 2.
  const qint64 p = f.provider("Ann", interval, per, ext);
  f.hours(p, kMon, "09:00", "10:00");
  return p;
}

// Ann as worked() makes her, and what the case adds for her.
std::function<qint64(ScheduleFixture&, QDate&, QVariant&)> worked_and(
    std::function<void(ScheduleFixture&, qint64)> more) {
  // The step is captured by value because the returned function is kept in the case table and runs
  // long after this call has ended.
  return [more](ScheduleFixture& f, QDate&, QVariant&) {
    const qint64 p = worked(f);
    more(f, p);
    return p;
  };
}

// Ann with regular blocks only (max 1, no extension) at the interval given.
qint64 regular_ann(ScheduleFixture& f, int interval = 15) {
  return f.provider("Ann", interval, 1, 0);
}

// A clinic of just that Ann, working one span on one weekday.
std::function<qint64(ScheduleFixture&, QDate&, QVariant&)> one_span(int interval, int day,
                                                                    const char* from,
                                                                    const char* to) {
  // The copies of from and to are pointers only, so callers must pass text that lives as long as
  // the table, such as literals.
  return [=](ScheduleFixture& f, QDate&, QVariant&) {
    const qint64 p = regular_ann(f, interval);
    f.hours(p, day, from, to);
    return p;
  };
}

const GridCase kGridCases[] = {
    {"WorkedExampleWithExtensionBlocks", worked_and([](ScheduleFixture& f, qint64 p) {
       // Four blocks are booked but the rows add up to 7, so with an extension block the numbers
       // cannot be summed to get the blocks booked. The availability tests use this same grid.
       f.appt(p, at(kMonday, "09:00"), f.type(p, 3));
       f.appt(p, at(kMonday, "09:15"), f.type(p, 1));
     }),
     "09:00=2 09:15=2 09:30=2 09:45=1 10:00=0 |=0", ""},
    {"WorkedExampleRegularBlocksOnly",
     [](ScheduleFixture& f, QDate&, QVariant&) {
       // With one block to a timeslot, the three blocks spread over 9:00, 9:15 and 9:30.
       const qint64 p = worked(f, 1, 0);
       f.appt(p, at(kMonday, "09:00"), f.type(p, 3));
       return p;
     },
     "09:00=1 09:15=1 09:30=1 09:45=0 10:00=0 |=0", ""},
    {"WorkedExampleTwoPerHalfHour",
     [](ScheduleFixture& f, QDate&, QVariant&) {
       // Two blocks fit in each half hour, so three blocks fill 9:00 and leave one for 9:30.
       const qint64 p = worked(f, 2, 0, 30);
       f.appt(p, at(kMonday, "09:00"), f.type(p, 3));
       return p;
     },
     "09:00=2 09:30=1 10:00=0 |=0", ""},
    {"SpanEndNotOnTheIntervalIsNoTimeslot", one_span(15, kMon, "09:00", "09:40"),
     "09:00=0 09:15=0 09:30=0 |=0", ""},
    {"TwoSpansInOrderOfStartEachWithSeparator",
     [](ScheduleFixture& f, QDate&, QVariant&) {
       const qint64 p = regular_ann(f, 30);
       // The afternoon is stored first, so the expected order can only come from sorting by start
       // time.
       f.hours(p, kMon, "13:00", "17:00");
       f.hours(p, kMon, "09:00", "12:00");
       return p;
     },
     "09:00=0 09:30=0 10:00=0 10:30=0 11:00=0 11:30=0 12:00=0 |=0 13:00=0 13:30=0 14:00=0 "
     "14:30=0 15:00=0 15:30=0 16:00=0 16:30=0 17:00=0 |=0",
     ""},
    {"ExceptionHoursWinOverHolidayAndRegularHours", worked_and([](ScheduleFixture& f, qint64 p) {
       // The exception hours replace the regular 9:00 to 10:00 instead of adding to it, and the
       // holiday on the same date has no effect.
       f.exception(p, kMonday, "14:00", "14:30");
       f.day_off(0, kMonday);
     }),
     "14:00=0 14:15=0 14:30=0 |=0", ""},
    {"HolidayBeatsVacationOnTheSameDate", worked_and([](ScheduleFixture& f, qint64 p) {
       // The vacation is stored before the holiday, so the holiday does not win merely by being
       // the first row found. A provider of 0 makes a day off a holiday for everyone.
       f.day_off(p, kMonday);
       f.day_off(0, kMonday);
     }),
     "", "Ann is on holiday"},
    {"VacationTakesTheRegularHours",
     worked_and([](ScheduleFixture& f, qint64 p) { f.day_off(p, kMonday); }), "",
     "Ann is on vacation"},
    {"VacationIsOneDateOnlyNextWeekWorks",
     [](ScheduleFixture& f, QDate& d, QVariant&) {
       const qint64 p = worked(f);
       f.day_off(p, kMonday);
       // Neither Ann's own vacation a week earlier nor another provider's on the date itself may
       // close the day.
       f.day_off(p + 1, kNextMonday);  // another provider's vacation
       d = kNextMonday;
       return p;
     },
     "09:00=0 09:15=0 09:30=0 09:45=0 10:00=0 |=0", ""},
    {"NoHoursOnTheWeekday", one_span(15, kMon + 1, "09:00", "10:00"), "",
     "Ann is not scheduled for today"},
    {"AppointmentsWithinHalfASlotCountThere",
     [](ScheduleFixture& f, QDate&, QVariant&) {
       const qint64 p = worked(f, 1, 0);
       const qint64 t = f.type(p, 1);
       f.appt(p, at(kMonday, "09:07"), t);  // 9:00's window ends just before 9:07:30
       // Half of 15 minutes is 7:30, so 9:08 is already past the window of 9:00 and counts at
       // 9:15. The window of 10:00 opens at 9:52:30 and takes in 9:53.
       f.appt(p, at(kMonday, "09:08"), t);
       f.appt(p, at(kMonday, "09:53"), t);  // within half a slot before 10:00
       return p;
     },
     "09:00=1 09:15=1 09:30=0 09:45=0 10:00=1 |=0", ""},
    {"OverbookedTimeslotShowsEveryBlock",
     [](ScheduleFixture& f, QDate&, QVariant&) {
       const qint64 p = worked(f, 1, 0);
       const qint64 t = f.type(p, 1);
       // Both blocks show at 9:00 although the maximum is 1. Each appointment is a single block
       // long, so nothing moves on to 9:15.
       f.appt(p, at(kMonday, "09:00"), t);
       f.appt(p, at(kMonday, "09:00"), t);
       return p;
     },
     "09:00=2 09:15=0 09:30=0 09:45=0 10:00=0 |=0", ""},
    {"LeftOutCancelledOtherStatusesAndLengthlessTypesTakeNothing",
     [](ScheduleFixture& f, QDate&, QVariant& leave_out) {
       const qint64 p = worked(f);
       const qint64 t = f.type(p, 1);
       // Of the eight appointments here only the confirmed one at 9:45 counts. The one left out
       // would count as well if its id were not handed to the grid.
       leave_out = f.appt(p, at(kMonday, "09:00"), t);
       f.appt(p, at(kMonday, "09:15"), t, 5);
       f.appt(p, at(kMonday, "09:15"), t, 2);
       f.appt(p, at(kMonday, "09:30"), f.type(p, -1));  // no pro_ap_types row
       f.appt(p, at(kMonday, "09:30"), f.type(p, 0));   // a length of 0
       f.appt(p, at(kMonday, "09:45"), 999);            // type missing from appt_types
       f.appt(p, at(kMonday, "09:45"), t, 1);           // confirmed: counts
       f.appt(p + 1, at(kMonday, "10:00"), t);          // another provider's
       return p;
     },
     "09:00=0 09:15=0 09:30=0 09:45=1 10:00=0 |=0", ""},
    {"LeaveOutThatIsNotANumberLeavesNothingOut",
     [](ScheduleFixture& f, QDate&, QVariant& leave_out) {
       const qint64 p = worked(f);
       f.appt(p, at(kMonday, "09:00"), f.type(p, 1));
       // Text that is no number must not match an appointment or fail the build; the booking at
       // 9:00 still counts.
       leave_out = "first";
       return p;
     },
     "09:00=1 09:15=0 09:30=0 09:45=0 10:00=0 |=0", ""},
    {"CarryRunsIntoTheSeparatorAndNotAcrossTheBreak",
     [](ScheduleFixture& f, QDate&, QVariant&) {
       const qint64 p = regular_ann(f);
       f.hours(p, kMon, "09:00", "09:15");
       f.hours(p, kMon, "10:00", "10:15");
       // One of the three blocks fits at 9:15 and the other two land on the separator, so 10:00
       // after the break stays free. 9:40 lies past the window of 9:15 and before that of 10:00,
       // which opens at 9:52:30.
       f.appt(p, at(kMonday, "09:15"), f.type(p, 3));
       f.appt(p, at(kMonday, "09:40"), f.type(p, 2));  // in the break: takes nothing
       return p;
     },
     "09:00=0 09:15=1 |=2 10:00=0 10:15=0 |=0", ""},
    {"BandsOfTheWeekdayOnRegularDays", worked_and([](ScheduleFixture& f, qint64 p) {
       // On a regular day the band is found by weekday and only its time of day matters, so the
       // 1900 date does no harm. The band tied to the date is ignored.
       f.clinic.insert("probands", {{"pro_id", p},
                                    {"day_of_wk", kMon},
                                    {"band_time", at(QDate(1900, 1, 1), "09:15")},
                                    {"band_colour", 255}});
       f.clinic.insert("probands", {{"pro_id", p},
                                    {"band_date", kMonday},
                                    {"band_time", at(kMonday, "09:30")},
                                    {"band_colour", 65280}});
     }),
     "09:00=0 09:15=0#255 09:30=0 09:45=0 10:00=0 |=0", ""},
    {"BandsOfTheDateOnExceptionDays", worked_and([](ScheduleFixture& f, qint64 p) {
       // Exception hours reverse the choice: the band of the date applies and the weekday's does
       // not.
       f.exception(p, kMonday, "09:00", "09:30");
       f.clinic.insert("probands", {{"pro_id", p},
                                    {"day_of_wk", kMon},
                                    {"band_time", at(kMonday, "09:15")},
                                    {"band_colour", 255}});
       f.clinic.insert("probands", {{"pro_id", p},
                                    {"band_date", kMonday},
                                    {"band_time", at(kMonday, "09:30")},
                                    {"band_colour", 65280}});
     }),
     "09:00=0 09:15=0 09:30=0#65280 |=0", ""},
    {"SpanEndingBeforeItStartsGivesOnlyItsSeparator", one_span(15, kMon, "10:00", "09:00"), "|=0",
     ""},
    {"HoursWithEmptyTimesAreSkipped",
     [](ScheduleFixture& f, QDate&, QVariant&) {
       const qint64 p = regular_ann(f);
       f.clinic.insert("prohours", {{"pro_id", p}, {"day_of_wk", kMon}, {"start_hrs", 8}});
       // An exception row without times does not make the date an exception day, so the regular
       // hours still give the grid.
       f.clinic.insert("proexhrs", {{"pro_id", p}, {"ex_date", kMonday}});
       f.hours(p, kMon, "09:00", "09:15");
       f.clinic.insert("vacations", {{"vac_date", kMonday}});  // no provider: not a holiday
       return p;
     },
     "09:00=0 09:15=0 |=0", ""},
    {"IntervalOfZeroIsAReasonNotALoop",
     [](ScheduleFixture& f, QDate&, QVariant&) { return worked(f, 1, 0, 0); }, "",
     "Ann has no valid time interval"},
    {"ProviderIdZeroOrNegative",
     [](ScheduleFixture& f, QDate&, QVariant&) {
       worked(f);
       return qint64(-3);
     },
     "", "Invalid provider id"},
    {"ProviderMissingFromTheCollection",
     [](ScheduleFixture& f, QDate&, QVariant&) {
       worked(f);
       return qint64(42);
     },
     "", "Invalid provider id         42"},
    {"EmptyDateAddsNothingAndGivesNoReason",
     [](ScheduleFixture& f, QDate& d, QVariant&) {
       // The only case with neither rows nor a reason: an empty reason alone does not prove that
       // the day has hours.
       d = QDate();
       return worked(f);
     },
     "", ""},
};

class DayGridTest : public ScheduleFixture, public ::testing::WithParamInterface<GridCase> {};

// Unless a setup changes them, the grid is for kMonday and no appointment is left out.
TEST_P(DayGridTest, Grid) {
  QDate date = kMonday;
  QVariant leave_out;
  const qint64 pro = GetParam().setup(*this, date, leave_out);
  QString reason;
  // This call also fills reason, so it has to come before the comparison below.
  EXPECT_EQ(grid(pro, date, leave_out, &reason).toStdString(), GetParam().grid);
  EXPECT_EQ(reason.toStdString(), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, DayGridTest, ::testing::ValuesIn(kGridCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orx::test
