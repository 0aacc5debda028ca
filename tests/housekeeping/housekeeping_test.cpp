// The cash day, the form-synchronisation log, sticky notes, the find-patient choice, the main
// schedule screen, and the workstation checks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "classes/session/session.h"
#include "classes/ui/housekeeping_screens.h"
#include "classes/util/system_checks.h"
#include "core/value.h"
#include "support/recording_chas.h"
#include "support/scripted_ui.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

// Drives the housekeeping operations of global_variables through one session and a test clinic. A
// test seeds tables or sets fields of the session, calls an operation through g(), then reads back
// the tables, the session's fields, or the messages and screens that a ScriptedUi recorded. The
// operations and the session share state both ways, such as the cash date, the current room, the
// open notes and the schedule screen, so the order of steps within a test matters. The workstation
// checks at the end need no session.
class HousekeepingTest : public ::testing::Test {
 protected:
  // g() dereferences oGlobal, so it has to exist before a test body starts.
  void SetUp() override { s.oGlobal = std::make_unique<global_variables>(s); }
  global_variables& g() { return *s.oGlobal; }

  test::TestClinic clinic;
  Session s{clinic.db()};
};

TEST_F(HousekeepingTest, CheckCashTakesTheOpenCashDay) {
  // Both copies of the date start out stale, so the first call has to clear each of them and not
  // merely leave them unset.
  g().cashdate = s.g_cashdate = QDate(2020, 1, 1);
  clinic.insert("cashctrl", {{"cashdate", QDate(2026, 3, 1)}, {"is_active", false}});
  EXPECT_FALSE(g().check_cash());
  EXPECT_TRUE(g().cashdate.isNull());
  EXPECT_TRUE(s.g_cashdate.isNull());
  clinic.insert("cashctrl", {{"cashdate", QDate()}, {"is_active", true}});
  EXPECT_FALSE(g().check_cash()) << "an open row without a date is no cash day";
  // Removed so that the dated row added next is the only open one; the test does not settle which
  // of two open rows would win.
  clinic.db().exec("DELETE FROM cashctrl WHERE cashdate IS NULL");
  clinic.insert("cashctrl", {{"cashdate", QDate(2026, 3, 2)}, {"is_active", true}});
  EXPECT_TRUE(g().check_cash());
  EXPECT_EQ(g().cashdate, QDate(2026, 3, 2));
  EXPECT_EQ(s.g_cashdate, QDate(2026, 3, 2));
}

