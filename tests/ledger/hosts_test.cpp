// The ledger on a daily-schedule screen, objects dropped on it, the command line's patient, and
// the stand-ins of the suite that the menus lean on.
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QScrollBar>

#include "ledger_fixture.h"

namespace orx::test {
namespace {

// A daily-schedule screen: its day page, schedule grid and work table, recording reloads.
class DailyHost : public QWidget, public ledger_host {
 public:
  // The object name is part of what is tested, since the ledger treats screens differently by
  // name. The table starts on record 2 so that a move to record 0 can be seen.
  DailyHost(const QString& name, const QDate& page) : page_(page) {
    setObjectName(name);
    resize(600, 400);
    grid = new QLineEdit(this);
    table =
        std::make_shared<WorkTable>("schedule", QList<Column>{{"ap_date", FieldType::DateTime}});
    for (int i = 0; i < 3; ++i) table->append();
    table->go_to(2);
  }
  qint64 patient_id() const override { return patient; }
  // The widget is its own host, so the screen and the ledger_host interface are one object.
  QWidget* host_screen() override { return this; }
  shortcut_menu& mSchedule() override { return menu_; }
  QDate pagedate() const override { return page_; }
  // Notes the day and leaves the table alone, so a change of record afterwards is the ledger's
  // doing.
  void loadschedule(const QDate& day) override { loaded << day; }
  QWidget* gschedule() override { return grid; }
  std::shared_ptr<WorkTable> schedule() override { return table; }

  qint64 patient = 0;
  QList<QDate> loaded;
  QWidget* grid;
  std::shared_ptr<WorkTable> table;

 private:
  QDate page_;
  shortcut_menu menu_;
};

using LedgerHosts = LedgerFixture;

TEST_F(LedgerHosts, DailyScheduleReloadsWhenTheRowIsOnItsPage) {
  const qint64 on_page = appt(day_at(1, 9), 0);
  const qint64 other_day = appt(day_at(2, 9), 0);
  // A reload needs both a daily screen, BASE or chas, and a row whose day is the page shown. The
  // last two cases each lack one of these.
  const struct {
    const char* name;
    qint64 ap_id;
    bool reloads;
  } cases[] = {{"BASE", on_page, true},
               {"chas", on_page, true},
               {"BASE", other_day, false},
               {"patient_appointments", on_page, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.ap_id);
    DailyHost daily(c.name, day_at(1, 0).date());
    daily.patient = patient;
    session.pPatient_id = patient;
    // The screen is the grid's parent and deletes it at the end of each pass.
    auto* grid = new appointment_ledger(session, daily, &daily);
    // The ledger must use the fixture's fixed time, or the rows would count as past or coming by
    // the real date.
    grid->set_clock([this] { return now; });
    grid->setGeometry(300, 10, 260, 300);
    daily.show();
    settle();
    ui.on_modal([](form_bare&) {});
    // The grid is passed along because this ledger is not on the fixture's own host screen.
    right_click(grid, row_of(c.ap_id, grid), "Info");
    EXPECT_EQ(daily.loaded, c.reloads ? QList<QDate>({day_at(1, 0).date()}) : QList<QDate>());
    // Record 0 after a reload, otherwise still the record 2 set in the constructor.
    EXPECT_EQ(daily.table->recno(), c.reloads ? 0 : 2);
  }
}

TEST_F(LedgerHosts, DroppedObjectsStayOnTheHostScreen) {
  appointment_ledger* grid = open_host();
  // The widths give the expected places. A drop at 200 less the offset 10 is 190. At 5 it would be
  // -5, so it becomes 20. At 550 it would be 540, and a note 100 wide would pass the edge at 560,
  // so it goes to 560 - 100 - 20 = 440.
  host->resize(560, 380);
  auto* note = new QLabel("note", host.get());
  note->resize(100, 40);
  host->XOffset = 10;
  host->YOffset = 5;
  // The cases are in the host's coordinates but place_dropped takes the ledger's, so the ledger's
  // corner is subtracted from each drop.
  const QPoint origin = grid->mapTo(host.get(), QPoint(0, 0));
  const struct {
    QPoint drop;  // in the host screen
    QPoint placed;
  } cases[] = {
      {{200, 150}, {190, 145}},
      {{5, 150}, {20, 145}},     // left of the screen: 20 from its edge
      {{550, 150}, {440, 145}},  // past its right: 20 inside it
  };
  for (const auto& c : cases) {
    grid->place_dropped(note, c.drop - origin);
    EXPECT_EQ(note->pos(), c.placed) << c.drop.x();
  }
}

// With more rows than fit, the scroll bar stands beside the columns, not over the last one, and
// End finds the last column in view.
TEST_F(LedgerHosts, EveryColumnShowsBesideTheScrollBar) {
  for (int d = 0; d < 40; ++d) appt(day_at(d, 9), 0);
  appointment_ledger* grid = open_host();
  ASSERT_TRUE(grid->verticalScrollBar()->isVisible());
  // The viewport leaves out the scroll bar, so it must be at least as wide as all columns
  // together.
  EXPECT_GE(grid->viewport()->width(), grid->horizontalHeader()->length());
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_End);
  EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << "End goes to the last column, in view";
}

TEST_F(LedgerHosts, RescheduleBooksTheNewTimeOnTheAppointmentScreen) {
  const qint64 a = appt(day_at(1, 9), 0);
  appointment_ledger* grid = open_host();
  // The handler plays the user: it enters day 3 at 10:30 and presses the Book button while the
  // screen is open.
  ui.on_modal([&](form_bare& s) {
    child<QDateTimeEdit>(s, "txtNewDate")->setDateTime(day_at(3, 10, 30));
    QTest::mouseClick(child<QPushButton>(s, "cmdBook"), Qt::LeftButton);
  });
  right_click(grid, row_of(a), "Reschedule");
  EXPECT_EQ(status(a), 6);
  // The new appointment is found as the one that is not the old. It takes over provider and type
  // and starts with status 0, while the old one is kept as rescheduled, status 6.
  auto t = clinic.db().select(
      "SELECT ap_date, pro_id, ap_type_id, ap_stat_id, entered_by FROM appointments "
      "WHERE ap_id <> ?",
      {a}, "cNew", "appointments");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->physical_count(), 1);
  EXPECT_EQ(to_datetime(t->value(0, 0)), day_at(3, 10, 30));
  EXPECT_EQ(to_int(t->value(0, 1)), pro);
  EXPECT_EQ(to_int(t->value(0, 2)), adjust);
  EXPECT_EQ(to_int(t->value(0, 3)), 0);
  EXPECT_EQ(to_int(t->value(0, 4)), user_id);
  EXPECT_EQ(grid->model()->rowCount(), 2);
}

