// The day grid, availability and revalidation on the days the clocks change, in the zones where
// they change at night, at midnight and by half an hour: stored times are the clinic's wall
// clock, so every zone sees the same day.
#include <ctime>

#include "schedule_fixture.h"

namespace orx::test {
namespace {

// Sets the process's time zone for one case, and puts the old one back.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")) {
    if (had_) old_ = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
  }
  ~ZoneScope() {
    if (had_)
      qputenv("TZ", old_);
    else
      qunsetenv("TZ");
    tzset();
  }

 private:
  bool had_;
  QByteArray old_;
};

struct ClockChangeCase {
  const char* name;
  const char* zone;
  QDate day;  // a Sunday: weekday 1
  const char* from;
  const char* to;
  const char* booked;  // the first timeslot booked, one that the change skips in the zone
  const char* grid;    // the same in every zone
};

const ClockChangeCase kCases[] = {
    {"TorontoSpringForward", "America/Toronto", QDate(2027, 3, 14), "01:00", "03:00", "02:00",
     "01:00=0 01:30=0 02:00=2 02:30=1 03:00=0 |=0"},
    {"TorontoFallBack", "America/Toronto", QDate(2027, 11, 7), "01:00", "03:00", "01:00",
     "01:00=2 01:30=1 02:00=0 02:30=0 03:00=0 |=0"},
    {"HavanaAtMidnight", "America/Havana", QDate(2027, 3, 14), "00:00", "02:00", "00:00",
     "00:00=2 00:30=1 01:00=0 01:30=0 02:00=0 |=0"},
    {"HavanaDayBefore", "America/Havana", QDate(2027, 3, 13), "23:00", "23:30", "23:00",
     "23:00=2 23:30=1 |=0"},
    {"LordHoweHalfHour", "Australia/Lord_Howe", QDate(2027, 10, 3), "01:00", "03:00", "02:00",
     "01:00=0 01:30=0 02:00=2 02:30=1 03:00=0 |=0"},
    {"UtcControl", "UTC", QDate(2027, 3, 14), "01:00", "03:00", "02:00",
     "01:00=0 01:30=0 02:00=2 02:30=1 03:00=0 |=0"},
};

class ClockChangeTest : public ScheduleFixture,
                        public ::testing::WithParamInterface<ClockChangeCase> {};

TEST_P(ClockChangeTest, TheDayIsTheSameInEveryZone) {
  const ClockChangeCase& c = GetParam();
  const ZoneScope zone(c.zone);
  // Two patients a timeslot, one appointment type of one block.
  const qint64 pro = provider("Ann", 30, 2, 0);
  hours(pro, c.day.dayOfWeek() % 7 + 1, c.from, c.to);
  const qint64 adjust = type(pro, 1);
  const QDateTime first = at(c.day, c.booked);
  appt(pro, first, adjust);
  appt(pro, first, adjust);
  appt(pro, first.addSecs(30 * 60), adjust);
  // Outside the hours: revalidation must find it.
  const qint64 stray = appt(pro, first.addSecs(-5 * 3600), adjust);
  ASSERT_TRUE(s.oSchedule);

  EXPECT_EQ(grid(pro, c.day).toStdString(), c.grid);
  EXPECT_EQ(s.oSchedule->get_open_blocks(first, pro, &work), 0);
  EXPECT_EQ(s.oSchedule->get_open_blocks(first.addSecs(30 * 60), pro, &work), 1);
  EXPECT_FALSE(s.oSchedule->check_availability(first, adjust, pro, 0).isEmpty())
      << "a full timeslot must not be booked again";

  ScriptedUi ui;
  ui.answer(MessageAnswer::No).answer(MessageAnswer::No);
  std::shared_ptr<WorkTable> found;
  const QDate stray_day = first.addSecs(-5 * 3600).date();
  EXPECT_FALSE(s.oSchedule->test_future(pro, stray_day, c.day, &found));
  ASSERT_TRUE(found);
  ASSERT_EQ(found->row_count(), 1);
  EXPECT_EQ(to_int(found->value(0, "ap_id")), stray);
}

INSTANTIATE_TEST_SUITE_P(Zones, ClockChangeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orx::test