TEST_F(HousekeepingTest, LogFormConnectionTellsOfTheTwoCasesAndAlwaysWritesTheRow) {
  struct Case {
    qint64 room_id;
    bool has_mysql, success;
    QString message, program;
    QStringList told;  // the messages' texts, in order
    QString stored;
  } cases[] = {
      {0,
       true,
       false,
       "timeout",
       "form_sync.send",
       {"Please assign this computer to a room and try again."},
       "timeout"},
      {0, true, true, "sent", "form_sync.send", {}, "sent"},
      {3, false, true, "sent", "form_sync.send", {}, "mySQL not installed\nsent"},
      {3,
       true,
       false,
       "Error: 202 logo",
       "  Form_Sync.BuildReport ",
       {"Please verify logo.jpg exists in your main Orvex folder.\nIf problem persists please "
        "contact Support."},
       "Error: 202 logo"},
      {3, true, false, "ERROR: 202", "form_sync.other", {}, "ERROR: 202"},
  };
  for (const Case& c : cases) {
    clinic.db().exec("DELETE FROM form_log");
    s.oCurRoom.room_id = c.room_id;
    s.oCurRoom.has_mysql = c.has_mysql;
    s.oCurRoom.compname = "FRONT-DESK";
    s.db.log_user_id = 7;
    test::ScriptedUi ui;
    g().logformconnection(c.message, c.program, 120, "intake", c.success, 41, 5, 6);
    QStringList told;
    for (const Message& m : ui.messages()) told << m.text;
    EXPECT_EQ(told, c.told) << c.message.toStdString();
    if (!ui.messages().empty() && c.room_id == 0) {
      EXPECT_EQ(ui.messages()[0].title, "Form_Sync");
      EXPECT_EQ(ui.messages()[0].kind, MessageKind::Error);
    }
    if (!ui.messages().empty() && c.program.contains("BuildReport")) {
      EXPECT_EQ(ui.messages()[0].kind, MessageKind::Plain);  // no icon
      EXPECT_TRUE(ui.messages()[0].title.isEmpty());
    }
    const auto row = clinic.db().select(
        "SELECT form_msg, form_line, form_prog, comp_name, room_id, user_id, basetype, success, "
        "patient_id, form_id, formdtl_id, form_time FROM form_log",
        {}, "log", "form_log");
    ASSERT_TRUE(row && row->physical_count() == 1);
    EXPECT_EQ(row->value(0, 0).toString(), c.stored);
    QStringList rest;
    for (int col = 1; col < 11; ++col) rest << to_text(row->value(0, col));
    EXPECT_EQ(rest.join("|"),
              QString("120|%1|FRONT-DESK|%2|7|intake|%3|41|5|6")
                  .arg(c.program.trimmed() == c.program ? c.program : "  Form_Sync.BuildReport")
                  .arg(c.room_id)
                  .arg(c.success ? 1 : 0));
    EXPECT_EQ(to_datetime(row->value(0, 11)).date(), QDate::currentDate());
  }
}

// Program names of 200 characters are cut to 60 and base types of 80 to 30, and the row is still
// written. A room, mySQL and success are set so that no message comes up.
TEST_F(HousekeepingTest, LogFormConnectionCutsTextsToTheirFields) {
  s.oCurRoom.room_id = 1;
  s.oCurRoom.has_mysql = true;
  g().logformconnection("m", QString(200, 'p'), 1, QString(80, 'b'), true, 0, 0, 0);
  EXPECT_EQ(to_text(clinic.db().scalar("SELECT form_prog FROM form_log")).size(), 60);
  EXPECT_EQ(to_text(clinic.db().scalar("SELECT basetype FROM form_log")).size(), 30);
}

// A fixed list of open notes, from which close_stickies() learns which windows may belong to
// notes.
class OpenNotes : public OpenStickies {
 public:
  explicit OpenNotes(QList<qint64> ids) : ids_(std::move(ids)) {}
  QList<qint64> sticky_ids() const override { return ids_; }

 private:
  QList<qint64> ids_;
};

TEST_F(HousekeepingTest, CloseStickiesClosesTheNotesMovedToALaterDay) {
  const QDate today = QDate::currentDate();
  auto note = [&](const QDate& on, bool visible = true, bool deleted = false) {
    return clinic.insert("stickynotes", {{"on_date", on},
                                         {"is_visible", visible},
                                         {"is_deleted", deleted},
                                         {"sticky_title", "Call back"}});
  };
  const qint64 tomorrow = note(today.addDays(1));
  const qint64 now = note(today);
  const qint64 hidden = note(today.addDays(2), false);
  const qint64 deleted = note(today.addDays(2), true, true);
  const qint64 hidden_window = note(today.addDays(3));  // its window was hidden
  std::vector<std::unique_ptr<QWidget>> windows;
  QList<QPointer<QWidget>> watch;
  for (qint64 id : {tomorrow, now, hidden, deleted, hidden_window}) {
    auto w = std::make_unique<QWidget>();
    w->setProperty("tag", (id == tomorrow ? "STICKY" : "Sticky") + QString::number(id));
    w->show();
    if (id == hidden_window) w->hide();
    watch << w.get();
    windows.push_back(std::move(w));
  }
  // Without the collection of open notes nothing can be matched.
  g().close_stickies();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (int n = 0; n < 4; ++n) EXPECT_TRUE(watch[n] && watch[n]->isVisible()) << n;
  EXPECT_TRUE(watch[4]);

  s.oOpenSticky =
      std::make_unique<OpenNotes>(QList<qint64>{tomorrow, now, hidden, deleted, hidden_window});
  g().close_stickies();
  for (auto& w : windows)  // the notes' windows are released by the operation
    if (w.get() == watch[0] || w.get() == watch[4]) w.release();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch[0].isNull()) << "tomorrow's note closes";
  EXPECT_TRUE(watch[4].isNull()) << "a hidden note's window closes as well";
  for (int n = 1; n < 4; ++n) EXPECT_TRUE(watch[n] && watch[n]->isVisible()) << n;
}

