/*
 * Builds a new clinic in a test database for a test, drives the real grid with mouse and key
 * events, and reads the outcome back from the tables. SetUp inserts the clinic's rows, starts the
 * session and then sets the user's rights; a test adds appointments with appt() and calls
 * open_host(), which the helpers that look at the grid depend on. Answers to a menu are queued
 * before the click that opens it. status(), missed(), next_visit() and log_rows() query the
 * database and not the screen, so they tell what was stored.
 */
#pragma once
// A clinic with one provider, two offered types and a patient with two treatment plans, a
// logged-in user who may schedule, and the host screen with the patient's ledger, on a clock
// fixed at 15:00 on a Tuesday. Menus are answered by real keys in the real shortcut menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "classes/session/session.h"
#include "classes/session/session_start.h"
#include "classes/ui/appointment_ledger.h"
#include "classes/ui/suite_screens.h"
#include "classes/ui/worktablemodel.h"
#include "core/dates.h"
#include "core/value.h"
#include "db/dialect.h"
#include "prog/patient_appointments.h"
#include "support/screen_parts.h"
#include "support/scripted_ui.h"
#include "support/test_clinic.h"

namespace orx::test {

// Handling one event can post others, so a few passes are made; the fixed bound keeps a widget
// that goes on posting from holding the test up.
inline void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// What a right-click showed: whether a menu opened, and its items.
struct MenuSeen {
  bool shown = false;
  QStringList items;
};

// Runs what opens a menu and answers the menu with the item of that caption, moving to it with
// the arrow keys and pressing Enter; an empty or absent caption closes the menu.
inline MenuSeen answer_menu(const std::function<void()>& open, const QString& choice) {
  // Shared with the timer's lambda, which keeps its own copy of the pointer and so writes to live
  // memory even if it fires after this function has returned.
  auto seen = std::make_shared<MenuSeen>();
  // Queued before open() runs: a menu with its own event loop keeps open() from returning until it
  // is closed, so the keys must be sent from inside that loop.
  QTimer::singleShot(0, [seen, choice] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    seen->shown = true;
    for (QAction* a : menu->actions()) seen->items << a->text();
    // An empty choice is not looked up, since it could match an action without a caption, such as
    // a separator.
    const qsizetype at = choice.isEmpty() ? -1 : seen->items.indexOf(choice);
    if (at < 0) {
      QTest::keyClick(menu, Qt::Key_Escape);
      return;
    }
    // The first Down goes from no selection to item 0, so at + 1 presses reach the item: "Delete"
    // after "Cancel" and "Reschedule" has at = 2 and takes three. This relies on the arrow keys
    // stopping at each item listed before it.
    for (qsizetype i = 0; i <= at; ++i) QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  open();
  // If no menu opened, the timer is still pending and fires here, finds no popup and leaves shown
  // false.
  settle();
  return *seen;
}

// Right-clicks the cell and answers the menu that opens.
inline MenuSeen right_click(QTableView* grid, int row, const QString& choice, int column = 0) {
  return answer_menu(
      [=] {
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // grid itself. The row must be a listed one: an invalid index has an empty rectangle, and
        // the click would miss the cell meant.
        QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier,
                          grid->visualRect(grid->model()->index(row, column)).center());
      },
      choice);
}

// One userlog row, as a test compares it.
struct LogRow {
  QString action, form, field, old_val, new_val;
  qint64 patient_id = 0, rec_id = 0;
  bool operator==(const LogRow&) const = default;
};

// GoogleTest prints a LogRow through this when a comparison fails; it finds the operator because
// it stands in the namespace of LogRow.
inline std::ostream& operator<<(std::ostream& os, const LogRow& r) {
  return os << "{" << r.action.toStdString() << ", " << r.form.toStdString() << ", "
            << r.field.toStdString() << ", '" << r.old_val.toStdString() << "' -> '"
            << r.new_val.toStdString() << "', patient " << r.patient_id << ", rec " << r.rec_id
            << "}";
}

class LedgerFixture : public ::testing::Test {
 protected:
  const QDateTime now = wall_time(QDate(2026, 3, 10), QTime(15, 0));

  void SetUp() override {
    clinic.insert("sysinfo", {{"co_name", "Test Clinic"}, {"max_appts_dropdown", 4}});
    visit_service = clinic.insert("services", {{"is_visit", true}});
    other_service = clinic.insert("services", {{"is_visit", false}});
    pro = clinic.provider(
        "Dana Moore",
        {{"pro_initial", "DM"}, {"time_interval", 15}, {"pat_per_int", 1}, {"pat_ext_int", 0}});
    adjust = type("Adjustment", "11", visit_service, 1);
    exam = type("Exam", "22", other_service, 2);
    offer(pro, adjust, 1);
    offer(pro, exam, 2);
    // The provider works 9:00 to 12:00 on every weekday.
    for (int day = 1; day <= 7; ++day)
      clinic.insert("prohours", {{"pro_id", pro},
                                 {"day_of_wk", day},
                                 {"start_hrs", 9},
                                 {"start_min", 0},
                                 {"end_hrs", 12},
                                 {"end_min", 0}});
    patient = clinic.patient("Smith", "Ann", 1, {{"last_visit", QDate(2026, 3, 2)}});
    // The plans start at different counts, 0 and 2, so missed() shows which of them a change
    // touched.
    plan1 = clinic.insert("treatment_plans", {{"patient_id", patient}, {"missed_adj", 0}});
    plan2 = clinic.insert("treatment_plans", {{"patient_id", patient}, {"missed_adj", 2}});
    user_id = clinic.user("DESK", {{"user_active", true}});
    // A fatal failure here leaves SetUp and keeps the test body from running; TearDown still runs.
    ASSERT_TRUE(start_session(session));
    // Set after the start, so that these rights hold whatever start_session put into the session.
    session.db.log_user_id = user_id;
    session.oUser.user_valid = true;
    session.oUser.can_schedule = true;
    session.oUser.read_only = false;
    session.oUser.log_appts = true;
    session.oGlobal->track_missed = true;
  }
  void TearDown() override {
    // The screen was built on the session, so it has to be gone before the session is released.
    host.reset();
    release_session(session);
  }

