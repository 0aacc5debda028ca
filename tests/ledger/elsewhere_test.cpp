// Another workstation changes or removes the appointment after the ledger read it: the ledger's
// action changes nothing, says so where the user needs to know, and shows the row as it is now.
#include "ledger_fixture.h"

namespace orx::test {
namespace {

using LedgerElsewhere = LedgerFixture;

TEST_F(LedgerElsewhere, ActionsOnAnAppointmentChangedAtAnotherWorkstation) {
  const struct {
    const char* change;  // what the other workstation does
    const char* item;
    const char* message;  // the start of what the user is told; none: nothing
    MessageKind kind;
  } cases[] = {
      {"UPDATE appointments SET ap_stat_id = 1 WHERE ap_id = ?", "Cancel",
       "The appointment was changed at another workstation.", MessageKind::Information},
      {"UPDATE appointments SET ap_type_id = 99 WHERE ap_id = ?", "Delete",
       "The appointment was changed at another workstation.", MessageKind::Information},
      {"UPDATE appointments SET ap_stat_id = 5 WHERE ap_id = ?", "Exam",
       "The appointment was changed at another workstation.", MessageKind::Information},
      // Moved to another time: cancelling or deleting it would hit the wrong visit.
      {"UPDATE appointments SET ap_date = '2030-01-07 11:00:00' WHERE ap_id = ?", "Cancel",
       "The appointment was changed at another workstation.", MessageKind::Information},
      {"UPDATE appointments SET ap_date = '2030-01-07 11:00:00' WHERE ap_id = ?", "Delete",
       "The appointment was changed at another workstation.", MessageKind::Information},
      {"DELETE FROM appointments WHERE ap_id = ?", "Cancel", "Appointment record not found",
       MessageKind::Error},
      {"DELETE FROM appointments WHERE ap_id = ?", "Exam", "Cannot find appointment record",
       MessageKind::Error},
      {"DELETE FROM appointments WHERE ap_id = ?", "Delete", nullptr, MessageKind::Error},
  };
  Database other;
  ASSERT_TRUE(other.open_like(clinic.db()));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.change << " / " << c.item);
    clinic.db().exec("DELETE FROM appointments");
    clinic.db().exec("DELETE FROM safetynet");
    const qint64 a = appt(day_at(2, 10), 0);
    clinic.insert("safetynet", {{"patient_id", patient}, {"ap_id", a}, {"reason_id", 4}});
    appointment_ledger* grid = open_host();
    const int row = row_of(a);
    ASSERT_GE(other.exec(c.change, {a}), 1) << other.last_error().toStdString();
    const std::size_t told = ui.messages().size();
    right_click(grid, row, c.item);
    const auto after =
        clinic.db().select("SELECT ap_stat_id, ap_type_id FROM appointments WHERE ap_id = ?", {a},
                           "cAfter", "appointments");
    const auto stored_elsewhere =
        other.select("SELECT ap_stat_id, ap_type_id FROM appointments WHERE ap_id = ?", {a},
                     "cOther", "appointments");
    ASSERT_TRUE(after && stored_elsewhere);
    ASSERT_EQ(after->physical_count(), stored_elsewhere->physical_count());
    if (after->physical_count() == 1) {
      EXPECT_EQ(after->value(0, 0), stored_elsewhere->value(0, 0));
      EXPECT_EQ(after->value(0, 1), stored_elsewhere->value(0, 1));
      // The ledger shows the row as stored now.
      EXPECT_EQ(to_int(grid->appointments_table()->value(grid->work_model()->table_row(row),
                                                         "ap_stat_id")),
                to_int(after->value(0, 0)));
    } else {
      EXPECT_EQ(grid->model()->rowCount(), 0);
    }
    EXPECT_EQ(clinic.count("safetynet", "reason_id = 4"), 1);
    EXPECT_EQ(clinic.count("safetynet", "reason_id = 3"), 0);
    EXPECT_TRUE(log_rows().isEmpty());
    if (!c.message) {
      EXPECT_EQ(ui.messages().size(), told);
      continue;
    }
    ASSERT_EQ(ui.messages().size(), told + 1);
    const Message& m = ui.messages().back();
    EXPECT_TRUE(m.text.startsWith(c.message)) << m.text.toStdString();
    EXPECT_EQ(m.kind, c.kind);
    if (c.kind == MessageKind::Error) {
      EXPECT_TRUE(m.title.isEmpty());  // the default title
    }
  }
  EXPECT_TRUE(ui.screens().isEmpty());
}

TEST_F(LedgerElsewhere, AFailedWriteLeavesNothingHalfDone) {
  // The change log refuses the row: everything written before it goes back.
  ASSERT_TRUE(clinic.refuse_inserts("userlog", "disk full"));
  const qint64 a = appt(day_at(2, 10), 0);
  clinic.insert("safetynet", {{"patient_id", patient}, {"ap_id", a}, {"reason_id", 4}});
  appointment_ledger* grid = open_host();
  for (const char* item : {"Cancel", "Delete", "Exam"}) {
    SCOPED_TRACE(item);
    const std::size_t told = ui.messages().size();
    right_click(grid, row_of(a), item);
    EXPECT_EQ(status(a), 0);
    EXPECT_EQ(to_int(field("appointments", "ap_type_id", "ap_id", a)), adjust);
    EXPECT_EQ(clinic.count("safetynet"), 1);
    EXPECT_EQ(clinic.count("safetynet", "reason_id = 4"), 1);
    EXPECT_EQ(missed(), QList<qint64>({0, 2}));
    EXPECT_FALSE(next_visit().isValid());
    ASSERT_EQ(ui.messages().size(), told + 1);
    EXPECT_EQ(ui.messages().back().kind, MessageKind::Error);
    EXPECT_TRUE(ui.messages().back().text.contains("disk full"))
        << ui.messages().back().text.toStdString();
  }
  EXPECT_TRUE(ui.screens().isEmpty());  // no recall manager on an entry that was not kept
}

}  // namespace
}  // namespace orx::test
