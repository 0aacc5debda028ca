// The inactivity timeout and the automatic shutdown, driven by real key and mouse events and a
// clock of the test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>

#include "classes/session/session.h"
#include "classes/ui/form_bare.h"
#include "classes/ui/open_windows.h"
#include "classes/ui/timerinactivity.h"
#include "classes/ui/timershutdown.h"
#include "support/recording_chas.h"
#include "support/scripted_ui.h"
#include "support/test_clinic.h"

// gtest finds PrintTo by the argument's namespace, so it must stand in the one QString lives in,
// which these macros open when Qt is built with a namespace. Without it a failed comparison would
// not print the text as a readable string.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace orx {
namespace {

using RecordingChas = test::recording_chas;

// Fixture with a session, a recording main screen and a clock that moves only through advance. The
// tests call tick() themselves instead of waiting for the timer. Member order matters: s uses the
// database of clinic, and the initialiser of host calls window(), which appends to windows_.
class TimersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.oGlobal = std::make_unique<global_variables>(s);
    // tick() warns only with a valid user and a main screen present, so both are set up here; one
    // test takes each away in turn.
    s.oUser.user_valid = true;
    auto c = std::make_unique<RecordingChas>();
    // The session owns the object; chas is a plain pointer for reading its counters and dangles
    // once s.oChas is reset.
    chas = c.get();
    s.oChas = std::move(c);
  }
  void TearDown() override {
    // The QPointers turn null for windows already deleted during the test, so nothing is deleted
    // twice.
    for (const QPointer<QWidget>& w : windows_) delete w.data();
    // Deferred deletions normally wait for an event loop, so they are carried out here, before the
    // fixture's members go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A top-level window of the application, shown (opened) now. A cancel button, when asked
  // for, notes the window's name in cancelled and closes it.
  QWidget* window(const QString& name, bool with_cancel = false) {
    auto* w = new QWidget;
    w->setObjectName(name);
    if (with_cancel) {
      auto* cancel = new QPushButton("Cancel", w);
      cancel->setObjectName("bCancel");
      // With w as the context object, the connection ends when the window does.
      QObject::connect(cancel, &QPushButton::clicked, w, [this, w] {
        cancelled << w->objectName();
        w->close();
      });
    }
    w->show();
    windows_ << w;
    return w;
  }

  std::unique_ptr<timerinactivity> timer(const QVariant& minutes) {
    // The clock lambda reads the member at each call, so advance also moves the time for timers
    // that already exist.
    return std::make_unique<timerinactivity>(s, host, minutes, [this] { return now; });
  }
  void advance(qint64 seconds) { now = now.addSecs(seconds); }
  QStringList open_names() {
    QStringList names;
    for (QWidget* w : open_windows()) names << w->objectName();
    return names;
  }
  // The warning's answer, given by its own buttons.
  static test::ScriptedUi& answer(test::ScriptedUi& ui, const char* button) {
    // Queues one action for one warning; a test that expects two warnings calls this twice. The
    // ASSERT leaves the action early when another screen opens, before its button is looked up.
    return ui.on_modal([button](form_bare& warning) {
      ASSERT_EQ(warning.objectName(), "timeout_warning");
      warning.findChild<QPushButton*>(button)->click();
    });
  }

  test::TestClinic clinic;
  Session s{clinic.db()};
  RecordingChas* chas = nullptr;
  QDateTime now{QDate(2026, 3, 2), QTime(9, 0, 0)};
  QList<QPointer<QWidget>> windows_;  // before the host, which is one of them
  QWidget* host = window("chas");
  QStringList cancelled;
};

TEST_F(TimersTest, OnlyReleasesOfKeysAndOfTheLeftOrRightButtonCountAsActivity) {
  QWidget* work = window("notes");
  using Send = std::function<void(QWidget*)>;
  // Each case sends one input and says whether it restarts the idle time. QTest's click functions
  // send press and release, so the press-only cases show that the release is what counts.
  struct Case {
    const char* what;
    Send send;
    bool counts;
  } cases[] = {
      {"key release", [](QWidget* w) { QTest::keyClick(w, Qt::Key_A); }, true},
      {"left release", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }, true},
      {"right release", [](QWidget* w) { QTest::mouseClick(w, Qt::RightButton); }, true},
      {"mouse move", [](QWidget* w) { QTest::mouseMove(w, QPoint(5, 5)); }, false},
      {"middle release", [](QWidget* w) { QTest::mouseClick(w, Qt::MiddleButton); }, false},
      {"left press only", [](QWidget* w) { QTest::mousePress(w, Qt::LeftButton); }, false},
      {"key press only", [](QWidget* w) { QTest::keyPress(w, Qt::Key_B); }, false},
      {"alt release", [](QWidget* w) { QTest::keyRelease(w, Qt::Key_Alt); }, false},
      // F10 is a system key on the platform the suite was written for, as Alt is.
      {"f10 release", [](QWidget* w) { QTest::keyRelease(w, Qt::Key_F10); }, false},
      {"f9 release", [](QWidget* w) { QTest::keyRelease(w, Qt::Key_F9); }, true},
      {"alt+x release", [](QWidget* w) { QTest::keyRelease(w, Qt::Key_X, Qt::AltModifier); },
       false},
      {"wheel",
       [](QWidget* w) {
         // The pixel delta is empty and the angle delta is 120, one notch of an ordinary wheel.
         QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(w, &wheel);
       },
       false},
  };
  for (const Case& c : cases) {
    test::ScriptedUi ui;
    auto t = timer(10);
    // The limit is 10 minutes. The input comes at minute 9 and the tick at minute 11: if it
    // counted, only 2 minutes are idle and no warning comes; if not, 11 minutes are idle and it
    // does.
    advance(9 * 60);
    c.send(work);
    advance(2 * 60);
    // The answer is queued just for the cases that should warn, so a warning in any other case
    // also shows up as unexpected.
    if (!c.counts) answer(ui, "cmdStay");
    t->tick();
    EXPECT_EQ(ui.screens().size(), c.counts ? 0 : 1) << c.what;
    EXPECT_EQ(ui.unexpected(), 0) << c.what;
  }
  EXPECT_EQ(chas->log_outs, 0);
}

