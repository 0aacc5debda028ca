// Which menu a right-click opens, by the row's status and date, and who gets none.
#include "core/dates.h"
#include "ledger_fixture.h"

namespace orx::test {
namespace {

// The first four items are fixed; the last two are the types the fixture's provider offers, in
// their display order.
const QStringList kBooking = {"Cancel", "Reschedule", "Delete", "Info", "Adjustment", "Exam"};
const QStringList kStatusPast = {"Adjusted",    "Missed", "Cancelled",
                                 "Rescheduled", "Delete", "Info"};
const QStringList kStatusFuture = {"Entered",     "Missed", "Cancelled",
                                   "Rescheduled", "Delete", "Info"};

using LedgerMenus = LedgerFixture;

// The past and future menus part by day and not by hour: status 5 today at 9:00 is six hours gone
// at 15:00 and still gets kStatusFuture. Statuses 2 and 3 get Info alone, and for status 2 the
// cases show this on both sides of today.
TEST_F(LedgerMenus, ByStatusAndDate) {
  const struct {
    int status, days, hour;
    QStringList menu;
  } cases[] = {
      // Today at 8:00, seen at 15:00: still the booking menu.
      {0, 0, 8, kBooking},       {1, 5, 10, kBooking},     {0, -1, 16, kStatusPast},
      {1, -20, 9, kStatusPast},  {2, 3, 9, {"Info"}},      {2, -3, 9, {"Info"}},
      {3, -2, 9, {"Info"}},      {4, -4, 9, kStatusPast},  {5, 0, 9, kStatusFuture},
      {6, 7, 11, kStatusFuture}, {5, -9, 11, kStatusPast},
  };
  QList<qint64> ids;
  for (const auto& c : cases) ids << appt(day_at(c.days, c.hour), c.status);
  appointment_ledger* grid = open_host();
  for (int i = 0; i < int(std::size(cases)); ++i) {
    SCOPED_TRACE(testing::Message() << "status " << cases[i].status << ", day " << cases[i].days);
    // The ledger may list the rows in another order than the cases, so the row is looked up by id.
    // The empty choice closes the menu without carrying anything out, which leaves the later cases
    // untouched.
    const MenuSeen seen = right_click(grid, row_of(ids[i]), {});
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.items, cases[i].menu);
  }
  EXPECT_EQ(ui.unexpected(), 0);
}

TEST_F(LedgerMenus, TypesOfferedByTheProviderUpToTheDropdownLimit) {
  // sysinfo allows 4 types in the menu itself.
  const qint64 many = clinic.provider("Lee Park", {{"pro_initial", "LP"}});
  // Four types against a limit of 4 already give the single entry "Change appointment type"; the
  // provider with three gets them by name.
  for (int n = 1; n <= 4; ++n)
    offer(many, type(QString("Type %1").arg(n), "3", visit_service, n), 1);
  const qint64 three = clinic.provider("Ray Ito", {{"pro_initial", "RI"}});
  offer(three, type("Zeta", "4", visit_service, 1), 1);
  offer(three, type("Alpha", "5", visit_service, 1), 1);  // same order: by description
  offer(three, type("First", "6", visit_service, 0), 1);
  // This type is inactive itself, while the next one is active but its offer is not. Both have
  // order 0, so either would stand near the top of the list if it were let through.
  offer(three, type("Retired", "7", visit_service, 0, true), 1);
  offer(three, type("Not offered now", "8", visit_service, 0), 1, false);
  const qint64 none = clinic.provider("Sam Roy", {{"pro_initial", "SR"}});
  offer(none, type("Old", "9", visit_service, 0), 1, false);
  // All three appointments have the type adjust, which none of these providers offers: the menu
  // follows the provider and not the type already booked.
  const qint64 a_many = appt(day_at(1, 9), 0, adjust, many);
  const qint64 a_three = appt(day_at(2, 9), 0, adjust, three);
  const qint64 a_none = appt(day_at(3, 9), 0, adjust, none);
  appointment_ledger* grid = open_host();
  EXPECT_EQ(right_click(grid, row_of(a_many), {}).items,
            QStringList({"Cancel", "Reschedule", "Delete", "Info", "Change appointment type"}));
  EXPECT_EQ(right_click(grid, row_of(a_three), {}).items,
            QStringList({"Cancel", "Reschedule", "Delete", "Info", "First", "Alpha", "Zeta"}));
  EXPECT_EQ(right_click(grid, row_of(a_none), {}).items,
            QStringList({"Cancel", "Reschedule", "Delete", "Info"}));
}

TEST_F(LedgerMenus, NoneForAUserWhoMayNotChange) {
  const qint64 booked = appt(day_at(1, 9), 0);
  const qint64 done = appt(day_at(-1, 9), 3);
  // Together the two rows cover a booking menu and an Info-only menu, so a user without the right
  // must lose even Info.
  const struct {
    bool read_only, can_schedule;
  } users[] = {{true, true}, {false, false}, {true, false}};
  appointment_ledger* grid = open_host();
  for (const auto& u : users) {
    // The rights change while the ledger is already open, so they have to be looked at when the
    // click comes. The first user shows that read_only wins over can_schedule.
    session.oUser.read_only = u.read_only;
    session.oUser.can_schedule = u.can_schedule;
    // Should a menu open after all, the keys would choose Info, and the check on screens below
    // would see a screen it brought up.
    for (qint64 id : {booked, done}) EXPECT_FALSE(right_click(grid, row_of(id), "Info").shown);
  }
  EXPECT_TRUE(ui.screens().isEmpty());
  EXPECT_EQ(status(booked), 0);
}

TEST_F(LedgerMenus, OnlyTheDateColumnOpensAMenu) {
  const qint64 booked = appt(day_at(1, 9), 0);
  appointment_ledger* grid = open_host();
  for (int column = 1; column < 4; ++column)
    EXPECT_FALSE(right_click(grid, row_of(booked), {}, column).shown) << column;
  // The same row does open a menu from column 0, so the misses above come from the column and not
  // from the row.
  EXPECT_TRUE(right_click(grid, row_of(booked), {}, 0).shown);
}

TEST_F(LedgerMenus, ClicksInTheDateColumnGoToTheHost) {
  appt(day_at(1, 9), 0);
  const qint64 second = appt(day_at(2, 9), 0);
  appointment_ledger* grid = open_host();
  QList<int> clicked;
  QObject::connect(grid, &appointment_ledger::date_clicked, [&](int row) { clicked << row; });
  // Column 0 comes last: the first three clicks must not emit the signal, so four clicks leave
  // exactly one entry in clicked.
  for (int column : {1, 2, 3, 0}) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->model()->index(row_of(second), column)).center());
    settle();
  }
  EXPECT_EQ(clicked, QList<int>({row_of(second)}));
  EXPECT_EQ(current_ap_id(), second);
  EXPECT_TRUE(ui.screens().isEmpty());
}

