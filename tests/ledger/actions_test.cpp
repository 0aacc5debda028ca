// Each menu item's rows in appointments, safetynet, treatment_plans, userlog and
// patients.next_visit, through right-clicks on the ledger of the host screen.
#include "ledger_fixture.h"

namespace orx::test {
namespace {

using LedgerActions = LedgerFixture;

// A keyboard user reaches the ledger with Tab, moves with the arrows and opens the row's menu
// with the Menu key or Shift+F10, as a right-click on its date would.
TEST_F(LedgerActions, TheKeyboardReachesTheLedgerAndItsMenus) {
  // The ledger lists by date, so this one is the top row and the next is below it; Home and Down
  // rely on that.
  const qint64 first = appt(day_at(2, 10), 1);
  const qint64 second = appt(day_at(4, 10), 1);
  appointment_ledger* grid = open_host();
  // Key presses follow the focus, and a focus widget exists only in an active window.
  QApplication::setActiveWindow(host.get());
  host->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
  ASSERT_TRUE(QApplication::focusWidget());
  // Four Tabs at most, so a ledger left out of the tab order fails the test and does not loop
  // forever.
  for (int i = 0; i < 4 && QApplication::focusWidget() != grid; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), grid) << "Tab never reaches the ledger";

  // The order matters: the case that really cancels comes last, because it changes the status the
  // earlier cases expect to be 1.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    qint64 ap_id;
    const char* choice;
    int status;  // afterwards; 1 when only the menu was looked at
  } cases[] = {
      {Qt::Key_Menu, {}, first, "", 1},
      {Qt::Key_F10, Qt::ShiftModifier, second, "", 1},
      {Qt::Key_Menu, {}, second, "Cancel", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
    // Each pass starts from the same place whatever the last menu did to the focus: Home goes to
    // the first row, and one Down to the second.
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Home);
    if (c.ap_id == second) QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(current_ap_id(), c.ap_id);
    // Cancel opens the recall manager as a modal screen; the empty handler answers it so that the
    // test can go on.
    ui.on_modal([](form_bare&) {});
    const MenuSeen seen =
        answer_menu([&] { QTest::keyClick(grid, c.key, c.mods); }, QString(c.choice));
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.items,
              QStringList({"Cancel", "Reschedule", "Delete", "Info", "Adjustment", "Exam"}));
    EXPECT_EQ(status(c.ap_id), c.status);
  }
  // No menu opened for the second row may have acted on the first.
  EXPECT_EQ(status(first), 1);
}

// Two appointments each have a confirmation entry, reason_id 4. Cancelling one must replace its
// confirmation with a recall entry, reason_id 3, and leave the other's alone.
TEST_F(LedgerActions, CancelAddsARecallEntryForTheConfirmation) {
  const qint64 a = appt(day_at(2, 10), 1);
  const qint64 later = appt(day_at(9, 11), 0);
  const qint64 confirm = clinic.insert(
      "safetynet", {{"patient_id", patient}, {"ap_id", a}, {"reason_id", 4}, {"pro_id", pro}});
  const qint64 other = clinic.insert(
      "safetynet", {{"patient_id", patient}, {"ap_id", later}, {"reason_id", 4}, {"pro_id", pro}});
  appointment_ledger* grid = open_host();
  qint64 managed = 0;
  // The id is read while the screen is open and compared below with the stored row, which shows
  // that the manager was opened on the new entry. The cast to a reference throws if some other
  // screen appears.
  ui.on_modal([&](form_bare& s) { managed = dynamic_cast<safetymgr&>(s).net_id(); });
  right_click(grid, row_of(a), "Cancel");

  EXPECT_EQ(status(a), 5);
  EXPECT_EQ(clinic.count("safetynet", "net_id = ?", {confirm}), 0);
  EXPECT_EQ(clinic.count("safetynet", "net_id = ?", {other}), 1);
  auto t = clinic.db().select(
      "SELECT net_id, patient_id, net_date, ap_id, pro_id, last_visit, last_contact, "
      "next_contact, entered_by, entered_date FROM safetynet WHERE reason_id = 3",
      {}, "cNet", "safetynet");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->physical_count(), 1);
  EXPECT_EQ(managed, to_int(t->value(0, 0)));
  EXPECT_EQ(to_int(t->value(0, 1)), patient);
  EXPECT_EQ(to_date(t->value(0, 2)), now.date());
  EXPECT_EQ(to_int(t->value(0, 3)), a);
  EXPECT_EQ(to_int(t->value(0, 4)), pro);
  EXPECT_EQ(to_date(t->value(0, 5)), QDate(2026, 3, 2));
  // Nobody has been called yet, so both contact dates must stay empty.
  EXPECT_FALSE(to_date(t->value(0, 6)).isValid());
  EXPECT_FALSE(to_date(t->value(0, 7)).isValid());
  EXPECT_EQ(to_int(t->value(0, 8)), user_id);
  EXPECT_EQ(to_datetime(t->value(0, 9)), now);
  // Both numbers rise by one from the 0 and 2 that the patient starts with.
  EXPECT_EQ(missed(), QList<qint64>({1, 3}));  // an adjustment counts as a visit
  EXPECT_EQ(log_rows(),
            QList<LogRow>({logged("Chg", "Appointment", QString::number(adjust), "CANCELLED", a)}));
  // The cancelled appointment no longer counts as booked, so the next visit moves from day 2 to
  // the one on day 9.
  EXPECT_EQ(next_visit(), day_at(9, 11));
  EXPECT_EQ(ui.screens(), QStringList({"safetymgr"}));
}