TEST_F(TimersTest, TheTimeoutFiresOnceTheIdleMinutesHavePassed) {
  test::ScriptedUi ui;
  auto t = timer(QVariant());  // no minutes given: 0
  // Half a minute, in milliseconds.
  EXPECT_EQ(t->interval(), 30000);
  EXPECT_TRUE(t->isActive());
  t->tick();
  EXPECT_TRUE(ui.screens().isEmpty()) << "the same second is not idle time";
  // The limit must be exceeded, not just reached: with 0 minutes, 0 idle seconds pass and 1 second
  // warns.
  advance(1);
  answer(ui, "cmdStay");
  t->tick();
  EXPECT_EQ(ui.screens(), QStringList{"timeout_warning"});

  auto five = timer(5);
  five->tick();
  // Exactly 300 seconds must not warn, 301 must. Nothing is scripted for the first of these ticks,
  // so an early warning would show in the screen count or leave the later answer unused.
  advance(5 * 60);
  five->tick();
  advance(1);
  answer(ui, "cmdStay");
  five->tick();
  EXPECT_EQ(ui.screens().size(), 2);
  EXPECT_TRUE(ui.all_used());
}

TEST_F(TimersTest, WithoutAUserOrAMainScreenNothingHappens) {
  test::ScriptedUi ui;
  auto t = timer(1);
  // A whole day against a limit of one minute, so that only the missing user or main screen can
  // hold the warning back.
  advance(24 * 3600);
  s.oUser.user_valid = false;
  t->tick();
  s.oUser.user_valid = true;
  // From here on chas points to a deleted object, so this test does not read its counters.
  s.oChas.reset();
  t->tick();
  EXPECT_TRUE(t->isActive());
  EXPECT_TRUE(ui.screens().isEmpty());
  EXPECT_EQ(open_names(), QStringList{"chas"});
}

TEST_F(TimersTest, StayingKeepsEverythingAndAnyOtherAnswerClosesTheWorkAndLogsOut) {
  // One window with a cancel button and one without, since the log-out treats them differently:
  // the first is closed through its button, the second is released.
  window("patient_edit", true);
  QPointer<QWidget> notes = window("notes");
  auto t = timer(1);
  advance(61);
  {
    test::ScriptedUi ui;
    ui.on_modal([&t](form_bare& warning) {
      EXPECT_FALSE(t->isActive()) << "no second warning while one is open";
      // A real key event instead of click(): the release of the space bar both presses the button
      // and reaches the activity watch, which the check on tlastactivity below relies on.
      QTest::keyClick(warning.findChild<QPushButton*>("cmdStay"), Qt::Key_Space);
    });
    t->tick();
    EXPECT_TRUE(ui.all_used());
  }
  EXPECT_TRUE(t->isActive());
  EXPECT_EQ(open_names(), (QStringList{"chas", "patient_edit", "notes"}));
  EXPECT_EQ(chas->log_outs, 0);
  // The key that answered the warning was activity.
  EXPECT_EQ(t->tlastactivity, now);

  // Counted from the key that answered the first warning, so 61 seconds are again just over the
  // minute.
  advance(61);
  {
    test::ScriptedUi ui;
    answer(ui, "cmdLogOut");
    t->tick();
  }
  EXPECT_EQ(cancelled, QStringList{"patient_edit"});
  // The release is a deferred deletion; until it is carried out here, the QPointer would not be
  // null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(notes.isNull()) << "a window without a cancel button is released";
  EXPECT_EQ(open_names(), QStringList{"chas"});
  EXPECT_EQ(chas->log_outs, 1);
  EXPECT_TRUE(t->isActive());

  // A warning closed without an answer logs out as well.
  advance(61);
  test::ScriptedUi ui;
  // reject() ends the dialog without either button, which must count as a log-out and not as
  // staying.
  ui.on_modal([](form_bare& warning) { warning.reject(); });
  t->tick();
  EXPECT_EQ(chas->log_outs, 2);
}