TEST_F(HousekeepingTest, FindPatientOpensTheOldOrTheNewScreen) {
  test::ScriptedUi ui;
  // Handlers serve the modal screens in the order they open: this one inspects the new screen, the
  // empty one after it lets the old screen pass. all_used() at the end shows that both were
  // needed.
  ui.on_modal([](form_bare& screen) {
    auto* find = qobject_cast<suite_find_patient*>(&screen);
    // Leaves only this handler when it fails, not the test.
    ASSERT_TRUE(find);
    EXPECT_TRUE(find->is_subscriber);
    EXPECT_FALSE(find->is_address);
    EXPECT_EQ(find->patient_id, 42);
    EXPECT_TRUE(find->include_inactive);
    EXPECT_FALSE(find->include_leads);
    EXPECT_EQ(find->name, "Smith");
  });
  ui.on_modal([](form_bare&) {});
  g().find_patient(true, false, 42, true, false, "Smith");
  g().old_find = true;
  g().find_patient(true, false, 42, true, false, "Smith");
  EXPECT_EQ(ui.screens(), (QStringList{"find_patient", "find_patient_old"}));
  EXPECT_TRUE(ui.all_used());
}

// Found among the open windows by its name, as the real one is.
class ChasWindow : public QWidget, public test::recording_chas {};

TEST_F(HousekeepingTest, GetChasTakesTheMainScheduleScreenFromTheOpenWindows) {
  EXPECT_FALSE(g().get_chas());
  // An open window under another name must not be taken for the schedule screen.
  QWidget other;
  other.setObjectName("base");
  other.show();
  EXPECT_FALSE(g().get_chas());
  {
    // The inner block destroys the window while the session keeps oChas, the case tested after it.
    ChasWindow chas;
    chas.setObjectName("CHAS");
    chas.show();
    EXPECT_TRUE(g().get_chas());
    ASSERT_TRUE(s.oChas);
    s.oChas->log_out();
    EXPECT_EQ(chas.log_outs, 1);
  }
  // The window went: what the session holds does nothing.
  s.oChas->log_out();
  // Still true with the window gone, unlike the first two calls, when the session had not yet
  // found one.
  EXPECT_TRUE(g().get_chas());
}

// User id 0 is enough without any group; for others a group name must match exactly, so "sudoers",
// "Admin" and "wheel2" do not count.
TEST(SystemChecks, AdministratorsAreRootOrMembersOfAnAdminGroup) {
  struct Case {
    unsigned uid;
    QStringList groups;
    bool admin;
  } cases[] = {
      {0, {}, true},
      {1000, {"users"}, false},
      {1000, {"users", "sudo"}, true},
      {1000, {"wheel"}, true},
      {1000, {"admin"}, true},
      {1000, {"sudoers", "Admin", "wheel2"}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(admin_identity(c.uid, c.groups), c.admin) << c.groups.join(",").toStdString();
  // This process: the groups it names are its own.
  EXPECT_EQ(global_variables::is_admin(), admin_identity(effective_uid(), process_group_names()));
  EXPECT_FALSE(process_group_names().isEmpty());
  global_variables::reduce_memory();
}

}  // namespace
}  // namespace orx