// Two separate reasons not to count a missed visit: the first appointment is an exam with tracking
// on, the second an adjustment with tracking off.
TEST_F(LedgerActions, CancelOfANonVisitOrWithoutTrackingCountsNothing) {
  const qint64 a = appt(day_at(2, 10), 0, exam);
  const qint64 b = appt(day_at(3, 10), 0, adjust);
  session.oUser.log_appts = false;
  appointment_ledger* grid = open_host();
  ui.on_modal([](form_bare&) {});
  right_click(grid, row_of(a), "Cancel");
  // Switched off after the first Cancel, so that one is left uncounted because of its type alone.
  session.oGlobal->track_missed = false;
  ui.on_modal([](form_bare&) {});
  right_click(grid, row_of(b), "Cancel");
  EXPECT_EQ(status(a), 5);
  EXPECT_EQ(status(b), 5);
  EXPECT_EQ(missed(), QList<qint64>({0, 2}));
  EXPECT_TRUE(log_rows().isEmpty());
  // Both appointments are cancelled, so there is no booking left to be the next visit.
  EXPECT_FALSE(next_visit().isValid());
}

TEST_F(LedgerActions, BookingDeleteRemovesTheRowAndItsConfirmation) {
  const qint64 a = appt(day_at(1, 10), 0);
  const qint64 b = appt(day_at(4, 10), 0);
  clinic.insert("safetynet", {{"patient_id", patient}, {"ap_id", a}, {"reason_id", 4}});
  const qint64 cancelled =
      clinic.insert("safetynet", {{"patient_id", patient}, {"ap_id", a}, {"reason_id", 3}});
  appointment_ledger* grid = open_host();
  right_click(grid, row_of(a), "Delete");
  EXPECT_EQ(clinic.count("appointments", "ap_id = ?", {a}), 0);
  // One entry remains for the deleted appointment, and the next line shows that it is the recall
  // entry and not the confirmation.
  EXPECT_EQ(clinic.count("safetynet", "ap_id = ?", {a}), 1);
  EXPECT_EQ(clinic.count("safetynet", "net_id = ?", {cancelled}), 1);
  EXPECT_EQ(log_rows(),
            QList<LogRow>({logged("Del", "Appointment", QString::number(adjust), "Delete", a)}));
  EXPECT_EQ(next_visit(), day_at(4, 10));
  EXPECT_EQ(grid->model()->rowCount(), 1);
  EXPECT_EQ(current_ap_id(), b);
}

