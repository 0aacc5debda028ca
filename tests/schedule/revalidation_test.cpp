// Revalidation of booked appointments, the reschedule loop and its report, and open blocks.
#include <QDateTimeEdit>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "classes/session/session_start.h"
#include "classes/ui/appoint_special.h"
#include "schedule_fixture.h"
#include "support/test_backend.h"

namespace orx::test {
namespace {

// One run of test_future over a small set of bookings. An empty errors list carries three
// expectations: the call returns true, the found table has no rows and no question is asked.
struct RevalidationCase {
  const char* name;
  // A function rather than data, because the table is built before any fixture exists and the
  // provider, type and patient ids are known only once the rows are inserted.
  std::function<void(ScheduleFixture&)> setup;
  std::vector<std::string> errors;  // "provider|start|patient|type|message", in cErrors order
  qint64 pro = 0;                   // the provider checked; 0 every provider
  // QVariant rather than QDate, so that a case can pass no end date or a text that is not a date.
  QVariant from = kMonday;
  QVariant to = QVariant();
};

// Ann, 15 minutes, Monday 9:00 to 12:00; the patient Joe Bloggs; a type "Adjustment".
struct Ann {
  qint64 pro, type, patient;
};
// The spaces around "Joe" are deliberate: the rows expect "Joe Bloggs", so the name has to come
// out trimmed.
Ann ann(ScheduleFixture& f, const char* until = "12:00") {
  const qint64 p = f.provider("Ann", 15, 1, 0);
  f.hours(p, kMon, "09:00", until);
  return {p, f.type(p, 1), f.clinic.patient("Bloggs", "  Joe ")};
}
// One Adjustment for Joe Bloggs with Ann on the Monday at the time given.
void book(ScheduleFixture& f, const Ann& a, const char* time) {
  f.appt(a.pro, at(kMonday, time), a.type, 0, a.patient);
}
// Ann working until the time given, with two bookings.
std::function<void(ScheduleFixture&)> two_booked(const char* until, const char* first,
                                                 const char* second) {
  // Captured by copy because the function runs after two_booked has returned. What is copied are
  // pointers, so the times passed in must be string literals or live as long as the table.
  return [=](ScheduleFixture& f) {
    const Ann a = ann(f, until);
    book(f, a, first);
    book(f, a, second);
  };
}
// The date is fixed to kMonday; cases with bookings on other days write their rows out in full.
std::string row(const char* when, const char* message, const char* who = "Ann",
                const char* patient = "Joe Bloggs") {
  return std::string(who) + "|2026-12-21 " + when + "|" + patient + "|Adjustment|" + message;
}
constexpr const char* kOutside = "Not a scheduled time for regular hours";

// A time is valid from the first timeslot of a span to its last, and need not be on a timeslot
// itself: 9:07 passes. With 15 minutes from 9:00, hours until 9:40 have their last timeslot at
// 9:30, so 9:35 is invalid although work goes on until 9:40. Hours until 12:00 end on a timeslot,
// so 12:00 is valid and 12:05 is not.
const RevalidationCase kCases[] = {
    {"EndOfASpanOnTheIntervalIsValid",
     two_booked("12:00", "12:00", "12:05"),
     {row("12:05", kOutside)}},
    {"LastTimeslotOfASpanOffTheInterval",
     two_booked("09:40", "09:30", "09:35"),
     {row("09:35", kOutside)}},
    {"SpanShorterThanTheIntervalOnlyItsStart",
     two_booked("09:10", "09:00", "09:05"),
     {row("09:05", kOutside)}},
    {"SpanEndingBeforeItStartsHasNoValidTime",
     [](ScheduleFixture& f) {
       const qint64 p = f.provider("Ann", 15, 1, 0);
       // Even the start is invalid here, unlike in the span of 9:00 to 9:10, which keeps its 9:00.
       // The message is still the one for regular hours, not the one for a day without hours.
       f.hours(p, kMon, "10:00", "09:00");
       f.appt(p, at(kMonday, "10:00"), f.type(p, 1), 0, f.clinic.patient("Bloggs", "Joe"));
     },
     {row("10:00", kOutside)}},
    {"BetweenTimeslotsInsideASpanIsValid",
     [](ScheduleFixture& f) {
       const Ann a = ann(f);
       book(f, a, "09:07");
     },
     {}},
    {"NewHolidayInvalidatesEveryAppointment",
     [](ScheduleFixture& f) {
       const Ann a = ann(f);
       for (const char* t : {"09:00", "10:00", "11:00"})
         f.appt(a.pro, at(kMonday, t), a.type, 0, a.patient);
       // Both kinds of day off are set on one date, and the expected text shows that the clinic's
       // holiday is named before the provider's vacation.
       f.day_off(0, kMonday);
       f.day_off(a.pro, kMonday);
     },
     {row("09:00", "Ann is on holiday"), row("10:00", "Ann is on holiday"),
      row("11:00", "Ann is on holiday")}},
    {"OutsideThenInsideOnlyTheFirstReported",
     two_booked("12:00", "08:00", "10:00"),
     {row("08:00", kOutside)}},
    {"VacationNoHoursAndExceptionHours",
     [](ScheduleFixture& f) {
       const Ann a = ann(f);
       book(f, a, "09:00");
       f.day_off(a.pro, kMonday);
       f.appt(a.pro, at(kMonday.addDays(1), "09:00"), a.type, 0, a.patient);  // Tuesday
       // Exception hours replace the regular ones for the day: 9:00 would be valid on an ordinary
       // Monday but is reported, and 13:30 is valid only because of them.
       f.exception(a.pro, kNextMonday, "13:00", "14:00");
       f.appt(a.pro, at(kNextMonday, "09:00"), a.type, 0, a.patient);
       f.appt(a.pro, at(kNextMonday, "13:30"), a.type, 0, a.patient);
     },
     {row("09:00", "Ann is on vacation"),
      "Ann|2026-12-22 09:00|Joe Bloggs|Adjustment|Ann is not scheduled for this date",
      "Ann|2026-12-28 09:00|Joe Bloggs|Adjustment|Not a scheduled time for exception hours"}},
    {"OnlyBookedAppointmentsOfKnownTypesInTheRange",
     [](ScheduleFixture& f) {
       const Ann a = ann(f);
       // All six bookings lie outside the hours, so whatever is missing from the result was
       // filtered out and not found valid. Statuses 2 and 5 are passed over, while 1 is checked
       // just as 0 is.
       f.appt(a.pro, at(kMonday, "08:00"), a.type, 2, a.patient);
       f.appt(a.pro, at(kMonday, "08:00"), a.type, 5, a.patient);
       // No appt_types row has this id, and the appointment is left out instead of being reported
       // with an unknown type.
       f.appt(a.pro, at(kMonday, "08:00"), 999, 0, a.patient);
       f.appt(a.pro, at(kMonday.addDays(-1), "08:00"), a.type, 0, a.patient);  // before the start
       f.appt(a.pro, at(kNextMonday, "08:00"), a.type, 0, a.patient);          // after the end
       f.appt(a.pro, at(kMonday, "08:15"), a.type, 1, a.patient);
     },
     {row("08:15", kOutside)},
     0,
     kMonday,
     kMonday},
    {"NoEndDateChecksEverythingFromTheStart",
     [](ScheduleFixture& f) {
       const Ann a = ann(f);
       // 700 days are 100 whole weeks, so this is a Monday again and the message is about the
       // hours, not the date. The text "not a date" given as the end counts as no end.
       f.appt(a.pro, at(kNextMonday.addDays(700), "08:00"), a.type, 0, a.patient);
     },
     {"Ann|2028-11-27 08:00|Joe Bloggs|Adjustment|Not a scheduled time for regular hours"},
     0,
     kMonday,
     "not a date"},
    {"EveryProviderInactiveTooByProviderThenTime",
     [](ScheduleFixture& f) {
       const Ann a = ann(f);
       const qint64 bob = f.provider("Bob", 15, 1, 0, {{"inactive", true}});
       // Bob has no hours, so his booking is invalid at any time. His 07:00 comes after Ann's
       // 13:00 in the result because the provider sorts before the time.
       f.appt(bob, at(kMonday, "07:00"), a.type, 0, a.patient);
       // Booked later time first, so that insertion order cannot pass for the sorted one.
       book(f, a, "13:00");
       book(f, a, "08:00");
       f.appt(77, at(kMonday, "08:00"), a.type, 0, 555);  // unknown provider and patient
     },
     {row("08:00", kOutside), row("13:00", kOutside),
      row("07:00", "Bob is not scheduled for this date", "Bob"),
      row("08:00", "Unknown is not scheduled for this date", "Unknown", "Unknown name")}},
    {"OneProviderOnly",
     [](ScheduleFixture& f) {
       // Must come first: the case passes provider id 1, which is the id Ann gets as the first
       // provider inserted.
       const Ann a = ann(f);
       const qint64 bob = f.provider("Bob", 15, 1, 0);
       f.appt(bob, at(kMonday, "07:00"), a.type, 0, a.patient);
       book(f, a, "08:00");
     },
     {row("08:00", kOutside)},
     1},
    {"LongTextsAreCutToTheirWidths",
     [](ScheduleFixture& f) {
       // The widths are 50 for the provider, 41 for the patient (30 + a space + 10), 20 for the
       // type and 100 for the message. The message is built from the whole name and cut
       // afterwards: 80 + 31 = 111 characters become 100, with all 80 of the name still in it.
       const qint64 p = f.provider(QString(80, 'N'), 15, 1, 0);
       const qint64 t = f.type(p, 1, "Adjustment and a long description");
       f.appt(p, at(kMonday, "09:00"), t, 0, f.clinic.patient(QString(30, 'L'), QString(30, 'F')));
     },
     {std::string(50, 'N') + "|2026-12-21 09:00|" + std::string(30, 'F') + " " +
      std::string(10, 'L') + "|Adjustment and a lon|" +
      (std::string(80, 'N') + " is not scheduled for this date").substr(0, 100)}},
};

class RevalidationTest : public ScheduleFixture,
                         public ::testing::WithParamInterface<RevalidationCase> {
 public:
  // One text per visible row, in table order, so that comparing the lists checks the sorting as
  // well as the contents.
  std::vector<std::string> rows(const WorkTable& t) {
    std::vector<std::string> out;
    for (int r : t.visible_rows())
      out.push_back(QStringList{to_text(t.value(r, "pro_name")),
                                to_datetime(t.value(r, "ap_date")).toString("yyyy-MM-dd HH:mm"),
                                to_text(t.value(r, "patient_name")),
                                to_text(t.value(r, "appt_desc")), to_text(t.value(r, "errmsg"))}
                        .join('|')
                        .toStdString());
    return out;
  }
};

TEST_P(RevalidationTest, InvalidAppointments) {
  const RevalidationCase& c = GetParam();
  if (test::on_server() && std::string(c.name) == "LongTextsAreCutToTheirWidths")
    GTEST_SKIP() << "a server column cannot hold a text wider than its field";
  c.setup(*this);
  ScriptedUi ui;
  // No to rescheduling leads to the second question, whether to print a report; No to that ends
  // the call. Hence two messages whenever something is invalid.
  ui.answer(MessageAnswer::No).answer(MessageAnswer::No);
  std::shared_ptr<WorkTable> found;
  EXPECT_EQ(s.oSchedule->test_future(c.pro, c.from, c.to, &found), c.errors.empty());
  ASSERT_TRUE(found);
  EXPECT_EQ(rows(*found), c.errors);
  EXPECT_EQ(ui.messages().size(), c.errors.empty() ? 0u : 2u);
  // The working tables must be gone from the session after the call; the rows live on only through
  // the shared pointer in found.
  EXPECT_FALSE(s.data.has("cErrors") || s.data.has("cAppts"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RevalidationTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The clock stands in for today: with the next Monday as the current date, the equally invalid
// booking of the week before is not looked at.
TEST_F(RevalidationTest, EmptyStartMeansToday) {
  const Ann a = ann(*this);
  appt(a.pro, at(kMonday, "08:00"), a.type, 0, a.patient);
  appt(a.pro, at(kNextMonday, "08:00"), a.type, 0, a.patient);
  s.oSchedule->clock = [] { return at(kNextMonday, "07:00"); };
  ScriptedUi ui;
  ui.answer(MessageAnswer::No).answer(MessageAnswer::No);
  std::shared_ptr<WorkTable> found;
  EXPECT_FALSE(s.oSchedule->test_future(a.pro, QVariant(), QVariant(), &found));
  ASSERT_EQ(found->row_count(), 1);
  EXPECT_EQ(to_datetime(found->value(0, "ap_date")), at(kNextMonday, "08:00"));
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].text,
            "WARNING - There are 1 appointment(s) for this provider\nthat no longer fall within "
            "valid times.\rWould you like to reschedule these appointments now?");
  EXPECT_EQ(ui.messages()[0].title, "");
  EXPECT_EQ(ui.messages()[1].text,
            "Do you want a report of these appointments to reschedule later?");
}

// Three invalid appointments on a new holiday: the first moved to the next Monday, skip-all on
// the second; the report then lists the second and the third.
TEST_F(RevalidationTest, RescheduleThenSkipAllReportsTheRest) {
  const Ann a = ann(*this);
  const qint64 first = appt(a.pro, at(kMonday, "09:00"), a.type, 0, a.patient);
  // Status 1 instead of 0, so that the check after the run can tell that a skipped appointment
  // keeps the status it had.
  const qint64 second = appt(a.pro, at(kMonday, "10:00"), a.type, 1, a.patient);
  appt(a.pro, at(kMonday, "11:00"), a.type, 0, a.patient);
  day_off(0, kMonday);
  ASSERT_TRUE(start_session(s));
  s.db.log_user_id = 4;
  s.oSchedule->clock = [] { return at(kMonday, "07:00"); };
  QTemporaryDir dir;
  s.hooks->report_path = dir.filePath("invalid.pdf");
  s.oSchedule = std::make_unique<schedule>(s.schedule_sources());
  // The clock belongs to the schedule object, and the one set above went with the object just
  // replaced.
  s.oSchedule->clock = [] { return at(kMonday, "07:00"); };

  ScriptedUi ui;
  QStringList shown;
  // The steps are used up in this order. There are three invalid appointments but only two
  // screens: skip_all on the second also passes over the third, and the report question follows.
  ui.answer(MessageAnswer::Yes)
      .on_modal([&](form_bare& screen) {
        // A cast to a reference throws if another screen is opened, so the wrong screen cannot go
        // unnoticed.
        auto& special = dynamic_cast<appoint_special&>(screen);
        shown << s.oAppointInfo->ap_msg1 << s.oAppointInfo->ap_msg2;
        EXPECT_TRUE(s.oAppointInfo->is_multiple && s.oAppointInfo->show_skipall);
        // A time within Ann's regular hours on a day that is not the holiday.
        special.time_edit()->setDateTime(at(kNextMonday, "09:15"));
        special.book();
      })
      .on_modal([&](form_bare& screen) { dynamic_cast<appoint_special&>(screen).skip_all(); })
      .answer(MessageAnswer::Yes)  // the report question
      .answer(MessageAnswer::Ok);  // where the report went
  // False although the first appointment was moved: the result says that invalid appointments were
  // found, not whether they were dealt with.
  EXPECT_FALSE(s.oSchedule->test_future(a.pro, kMonday, kMonday));
  EXPECT_TRUE(ui.all_used());
  EXPECT_EQ(shown, QStringList({"Appt at 12/21/2026 9:00 AM is no longer visible.",
                                "Select a new date and time or press <Skip>"}));

  // The move keeps the old row and marks it with status 6; the new time is a second row with
  // status 0, entered by the user id set above.
  EXPECT_EQ(clinic.count("appointments", "ap_id = ? AND ap_stat_id = 6", {first}), 1);
  EXPECT_EQ(clinic.count("appointments", "ap_id = ? AND ap_stat_id = 1", {second}), 1);
  EXPECT_EQ(clinic.count("appointments",
                         "ap_stat_id = 0 AND ap_date = '2026-12-28 09:15:00' AND entered_by = 4 "
                         "AND patient_id = ? AND pro_id = ? AND ap_type_id = ?",
                         {a.patient, a.pro, a.type}),
            1);

  // Needs the pdftotext program on the path; if it cannot be started, waitForFinished returns
  // false and the test stops here. The final "-" sends the text to standard output.
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-layout", s.hooks->report_path, "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(10000));
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  EXPECT_TRUE(text.contains("From 2026-12-21 to 2026-12-21")) << text.toStdString();
  EXPECT_FALSE(text.contains("2026-12-21 09:00")) << text.toStdString();
  EXPECT_TRUE(text.contains("2026-12-21 10:00")) << text.toStdString();
  EXPECT_TRUE(text.contains("2026-12-21 11:00")) << text.toStdString();
  EXPECT_EQ(text.count("Ann is on holiday"), 2);
  EXPECT_TRUE(ui.messages().back().text.contains(s.hooks->report_path));
}

// The bounds are whole days, from the first a date can have to the last, across month, year
// and leap-day ends.
TEST_F(RevalidationTest, BoundsAreWholeDaysUpToTheLastDateThereIs) {
  const Ann a = ann(*this);  // Ann works on Mondays only: every appointment below is invalid
  const QDate days[] = {QDate(1, 1, 1),     QDate(2027, 1, 31), QDate(2027, 12, 31),
                        QDate(2028, 2, 29), QDate(2028, 3, 1),  QDate(9999, 12, 30),
                        QDate(9999, 12, 31)};
  // The last second of each day: an end bound read as midnight at the start of its day would miss
  // every one of them.
  for (const QDate& d : days) appt(a.pro, wall_time(d, QTime(23, 59, 59)), a.type, 0, a.patient);
  struct Bound {
    QDate from, to;
    int found;
  };
  // Each count is the number of entries in days from one bound to the other, both included.
  // December 31, 2027 to February 29, 2028 takes in 2, while February 1 to December 30, 2027 falls
  // between two neighbours and finds 0.
  const Bound bounds[] = {
      {QDate(1, 1, 1), QDate(1, 1, 1), 1},          {QDate(1, 1, 1), QDate(9999, 12, 31), 7},
      {QDate(2027, 1, 31), QDate(2027, 1, 31), 1},  {QDate(2027, 2, 1), QDate(2027, 12, 30), 0},
      {QDate(2027, 12, 31), QDate(2028, 2, 29), 2}, {QDate(2028, 2, 29), QDate(2028, 2, 29), 1},
      {QDate(2028, 3, 1), QDate(9999, 12, 30), 2},  {QDate(9999, 12, 31), QDate(9999, 12, 31), 1},
      {QDate(2028, 2, 29), QDate(9999, 12, 31), 4},
  };
  for (const Bound& b : bounds) {
    SCOPED_TRACE(format_date(b.from).toStdString() + " - " + format_date(b.to).toStdString());
    // New for each range, because an empty range asks nothing and leaves both answers unused.
    ScriptedUi ui;
    ui.answer(MessageAnswer::No).answer(MessageAnswer::No);
    std::shared_ptr<WorkTable> found;
    EXPECT_EQ(s.oSchedule->test_future(a.pro, b.from, b.to, &found), b.found == 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->row_count(), b.found);
  }
}

// A booking that cannot be written leaves the old appointment as it was.
TEST_F(RevalidationTest, RescheduleIsBothWritesOrNeither) {
  const Ann a = ann(*this);
  const qint64 old = appt(a.pro, at(kMonday, "09:00"), a.type, 0, a.patient);
  day_off(0, kMonday);
  ASSERT_TRUE(start_session(s));
  // Set only after the booking above has been written, since that is an insert into the same
  // table.
  ASSERT_TRUE(clinic.refuse_inserts("appointments", "full"));
  ScriptedUi ui;
  ui.answer(MessageAnswer::Yes).on_modal([](form_bare& screen) {
    dynamic_cast<appoint_special&>(screen).book();
  });
  EXPECT_FALSE(s.oSchedule->test_future(a.pro, kMonday, kMonday));
  // Status 0 shows that marking the old appointment did not survive the failed insert, and the
  // total of 1 that no new row was left behind.
  EXPECT_EQ(clinic.count("appointments", "ap_id = ? AND ap_stat_id = 0", {old}), 1);
  EXPECT_EQ(clinic.count("appointments"), 1);
}

// Cancelled at another workstation while the user chose a new time: nothing is booked, and the
// cancellation stands.
TEST_F(RevalidationTest, RescheduleOfAnAppointmentChangedElsewhereBooksNothing) {
  const Ann a = ann(*this);
  const qint64 old = appt(a.pro, at(kMonday, "09:00"), a.type, 0, a.patient);
  day_off(0, kMonday);
  ASSERT_TRUE(start_session(s));
  ScriptedUi ui;
  ui.answer(MessageAnswer::Yes)
      .on_modal([&](form_bare& screen) {
        // Written straight to the database while the screen is open, so the change falls after the
        // appointment was read as invalid and before book() writes.
        clinic.db().exec("UPDATE appointments SET ap_stat_id = 5 WHERE ap_id = ?", {old});
        dynamic_cast<appoint_special&>(screen).book();
      })
      .answer(MessageAnswer::Ok);
  EXPECT_FALSE(s.oSchedule->test_future(a.pro, kMonday, kMonday));
  EXPECT_TRUE(ui.all_used());
  EXPECT_TRUE(ui.messages().back().text.contains("changed at another workstation"));
  EXPECT_EQ(clinic.count("appointments", "ap_id = ? AND ap_stat_id = 5", {old}), 1);
  EXPECT_EQ(clinic.count("appointments"), 1);
}

// Skip-all with another row still to come leads to the report question, as in the test with three
// appointments. Here no row follows, so the only message is the first question.
TEST_F(RevalidationTest, SkipAllOnTheLastRowLeftAsksNothingMore) {
  const Ann a = ann(*this);
  appt(a.pro, at(kMonday, "09:00"), a.type, 0, a.patient);
  day_off(0, kMonday);
  ASSERT_TRUE(start_session(s));
  ScriptedUi ui;
  ui.answer(MessageAnswer::Yes).on_modal([](form_bare& screen) {
    dynamic_cast<appoint_special&>(screen).skip_all();
  });
  EXPECT_FALSE(s.oSchedule->test_future(a.pro, kMonday, kMonday));
  EXPECT_TRUE(ui.all_used());
  EXPECT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(clinic.count("appointments", "ap_stat_id = 0"), 1);  // skipping changes nothing
}

TEST_F(RevalidationTest, OpenBlocks) {
  const qint64 p = provider("Ann", 15, 1, 1);
  hours(p, kMon, "09:00", "10:00");
  appt(p, at(kMonday, "09:00"), type(p, 3));
  appt(p, at(kMonday, "09:15"), type(p, 1));
  const qint64 free_for_all = provider("Cy", 15, 1, 0, {{"no_limit", true}});
  hours(free_for_all, kMon, "09:00", "10:00");
  // The result is the room less the blocks used: 2 - 2 = 0 at 9:30, 2 - 1 = 1 at 9:45 and 2 - 0 =
  // 2 at 10:00. 9:50 lies between timeslots and gives the 2 of 10:00, not the 1 of 9:45. -1 is no
  // count: it stands for a day without hours, a provider without limit and an unknown provider
  // alike, so a caller must not read it as full.
  struct {
    qint64 pro;
    QDateTime when;
    int free;
  } const cases[] = {{p, at(kMonday, "09:30"), 0},
                     {p, at(kMonday, "09:45"), 1},
                     {p, at(kMonday, "10:00"), 2},
                     {p, at(kMonday, "09:50"), 2},
                     {p, at(kMonday.addDays(1), "09:00"), -1},
                     {free_for_all, at(kMonday, "09:00"), -1},
                     {99, at(kMonday, "09:00"), -1}};
  for (const auto& c : cases)
    EXPECT_EQ(s.oSchedule->get_open_blocks(c.when, c.pro, &work), c.free)
        << c.pro << " " << c.when.toString().toStdString();
  // Added after the table has run, so the same 10:00 that had 2 blocks free now gives -1.
  day_off(0, kMonday);
  EXPECT_EQ(s.oSchedule->get_open_blocks(at(kMonday, "10:00"), p, &work), -1);
}

}  // namespace
}  // namespace orx::test