TEST_F(TimersTest, CloseWindowsSparesTheStartWindowAndWhatCameBeforeIt) {
  // Its name, chas, would make it a start window if it stayed visible, and the last case needs
  // there to be none.
  host->hide();  // each case opens its own start window
  // In the first case vtc is the start window: vtcsched and pitstop_msgs are spared though opened
  // later, while base counts as work and closes. In the second base is the start window, so
  // vtcsched and chas close. The upper-case names show that case is ignored.
  struct Case {
    QStringList opened;  // in order; each work window has a cancel button
    QStringList closed;  // most recent first
  } cases[] = {
      {{"early", "VTC", "vtc", "vtcsched", "pitstop_msgs", "base", "notes"}, {"notes", "base"}},
      {{"early", "base", "vtcsched", "BASE", "PITSTOP_MSGS", "chas", "notes"},
       {"notes", "chas", "vtcsched"}},
      {{"notes", "vtcsched"}, {}},  // no start window: nothing closes
  };
  for (const Case& c : cases) {
    cancelled.clear();
    QList<QPointer<QWidget>> made;
    for (const QString& name : c.opened) made << window(name, true);
    auto t = timer(1);
    t->close_windows();
    EXPECT_EQ(cancelled, c.closed) << c.opened.join(",").toStdString();
    // The spared windows must go before the next case, or they would be among the open windows
    // there.
    for (const QPointer<QWidget>& w : made) delete w.data();
  }
}

// A work screen opened and hidden since goes with the log-out as well.
TEST_F(TimersTest, CloseWindowsTakesHiddenScreensToo) {
  // Not entered in windows_, so TearDown does not free it; close_windows is expected to.
  QPointer<form_bare> hidden = new form_bare(clinic.db(), *s.oGlobal);
  hidden->setObjectName("patient_edit");
  hidden->show();
  hidden->hide();
  QPointer<QWidget> after = window("notes", true);
  auto t = timer(1);
  t->close_windows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(hidden.isNull());
  EXPECT_EQ(cancelled, QStringList{"notes"});
  EXPECT_EQ(open_names(), QStringList{"chas"});
}

TEST_F(TimersTest, APreviewInFrontIsClosedFirstAndAnUnnamedOneStopsTheWarning) {
  QWidget* preview = window("previewtoolbar");
  auto* close = new QPushButton("Close", preview);
  // This name is how the preview's close button is found; the click closes the window through the
  // connection below.
  close->setObjectName("cmdclose");
  QObject::connect(close, &QPushButton::clicked, preview, &QWidget::close);
  auto t = timer(1);
  advance(61);
  {
    test::ScriptedUi ui;
    ui.on_modal([this](form_bare& warning) {
      // Checked from inside the warning, since afterwards the order of the two steps could no
      // longer be told.
      EXPECT_EQ(open_names(), QStringList{"chas"}) << "the preview went before the warning";
      warning.findChild<QPushButton*>("cmdStay")->click();
    });
    t->tick();
    EXPECT_TRUE(ui.all_used());
  }

  // An old-style preview has no name: while it is in front, every tick passes it by.
  QWidget* old_preview = window("");
  old_preview->activateWindow();
  // Sets Qt's own notion of the active window, which activateWindow alone leaves to the platform.
  QApplication::setActiveWindow(old_preview);
  test::ScriptedUi ui;
  t->tick();
  advance(30);
  t->tick();
  EXPECT_TRUE(ui.screens().isEmpty());
  EXPECT_EQ(chas->log_outs, 0);
  EXPECT_TRUE(t->isActive());
}

TEST_F(TimersTest, UnloadStopsWatchingTheApplication) {
  auto t = timer(10);
  t->unload();
  advance(60);
  QTest::keyClick(host, Qt::Key_A);
  // The key release came 60 seconds after the timer was made; the recorded time must still be that
  // of its creation.
  EXPECT_EQ(t->tlastactivity, now.addSecs(-60));
}

TEST(TimerShutdown, AFreshReadOfTheSwitchSetAtAnotherWorkstation) {
  test::TestClinic clinic;
  Session s{clinic.db()};
  int shutdowns = 0;
  // Declared before t, as shutdowns is, so both outlive the object that uses them.
  QObject host;
  timershutdown t(
      s.db, [&] { ++shutdowns; }, &host);
  EXPECT_EQ(t.interval(), 60000);
  t.tick();
  EXPECT_EQ(shutdowns, 0) << "an empty sysinfo counts as false";
  clinic.insert("sysinfo", {{"co_name", "Clinic"}, {"auto_shutdown", false}});
  t.tick();
  EXPECT_EQ(shutdowns, 0);
  // A second connection stands in for the other workstation. The change is made behind the back of
  // s.db, so a value remembered from the earlier ticks would leave the count at 0.
  Database other;
  ASSERT_TRUE(other.open_like(clinic.db()));
  other.exec("UPDATE sysinfo SET auto_shutdown = TRUE");
  t.tick();
  EXPECT_EQ(shutdowns, 1);
}

}  // namespace
}  // namespace orx
