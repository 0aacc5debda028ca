// Booking availability on a built grid: the texts, the one question, and the smaller checks.
#include <functional>

#include "classes/util/translate.h"
#include "schedule_fixture.h"

namespace orx::test {
namespace {

// The tail of the refusal texts, with the day written out in full; the question checked in Answer
// writes the same day as 12/21/2026. Both are fixed text, so they have to change together with
// kMonday.
constexpr const char* kOn = " on Monday, December 21, 2026";

// Answer builds the grid, queues the answers and makes one call of check_availability. An empty
// expected text means the booking is accepted; an empty answers list means that no question may
// appear, since the message count is compared with its size.
struct AvailabilityCase {
  const char* name;
  int grid;  // 1: the worked grid (max 2, reg 1, 9:00-10:00, 2 2 2 1 0); 2: max 1, 9:00-9:30
  const char* time;
  int blocks;                 // length of the requested type; -1: no pro_ap_types row
  std::vector<bool> answers;  // the answers to the question, in order; its size: times asked
  std::string expected;
  bool no_limit = false;
};

// Two blocks at the last timeslot show how its room decides: 10:00 in grid 1 holds 2 with 0 used,
// so both fit there, while 9:30 in grid 2 holds 1, so the booking runs past the span and the user
// is asked. A full timeslot inside the span is refused without a question, as for two blocks at
// 9:00 in grid 2, where 9:15 is taken.
const AvailabilityCase kCases[] = {
    {"FullTimeslot", 1, "09:30", 1, {}, std::string("Provider is fully booked at 9:30 AM") + kOn},
    {"RestRunsIntoTheNextTimeslot", 1, "09:45", 2, {}, ""},
    {"PastTheSpanYesBooks", 1, "09:45", 3, {true}, ""},
    {"PastTheSpanNoDeclines", 1, "09:45", 3, {false}, "Appointment not booked"},
    {"ExtensionBlockTakesTheWholeLength", 1, "10:00", 2, {}, ""},
    {"NoTimeslotStartsThere",
     1,
     "09:50",
     1,
     {},
     std::string("Provider not scheduled at 9:50 AM") + kOn},
    {"TypeWithoutLengthIsOneBlock", 1, "09:45", -1, {}, ""},
    {"FollowingTimeslotFull",
     2,
     "09:00",
     2,
     {},
     std::string("Not enough available times to book this appointment at 9:00 AM") + kOn},
    {"NoLimitBooksWithoutAsking", 2, "09:00", 2, {}, "", true},
    {"LastTimeslotAsksNoDeclines", 2, "09:30", 2, {false}, "Appointment not booked"},
    {"LastTimeslotAsksYesBooks", 2, "09:30", 2, {true}, ""},
    {"YesBooksPastTheGridsLastRow", 2, "09:30", 4, {true}, ""},
    {"NoLimitIntoAFullTimeslotStillAsksPastTheSpan",
     2,
     "09:15",
     2,
     {false},
     "Appointment not booked",
     true},
};

// Serves the table and the single tests below. GetParam works only in the TEST_P body, so a TEST_F
// on this class sets up its own provider and hours.
class AvailabilityTest : public ScheduleFixture,
                         public ::testing::WithParamInterface<AvailabilityCase> {};

TEST_P(AvailabilityTest, Answer) {
  const AvailabilityCase& c = GetParam();
  qint64 pro = 0;
  // Room per timeslot is pat_per_int plus pat_ext_int, here 1 + 1 = 2. The end of the hours is a
  // timeslot too, so there are five: 9:30 is full, 9:45 has one block free and 10:00 is empty.
  if (c.grid == 1) {
    pro = provider("Ann", 15, 1, 1, {{"no_limit", c.no_limit}});
    hours(pro, kMon, "09:00", "10:00");
    appt(pro, at(kMonday, "09:00"), type(pro, 3));
    appt(pro, at(kMonday, "09:15"), type(pro, 1));
  } else {
    // Room is 1 + 0 = 1, and of 9:00, 9:15 and 9:30 only the middle one is taken.
    pro = provider("Ann", 15, 1, 0, {{"no_limit", c.no_limit}});
    hours(pro, kMon, "09:00", "09:30");
    appt(pro, at(kMonday, "09:15"), type(pro, 1));
  }
  const qint64 requested = type(pro, c.blocks);
  ScriptedUi ui;
  for (bool yes : c.answers) ui.answer(yes ? MessageAnswer::Yes : MessageAnswer::No);

  const QDateTime start = at(kMonday, c.time);
  EXPECT_EQ(s.oSchedule->check_availability(start, requested, pro, 0, &work).toStdString(),
            c.expected);
  ASSERT_EQ(ui.messages().size(), c.answers.size());
  EXPECT_EQ(ui.unexpected(), 0);
  for (const Message& m : ui.messages()) {
    EXPECT_EQ(m.title, "Orvex - Appointments");
    EXPECT_EQ(m.kind, MessageKind::Question);
    EXPECT_EQ(m.text,
              "The appointment on 12/21/2026 at " + s.hooks->fmttime(start) +
                  " will extend beyond the scheduled times\rDo you want to book it anyway?");
  }
  EXPECT_TRUE(work.has("cTimes"));  // the grid is left for the caller
}

// gtest needs the case names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AvailabilityTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The fourth argument is the ap_id to leave out of the count. With 0 the appointment's own block
// fills 9:15 and the move to its own time is refused; with its id the timeslot is free.
TEST_F(AvailabilityTest, MovingAnAppointmentLeavesItselfOut) {
  const qint64 pro = provider("Ann", 15, 1, 0);
  hours(pro, kMon, "09:00", "10:00");
  const qint64 t = type(pro, 1);
  const qint64 moved = appt(pro, at(kMonday, "09:15"), t);
  EXPECT_NE(s.oSchedule->check_availability(at(kMonday, "09:15"), t, pro, 0, &work), "");
  EXPECT_EQ(s.oSchedule->check_availability(at(kMonday, "09:15"), t, pro, moved, &work), "");
}

TEST_F(AvailabilityTest, YesBooksAcrossABreakAskingOnce) {
  const qint64 pro = provider("Ann", 15, 1, 0);
  hours(pro, kMon, "09:00", "09:15");
  hours(pro, kMon, "10:00", "10:15");
  appt(pro, at(kMonday, "10:00"), type(pro, 1));  // a full timeslot is not tested once extended
  ScriptedUi ui;
  ui.answer(MessageAnswer::Yes);
  EXPECT_EQ(s.oSchedule->check_availability(at(kMonday, "09:15"), type(pro, 4), pro, 0, &work), "");
  EXPECT_EQ(ui.messages().size(), 1u);
}

// Two bookings where the room is 1. With a single booking at 9:15 the same request is the table's
// last case, which does ask, so the two tests hold the exactly full and the overfull timeslot
// apart.
TEST_F(AvailabilityTest, NoLimitOverbookedTimeslotNeverAsks) {
  const qint64 pro = provider("Ann", 15, 1, 0, {{"no_limit", true}});
  hours(pro, kMon, "09:00", "09:30");
  const qint64 t = type(pro, 1);
  appt(pro, at(kMonday, "09:15"), t);
  appt(pro, at(kMonday, "09:15"), t);
  ScriptedUi ui;
  EXPECT_EQ(s.oSchedule->check_availability(at(kMonday, "09:15"), type(pro, 2), pro, 0, &work), "");
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(AvailabilityTest, DayReasonsComeFromTheGrid) {
  const qint64 pro = provider("Ann", 15, 1, 0);
  hours(pro, kMon, "09:00", "10:00");
  day_off(0, kMonday);
  EXPECT_EQ(s.oSchedule->check_availability(at(kMonday, "09:00"), 1, pro, 0, &work),
            "Ann is on holiday");
  EXPECT_EQ(s.oSchedule->check_availability(at(kMonday, "09:00"), 1, 77, 0, &work),
            "Invalid provider id         77");
  EXPECT_EQ(s.oSchedule->check_availability(at(kMonday, "09:00"), 1, 0, 0, &work),
            "Invalid provider id");
  // An invalid start still gets a refusal; only its first 25 characters are compared, which leaves
  // out the time and date that follow.
  EXPECT_EQ(s.oSchedule->check_availability(QDateTime(), 1, pro, 0, &work).left(25),
            "Provider not scheduled at");
}

TEST(CalcMinutes, Table) {
  struct {
    int blocks, interval, per, minutes;
  } const cases[] = {{1, 15, 2, 8}, {3, 15, 1, 45}, {0, 15, 1, 1}, {2, 15, 0, 1},
                     {1, 1, 3, 1},  {-2, 15, 1, 1}, {3, 10, 4, 8}, {1, -15, 1, 1}};
  test::TestClinic clinic;
  Session s{clinic.db()};
  schedule sched(s.schedule_sources());
  for (const auto& c : cases)
    EXPECT_EQ(sched.calc_minutes(c.blocks, c.interval, c.per), c.minutes)
        << c.blocks << " blocks, " << c.interval << " min, " << c.per << " per interval";
}

// Exception hours outrank the clinic's holiday, so Ann is available on kMonday and Bob, with
// regular hours only, is not. hide_sched counts only in test_any_pro_available: asked for by id,
// Bob is available on the next Monday.
TEST_F(AvailabilityTest, ProviderAvailableOnADate) {
  const qint64 ann = provider("Ann", 15, 1, 0);
  const qint64 bob = provider("Bob", 15, 1, 0, {{"hide_sched", true}});
  hours(ann, kMon, "09:00", "10:00");
  hours(bob, kMon, "09:00", "10:00");
  exception(ann, kMonday, "12:00", "13:00");
  day_off(0, kMonday);
  day_off(ann, kNextMonday);
  EXPECT_TRUE(s.oSchedule->test_pro_available(ann, kMonday));  // exception hours on a holiday
  EXPECT_FALSE(s.oSchedule->test_pro_available(bob, kMonday));
  EXPECT_FALSE(s.oSchedule->test_pro_available(ann, kNextMonday));  // vacation
  EXPECT_TRUE(s.oSchedule->test_pro_available(bob, kNextMonday));
  EXPECT_TRUE(s.oSchedule->test_pro_available(99, kMonday.addDays(1)) == false);
  EXPECT_FALSE(s.oSchedule->test_pro_available(ann, QDate()));

  EXPECT_TRUE(s.oSchedule->test_any_pro_available(kMonday));
  EXPECT_FALSE(s.oSchedule->test_any_pro_available(kNextMonday));  // Bob is hidden
}

}  // namespace
}  // namespace orx::test