TEST_F(LedgerMenus, ColumnsShowTheView) {
  // Exam is used because its code, 22, differs from that of the default type, 11. The date is two
  // days after the fixed Tuesday, hence "Thu".
  const qint64 a = appt(wall_time(QDate(2026, 3, 12), QTime(9, 30)), 0, exam);
  appointment_ledger* grid = open_host();
  const int r = row_of(a);
  QStringList shown;
  QStringList headers;
  for (int c = 0; c < 4; ++c) {
    shown << grid->model()->index(r, c).data().toString();
    headers << grid->model()->headerData(c, Qt::Horizontal).toString();
  }
  EXPECT_EQ(headers, QStringList({"Date", "Time", "Pro", "Cd"}));
  EXPECT_EQ(shown, QStringList({"Thu 03/12/26", "9:30 AM", "DM", "22"}));
}

TEST_F(LedgerMenus, RowColoursFollowDateAndStatus) {
  // Every column of a row has the row's colour, and the colours tell the cases apart.
  const QList<qint64> ids = {appt(day_at(-1, 9), 0), appt(day_at(0, 9), 0),  appt(day_at(1, 9), 0),
                             appt(day_at(1, 10), 1), appt(day_at(-2, 9), 3), appt(day_at(-3, 9), 4),
                             appt(day_at(2, 9), 5),  appt(day_at(3, 9), 6)};
  appointment_ledger* grid = open_host();
  QSet<QRgb> colours;
  for (qint64 id : ids) {
    const int r = row_of(id);
    const QColor first = grid->model()->index(r, 0).data(Qt::BackgroundRole).value<QColor>();
    for (int c = 1; c < 4; ++c)
      EXPECT_EQ(grid->model()->index(r, c).data(Qt::BackgroundRole).value<QColor>(), first);
    colours.insert(first.rgb());
  }
  // A set keeps equal colours once, so two cases sharing a colour would leave seven entries for
  // eight appointments.
  EXPECT_EQ(colours.size(), ids.size());
}

TEST_F(LedgerMenus, DateHeaderOpensTheCalendarOfThePatient) {
  appt(day_at(1, 9), 0);
  appointment_ledger* grid = open_host();
  qint64 shown_patient = -1;
  // Registered before the click, since the handler is called for the modal screen that the click
  // brings up. The cast to a reference throws if that is some other screen, and -1 remains if the
  // handler never runs.
  ui.on_modal([&](form_bare& screen) {
    shown_patient = dynamic_cast<appoint_calendar&>(screen).patient_id();
  });
  QHeaderView* h = grid->horizontalHeader();
  // Five pixels past the section's left edge is inside it and still clear of the middle. Time is
  // clicked first, so that the one screen recorded at the end can only come from the Date header.
  QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
  settle();
  EXPECT_TRUE(ui.screens().isEmpty());  // the Time header does nothing
  QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(h->sectionViewportPosition(0) + 5, h->height() / 2));
  settle();
  EXPECT_EQ(ui.screens(), QStringList({"appoint_calendar"}));
  EXPECT_EQ(shown_patient, patient);
}

}  // namespace
}  // namespace orx::test
