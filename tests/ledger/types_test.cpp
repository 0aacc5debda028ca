// A type change from the menu's list and through find_appttype, checked for room first.
#include "ledger_fixture.h"

namespace orx::test {
namespace {

using LedgerTypes = LedgerFixture;

// Checks that changing an appointment's type from the ledger's context menu either stores the new
// type with its audit fields and a log row, or leaves the row as it was. The tests book with appt,
// open the grid with open_host, pick an entry with right_click and then read the database, the log
// and the ui messages. With few types on offer the menu lists them itself; with more, "Change
// appointment type" opens find_appttype, which the test answers through ui.on_modal, set up before
// the click.
TEST_F(LedgerTypes, ATypeThatFitsIsStoredAndLogged) {
  const qint64 a = appt(day_at(1, 9), 1, adjust);
  appointment_ledger* grid = open_host();
  right_click(grid, row_of(a), "Exam");
  EXPECT_EQ(to_int(field("appointments", "ap_type_id", "ap_id", a)), exam);
  EXPECT_EQ(to_int(field("appointments", "modified_by", "ap_id", a)), user_id);
  EXPECT_EQ(to_datetime(field("appointments", "modified_date", "ap_id", a)), now);
  EXPECT_EQ(status(a), 1);  // a change of type keeps the status
  EXPECT_EQ(log_rows(), QList<LogRow>({logged("Chg", "Appointment", QString::number(adjust),
                                              QString::number(exam), a)}));
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(grid->model()->index(row_of(a), 3).data().toString(), "22");
}

TEST_F(LedgerTypes, ATypeThatDoesNotFitShowsTheAnswerAndKeepsTheType) {
  // Exam takes two blocks; 9:15 is taken, so it cannot start at 9:00.
  const qint64 a = appt(day_at(1, 9), 0, adjust);
  appt(day_at(1, 9, 15), 0, adjust, pro, clinic.patient("Jones", "Zoe"));
  appointment_ledger* grid = open_host();
  right_click(grid, row_of(a), "Exam");
  EXPECT_EQ(to_int(field("appointments", "ap_type_id", "ap_id", a)), adjust);
  // The row was booked without a modified_date, so a null here shows that the refused change did
  // not touch the audit fields either.
  EXPECT_TRUE(field("appointments", "modified_date", "ap_id", a).isNull());
  EXPECT_TRUE(log_rows().isEmpty());
  // The count is asserted because the checks below index the first message.
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].title, "Orvex - Appointments");
  EXPECT_EQ(ui.messages()[0].kind, MessageKind::Warning);
  EXPECT_TRUE(
      ui.messages()[0].text.startsWith("Not enough available times to book this appointment at"))
      << ui.messages()[0].text.toStdString();
}

TEST_F(LedgerTypes, ManyTypesAreChosenOnTheTypeScreen) {
  // Three extra types on top of Adjustment and Exam make five, enough to move the choice from the
  // menu to the type screen.
  for (int n = 1; n <= 3; ++n)
    offer(pro, type(QString("Extra %1").arg(n), "3", visit_service, 5), 1);
  const qint64 a = appt(day_at(1, 10), 0, adjust);
  appointment_ledger* grid = open_host();
  qint64 asked_for = 0;
  ui.on_modal([&](form_bare& s) {
    auto& finder = dynamic_cast<find_appttype&>(s);
    asked_for = finder.pro_id();
    // A return_value of 0 means no choice, so the type must stay as booked.
    finder.return_value = 0;  // the user chose nothing
  });
  right_click(grid, row_of(a), "Change appointment type");
  EXPECT_EQ(asked_for, pro);
  EXPECT_EQ(to_int(field("appointments", "ap_type_id", "ap_id", a)), adjust);

  ui.on_modal([&](form_bare& s) {
    auto* list = child<QListWidget>(s, "lstTypes");
    QStringList offered;
    for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
    EXPECT_EQ(offered, QStringList({"Adjustment", "Exam", "Extra 1", "Extra 2", "Extra 3"}));
    // Rows count from 0, so row 1 of the five names above is "Exam".
    list->setCurrentRow(1);
    QTest::mouseClick(child<QPushButton>(s, "cmdChoose"), Qt::LeftButton);
  });
  right_click(grid, row_of(a), "Change appointment type");
  EXPECT_EQ(to_int(field("appointments", "ap_type_id", "ap_id", a)), exam);
  // One row for two visits: the visit that ended without a choice logged nothing.
  EXPECT_EQ(log_rows().size(), 1);
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(LedgerTypes, DecliningToBookPastTheHoursIsToldOnlyFromTheList) {
  // Exam at 12:00, the last timeslot, would run past the hours: the check asks, and nobody
  // says yes.
  const struct {
    bool searched;
    bool told;
  } cases[] = {{false, true}, {true, false}};
  // The list case has to run first, because the extra types offered for the type screen are not
  // removed between passes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.searched ? "type screen" : "list");
    clinic.db().exec("DELETE FROM appointments");
    if (c.searched)
      for (int n = 1; n <= 3; ++n)
        offer(pro, type(QString("Extra %1").arg(n), "3", visit_service, 5), 1);
    const qint64 a = appt(day_at(1, 12), 0, adjust);
    appointment_ledger* grid = open_host();
    // Messages pile up over both passes, so each pass counts from here.
    const std::size_t before = ui.messages().size();
    if (c.searched) ui.on_modal([&](form_bare& s) { s.return_value = exam; });
    right_click(grid, row_of(a), c.searched ? "Change appointment type" : "Exam");
    EXPECT_EQ(to_int(field("appointments", "ap_type_id", "ap_id", a)), adjust);
    ASSERT_EQ(ui.messages().size(), before + (c.told ? 1 : 0));
    if (c.told) {
      EXPECT_EQ(ui.messages().back().text, "Appointment not booked");
    }
  }
}

}  // namespace
}  // namespace orx::test