TEST_F(LedgerActions, RowPositionAfterDeletes) {
  // The two menus leave the cursor differently. After a booking delete it goes one row up but not
  // above the first: 2 gives 1, 1 gives 0, 0 stays 0. After a status delete it keeps its index
  // unless that is past the end: 1 of 4 stays 1, 2 of 3 gives 1.
  const struct {
    int rows;
    int deleted;  // 0-based
    bool booking;
    int expected;
  } cases[] = {
      {3, 0, true, 0},                     // the first row stays the first
      {3, 2, true, 1},                     // the third goes to the second
      {3, 1, true, 0},  {3, 2, false, 1},  // the last row from the status menu: the new last row
      {3, 0, false, 0}, {4, 1, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.rows << " rows, delete " << c.deleted << (c.booking ? " booked" : " missed"));
    clinic.db().exec("DELETE FROM appointments");
    QList<qint64> ids;
    // Bookings get status 0 on coming days, the others status 4 on days -10, -9 and so on; the
    // status and day decide which menu opens. The dates rise with i, so row i is the appointment
    // made in pass i.
    for (int i = 0; i < c.rows; ++i)
      ids << appt(day_at(c.booking ? i + 1 : i - 10, 9), c.booking ? 0 : 4);
    appointment_ledger* grid = open_host();
    right_click(grid, c.deleted, "Delete");
    ASSERT_EQ(grid->model()->rowCount(), c.rows - 1);
    EXPECT_EQ(grid->currentIndex().row(), c.expected);
  }
}