  // The new type is offered by no provider until offer() links the two.
  qint64 type(const QString& desc, const QString& code, qint64 service, double order,
              bool inactive = false) {
    return clinic.insert("appt_types", {{"appt_desc", desc},
                                        {"appt_code", code},
                                        {"service_id", service},
                                        {"disp_order", order},
                                        {"inactive", inactive}});
  }
  void offer(qint64 pro_id, qint64 type_id, int blocks, bool active = true) {
    clinic.insert("pro_ap_types", {{"pro_id", pro_id},
                                   {"ap_type_id", type_id},
                                   {"appt_blocks", blocks},
                                   {"is_active", active}});
  }
  qint64 appt(const QDateTime& when, int status, qint64 type_id = 0, qint64 pro_id = 0,
              qint64 patient_id = 0) {
    // Zero for the type, provider or patient stands for the fixture's own adjust, pro and patient,
    // so a test names only what matters to it.
    return clinic.insert("appointments", {{"ap_date", when},
                                          {"patient_id", patient_id ? patient_id : patient},
                                          {"pro_id", pro_id ? pro_id : pro},
                                          {"ap_type_id", type_id ? type_id : adjust},
                                          {"ap_stat_id", status},
                                          {"entered_by", 1},
                                          {"entered_date", now.addDays(-30)}});
  }
  QDateTime day_at(int days, int hour, int minute = 0) const {
    // Counts whole days from the fixed date: day_at(-1, 16) is 9 March 2026 at 16:00.
    return wall_time(now.date().addDays(days), QTime(hour, minute));
  }

  // The host screen on the patient, shown, with the ledger on the fixed clock.
  appointment_ledger* open_host(qint64 patient_id = 0) {
    host = std::make_unique<patient_appointments>(session, patient_id ? patient_id : patient);
    // The clock is set before the screen initialises and shows, so what they compare with the
    // present already uses the fixed time.
    host->ledger()->set_clock([this] { return now; });
    EXPECT_TRUE(host->ensure_init());
    host->show();
    settle();
    // The host owns the ledger; the pointer is good until TearDown or another open_host() replaces
    // the host.
    return host->ledger();
  }

  // The ledger row showing the appointment; -1 when it is not listed.
  int row_of(qint64 ap_id, appointment_ledger* g = nullptr) {
    if (!g) g = host->ledger();
    // The row counted here is the view's, as index() and visualRect() want it; table_row() turns
    // it into the row of the table behind the view, where ap_id is read.
    for (int r = 0; r < g->model()->rowCount(); ++r)
      if (to_int(g->appointments_table()->value(g->work_model()->table_row(r), "ap_id")) == ap_id)
        return r;
    return -1;
  }
  qint64 current_ap_id() {
    appointment_ledger* g = host->ledger();
    const int r = g->work_model()->table_row(g->currentIndex().row());
    return r < 0 ? 0 : to_int(g->appointments_table()->value(r, "ap_id"));
  }

  QVariant field(const QString& table, const QString& column, const QString& key, qint64 id) {
    // Names of tables and columns cannot be bound as parameters, so they go into the text; the id
    // is bound.
    return clinic.db().scalar(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key),
                              {id});
  }
  int status(qint64 ap_id) {
    return int(to_int(field("appointments", "ap_stat_id", "ap_id", ap_id)));
  }
  QList<qint64> missed() {
    return {to_int(field("treatment_plans", "missed_adj", "trtplan_id", plan1)),
            to_int(field("treatment_plans", "missed_adj", "trtplan_id", plan2))};
  }
  QDateTime next_visit() {
    return to_datetime(field("patients", "next_visit", "patient_id", patient));
  }
  QList<LogRow> log_rows() {
    // userlog has no key: the rows in the order they were written (nothing updates them).
    auto t = clinic.db().select(
        "SELECT user_action, form_name, mod_field, old_val, new_val, patient_id, rec_id "
        "FROM userlog ORDER BY " +
            clinic.db().dialect().row_order(),
        {}, "cLog", "userlog");
    QList<LogRow> out;
    // A failed select gives an empty list. Action, form and field are compared without surrounding
    // blanks, while the old and new values stay exactly as stored.
    for (int r = 0; t && r < t->physical_count(); ++r)
      out.push_back({to_text(t->value(r, 0)).trimmed(), to_text(t->value(r, 1)).trimmed(),
                     to_text(t->value(r, 2)).trimmed(), to_text(t->value(r, 3)),
                     to_text(t->value(r, 4)), to_int(t->value(r, 5)), to_int(t->value(r, 6))});
    return out;
  }
  LogRow logged(const QString& action, const QString& field_name, const QString& old_val,
                const QString& new_val, qint64 ap_id) {
    return {action, "patient_appointments", field_name, old_val, new_val, patient, ap_id};
  }

  // The session is built from clinic.db(), so clinic must be declared before it; members are
  // destroyed in the reverse order.
  TestClinic clinic;
  Session session{clinic.db()};
  ScriptedUi ui;
  std::unique_ptr<patient_appointments> host;
  qint64 visit_service = 0, other_service = 0, pro = 0, adjust = 0, exam = 0;
  qint64 patient = 0, plan1 = 0, plan2 = 0, user_id = 0;
};

}  // namespace orx::test
