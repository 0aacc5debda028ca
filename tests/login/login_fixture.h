#pragma once
// A clinic with a started session and the login screen shown in a window of its own, driven by
// real key and mouse events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "classes/session/session.h"
#include "classes/session/session_start.h"
#include "classes/util/cvtcomp.h"
#include "prog/frmsecurity.h"
#include "support/screen_parts.h"
#include "support/test_clinic.h"

namespace orx::test {

inline constexpr int kPassStart = 4711;

// A stored password value for a typed password, with filler at the unexamined positions.
inline QString stored_value(const QString& password, int pass_start = kPassStart) {
  const QString c = cvtcomp_checks(password, pass_start);
  return QString(c[0]) + '#' + c[1] + '#' + c[2];
}

// Lets queued work (the OK check, the selection on arrival) run.
inline void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class LoginFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start_session(session));
    clinic.insert("user_groups", {{"read_only", false}, {"date_range", "A"}});
    clinic.insert("pitstop", {{"log_new", true}, {"log_view", true}});
  }
  void TearDown() override {
    screen.reset();
    release_session(session);
  }

  // An active, unlocked account of group 1 with the stored value of this password.
  qint64 account(const QString& code, const QString& password, QVariantMap more = {}) {
    const QVariantMap defaults = {{"user_pass", stored_value(password)},
                                  {"group_id", 1},
                                  {"user_active", true},
                                  {"is_locked", false},
                                  {"seek_interval", 0}};
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
      if (!more.contains(it.key())) more.insert(it.key(), it.value());
    return clinic.user(code, more);
  }

  frmSecurity& open(const QString& pass_start = QString::number(kPassStart)) {
    screen = std::make_unique<frmSecurity>(session, [pass_start] { return pass_start; });
    screen->show();
    screen->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    settle();
    return *screen;
  }

  static QWidget* focused() { return QApplication::focusWidget(); }
  static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = focused();
    if (!w) {
      ADD_FAILURE() << "no control has the focus";
      return;
    }
    QTest::keyClick(w, key, mods);
    settle();
  }
  static void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->height() / 2));
    settle();
  }
  // Types into the focused control as a keyboard would (its text is selected on arrival, so
  // typing replaces it).
  static void type(const QString& text) {
    QWidget* w = focused();
    if (!w) {
      ADD_FAILURE() << "no control has the focus";
      return;
    }
    for (const QChar c : text) {
      if (c.unicode() < 0x80)
        QTest::keyClick(w, c.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    settle();
  }

  // Account box, ID, Tab, password, Tab onto OK: one OK check.
  void attempt(const QString& id, const QString& password) {
    click(child<mytextbox>(screen, "txtAcct_ID"));
    type(id);
    press(Qt::Key_Tab);
    type(password);
    press(Qt::Key_Tab);
  }

  bool locked(qint64 user_id) {
    return clinic.db().scalar("SELECT is_locked FROM users WHERE user_id = ?", {user_id}).toInt() ==
           1;
  }
  qint64 login_rows(qint64 user_id) {
    return clinic.count("userloga", "user_id = ? AND user_action = 'In'", {user_id});
  }

  TestClinic clinic;
  Session session{clinic.db()};
  std::unique_ptr<frmSecurity> screen;
};

}  // namespace orx::test