TEST_F(LedgerHosts, RescheduleToATimeOutsideTheHoursBooksNothing) {
  const qint64 a = appt(day_at(1, 9), 0);
  appointment_ledger* grid = open_host();
  // Starts as true, so false at the end proves that the handler ran and that book refused.
  bool booked = true;
  ui.on_modal([&](form_bare& s) {
    child<QDateTimeEdit>(s, "txtNewDate")->setDateTime(day_at(3, 13));
    booked = dynamic_cast<appointments&>(s).book();
  });
  right_click(grid, row_of(a), "Reschedule");
  EXPECT_FALSE(booked);
  // The old appointment is not marked as rescheduled when no new one could be made.
  EXPECT_EQ(status(a), 0);
  EXPECT_EQ(clinic.count("appointments"), 1);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_TRUE(ui.messages()[0].text.startsWith("Provider not scheduled at"))
      << ui.messages()[0].text.toStdString();
}

TEST_F(LedgerHosts, NextVisitIsTheNextBookedAppointment) {
  // Just the fourth row qualifies as next. Day -1 and today at 14:00 are past, day 1 is cancelled,
  // day 2 is missed, and day 4 is booked but later than day 3.
  const struct {
    int status, days, hour;
  } rows[] = {{0, -1, 9}, {5, 1, 9}, {4, 2, 9}, {1, 3, 9}, {0, 4, 9}, {0, 0, 14}};
  for (const auto& r : rows) appt(day_at(r.days, r.hour), r.status);
  // An earlier booking of another patient, on day 2, which would win if the search were not
  // limited to the patient.
  appt(day_at(2, 10), 0, adjust, pro, clinic.patient("Jones", "Zoe"));
  ASSERT_TRUE(session.hooks->SetNextAppt(session.db, patient, now));
  EXPECT_EQ(next_visit(), day_at(3, 9));  // today's 14:00 is over at 15:00
  // The cancelled and missed rows stay, so the second call has rows to read but no booking, and
  // must clear the date it stored before.
  clinic.db().exec("DELETE FROM appointments WHERE patient_id = ? AND ap_stat_id < 2", {patient});
  ASSERT_TRUE(session.hooks->SetNextAppt(session.db, patient, now));
  EXPECT_FALSE(next_visit().isValid());
}

TEST_F(LedgerHosts, FindPatientButtonShowsTheChosenPatient) {
  const qint64 zoe = clinic.patient("Jones", "Zoe");
  appt(day_at(1, 9), 0, adjust, pro, zoe);
  appt(day_at(2, 9), 0, adjust, pro, zoe);
  appointment_ledger* grid = open_host();
  EXPECT_EQ(grid->model()->rowCount(), 0);
  // The search screen hands back the chosen patient's id as its return value.
  ui.on_modal([&](form_bare& s) { s.return_value = zoe; });
  QTest::mouseClick(child<QPushButton>(host, "cmdFind"), Qt::LeftButton);
  settle();
  EXPECT_EQ(ui.screens(), QStringList({"find_patient"}));
  // The choice must reach both the host and the session, and the ledger must reload to show the
  // two appointments.
  EXPECT_EQ(host->patient_id(), zoe);
  EXPECT_EQ(session.pPatient_id, zoe);
  EXPECT_EQ(grid->model()->rowCount(), 2);
  EXPECT_TRUE(child<QLabel>(host, "lblPatient")->text().startsWith("Zoe Jones"));
}

}  // namespace
}  // namespace orx::test