TEST_F(LedgerActions, StatusMenu) {
  // Status and days describe the appointment before the click, and to is its status afterwards.
  // With today at 10 March 2026, day -1 at nine is 20260309090000 and day 7 is 20260317090000.
  const struct {
    int status, days;
    const char* item;
    int to;
    // Adjusted and Entered log the appointment's time as the old value, Missed and Cancelled log
    // its type, and Rescheduled logs nothing.
    const char *field, *old_val, *new_val;  // no field: nothing logged
    bool counts_missed;
  } cases[] = {
      {0, -1, "Adjusted", 3, "Appointments", "20260309090000", "ADJUSTED", false},
      {5, -2, "Adjusted", 3, "Appointments", "20260308090000", "ADJUSTED", false},
      {5, 7, "Entered", 0, "Appointments", "20260317090000", "ENTERED", false},
      {1, -1, "Missed", 4, "Appointment", "type", "MISSED", true},
      {6, 3, "Cancelled", 5, "Appointment", "type", "CANCELLED", true},
      {4, -1, "Rescheduled", 6, nullptr, nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    // All cases share one database, so rows, log entries and counts left by the case before would
    // spoil the exact comparisons below.
    clinic.db().exec("DELETE FROM appointments");
    clinic.db().exec("DELETE FROM userlog");
    clinic.db().exec("UPDATE treatment_plans SET missed_adj = 0");
    const qint64 a = appt(day_at(c.days, 9), c.status);
    appointment_ledger* grid = open_host();
    const MenuSeen seen = right_click(grid, row_of(a), c.item);
    ASSERT_TRUE(seen.items.contains(c.item)) << seen.items.join(", ").toStdString();
    EXPECT_EQ(status(a), c.to);
    EXPECT_EQ(missed(), c.counts_missed ? QList<qint64>({1, 1}) : QList<qint64>({0, 0}));
    QList<LogRow> expected;
    if (c.field) {
      // The word "type" in the table is replaced by the number of the adjustment type, which is
      // not a constant the table could hold.
      const QString old_val = QString(c.old_val) == "type" ? QString::number(adjust) : c.old_val;
      expected << logged("Chg", c.field, old_val, c.new_val, a);
    }
    EXPECT_EQ(log_rows(), expected);
    // A next visit needs a booked status, below 2, and a day not yet past. Entered on day 7 is the
    // one case here with both; the rest expect an empty date.
    EXPECT_EQ(next_visit(), c.to < 2 && c.days >= 0 ? day_at(c.days, 9) : QDateTime());
    // Unlike Cancel on the booking menu, Cancelled on this menu adds no recall entry.
    EXPECT_EQ(clinic.count("safetynet"), 0);
  }
}

// Whatever the status menu ends with, the patient's next visit is set from the bookings.
TEST_F(LedgerActions, StatusMenuSetsTheNextVisitWhateverWasChosen) {
  const qint64 missed_one = appt(day_at(-1, 9), 4);
  appt(day_at(4, 11), 0);
  appointment_ledger* grid = open_host();
  // One handler is enough for two passes: the empty choice opens no screen, Info opens one.
  ui.on_modal([](form_bare&) {});
  for (const char* item : {"", "Info"}) {
    SCOPED_TRACE(item);
    // A stale date is stored before each pass, so the right value afterwards can only have been
    // written by this menu.
    clinic.db().exec("UPDATE patients SET next_visit = ? WHERE patient_id = ?",
                     {day_at(-30, 8), patient});
    const MenuSeen seen = right_click(grid, row_of(missed_one), item);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(status(missed_one), 4);
    EXPECT_EQ(next_visit(), day_at(4, 11));
  }
}

TEST_F(LedgerActions, StatusDeleteIsLoggedEvenWithAppointmentLoggingOff) {
  // Turns off the logging that other actions obey; the entry for this delete must be written all
  // the same.
  session.oUser.log_appts = false;
  const qint64 a = appt(day_at(-3, 9), 4, exam);
  appointment_ledger* grid = open_host();
  right_click(grid, row_of(a), "Delete");
  EXPECT_EQ(clinic.count("appointments", "ap_id = ?", {a}), 0);
  // This menu logs the word "Deleted", while the booking menu logs "Delete".
  EXPECT_EQ(log_rows(),
            QList<LogRow>({logged("Del", "Appointment", QString::number(exam), "Deleted", a)}));
}

TEST_F(LedgerActions, InfoAndRescheduleOpenTheirScreensOnTheAppointment) {
  const qint64 booked = appt(day_at(1, 9), 0);
  const qint64 done = appt(day_at(-1, 9), 3);
  const qint64 missed_one = appt(day_at(-2, 9), 4);
  appointment_ledger* grid = open_host();
  QList<qint64> opened;
  auto details = [&](form_bare& s) { opened << dynamic_cast<appt_details&>(s).ap_id(); };
  // The handlers stand in the order of the clicks below: three detail screens, then the
  // appointment screen. A screen out of turn would make the cast in its handler throw.
  ui.on_modal(details).on_modal(details).on_modal(details);
  ui.on_modal([&](form_bare& s) { opened << dynamic_cast<appointments&>(s).ap_id(); });
  right_click(grid, row_of(booked), "Info");
  right_click(grid, row_of(done), "Info");
  right_click(grid, row_of(missed_one), "Info");
  right_click(grid, row_of(booked), "Reschedule");
  EXPECT_EQ(ui.screens(),
            QStringList({"appt_details", "appt_details", "appt_details", "oAppointments"}));
  EXPECT_EQ(opened, QList<qint64>({booked, done, missed_one, booked}));
  EXPECT_TRUE(log_rows().isEmpty());
  // Opening the appointment screen without booking a new time must leave the old appointment as it
  // was.
  EXPECT_EQ(status(booked), 0);
}

TEST_F(LedgerActions, HostLedgersAreHeldOffWhileTheBookingMenuWorks) {
  const qint64 a = appt(day_at(1, 9), 0);
  appointment_ledger* grid = open_host();
  bool held = false;
  // Read from inside the modal screen, the one moment when the flag should be set; after the menu
  // it must be clear again.
  ui.on_modal([&](form_bare&) { held = host->noref_ledgers; });
  right_click(grid, row_of(a), "Info");
  EXPECT_TRUE(held);
  EXPECT_FALSE(host->noref_ledgers);
}

// The suite's main schedule screen, recording what the ledger asks of it.
class RecordingChas : public ChasScreen {
 public:
  explicit RecordingChas(QStringList& calls) : calls_(calls) {}
  QTimer* timerRfid() override { return nullptr; }
  QTimer* timeRefresh() override { return nullptr; }
  QTimer* timerMsgs() override { return nullptr; }
  void shutdown() override {}
  void log_out() override {}
  void refresh_appointledger() override { calls_ << "refresh_appointledger"; }
  void set_focus() override { calls_ << "set_focus"; }

 private:
  // The list belongs to the test, so this object must be gone before the list is.
  QStringList& calls_;
};

TEST_F(LedgerActions, MainScheduleScreenIsRefreshedAfterEachMenu) {
  const qint64 a = appt(day_at(-1, 9), 4);
  QStringList calls;
  session.oChas = std::make_unique<RecordingChas>(calls);
  appointment_ledger* grid = open_host();
  right_click(grid, row_of(a), "Rescheduled");
  EXPECT_EQ(calls, QStringList({"refresh_appointledger", "set_focus"}));
  right_click(grid, row_of(a), {});
  // A menu closed without a choice makes the same two calls again, so two become four.
  EXPECT_EQ(calls.size(), 4);
  // The session belongs to the fixture and outlives the list, so the recorder that refers to the
  // list is dropped here.
  session.oChas.reset();
}

}  // namespace
}  // namespace orx::test
