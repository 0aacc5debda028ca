// The whole password is checked once it has been entered correctly, and guessing is slowed down
// on every workstation and across restarts.
#include "classes/session/login_guard.h"

#include <QRandomGenerator>

#include "classes/util/password_verifier.h"
#include "login_fixture.h"

namespace orx::test {
namespace {

// A wrong password that the suite's short check value takes for `password`: random lower-case
// words of its length, as a guesser would try them.
QString look_alike(const QString& password) {
  const QString checks = cvtcomp_checks(password, kPassStart);
  QRandomGenerator random(25);
  QString s(password.size(), 'a');
  for (int n = 0; n < 20000000; ++n) {
    for (QChar& c : s) c = QChar('a' + int(random.bounded(26)));
    if (s != password && cvtcomp_checks(s, kPassStart) == checks) return s;
  }
  return {};
}

class LoginGuard : public LoginFixture {
 protected:
  // Logs in, or fails, on a screen of its own, as after a restart.
  bool log_in(const QString& id, const QString& password) {
    screen.reset();
    session.oUser.user_valid = false;
    frmSecurity& s = open();
    s.set_login_clock([this] { return now; });
    attempt(id, password);
    return session.oUser.user_valid;
  }
  QString error_line() { return child<mylabel>(screen, "err_msg")->text(); }

  QDateTime now = QDateTime(QDate(2027, 1, 4), QTime(9, 0), Qt::UTC);
};

TEST_F(LoginGuard, AfterOneCorrectLoginOnlyTheWholePasswordLogsIn) {
  const QString fake = look_alike("riverside");
  ASSERT_FALSE(fake.isEmpty());
  const qint64 id = account("FRONT", "riverside");
  ASSERT_TRUE(log_in("FRONT", "riverside"));
  const QString verifier =
      to_text(clinic.db().scalar("SELECT pass_kdf FROM users WHERE user_id = ?", {id}));
  EXPECT_TRUE(verifier.startsWith("pbkdf2-sha256$600000$")) << verifier.toStdString();
  EXPECT_FALSE(verifier.contains("riverside"));

  EXPECT_FALSE(log_in("FRONT", fake)) << fake.toStdString();
  EXPECT_EQ(clinic.count("login_failures", "user_id = ?", {id}), 1);
  EXPECT_TRUE(log_in("FRONT", "riverside"));
  EXPECT_EQ(clinic.count("login_failures", "user_id = ?", {id}), 0);  // forgotten at a login
}

TEST_F(LoginGuard, APasswordChangedByAnotherProgramMakesTheVerifierStale) {
  const qint64 id = account("FRONT", "riverside");
  ASSERT_TRUE(log_in("FRONT", "riverside"));
  // The suite's user maintenance writes only the check value.
  ASSERT_EQ(clinic.db().exec("UPDATE users SET user_pass = ? WHERE user_id = ?",
                             {stored_value("lakeshore"), id}),
            1);
  EXPECT_FALSE(log_in("FRONT", "riverside"));
  EXPECT_TRUE(log_in("FRONT", "lakeshore"));
  EXPECT_EQ(to_text(clinic.db().scalar("SELECT pass_kdf_of FROM users WHERE user_id = ?", {id})),
            stored_value("lakeshore"));
  EXPECT_FALSE(log_in("FRONT", look_alike("lakeshore")));
}

TEST_F(LoginGuard, RepeatedFailuresMakeEveryWorkstationWait) {
  session.oGlobal->pass_tries = 0;  // the installation's own limit does not come into it
  const qint64 id = account("FRONT", "riverside");
  const qint64 other = account("BACK", "office");
  for (int k = 0; k < orx::LoginGuard::kFailures - 1; ++k) {
    EXPECT_FALSE(log_in("FRONT", "guess" + QString::number(k)));
    now = now.addSecs(60);
  }
  // The fifth from another workstation.
  Database second;
  ASSERT_TRUE(second.open_like(clinic.db())) << second.last_error().toStdString();
  orx::LoginGuard elsewhere(second, "DESK-2", [this] { return now; });
  EXPECT_EQ(elsewhere.wait_seconds(id), 0);
  EXPECT_FALSE(elsewhere.check(id, "guess4", kPassStart));
  EXPECT_EQ(elsewhere.wait_seconds(id), orx::LoginGuard::kWaitSecs);
  EXPECT_EQ(clinic.count("login_failures", "user_id = ? AND comp_name = 'DESK-2'", {id}), 1);

  now = now.addSecs(10);
  EXPECT_FALSE(log_in("FRONT", "riverside"));  // even the right password waits
  EXPECT_TRUE(error_line().contains("20 seconds")) << error_line().toStdString();
  EXPECT_EQ(clinic.count("login_failures", "user_id = ?", {id}), orx::LoginGuard::kFailures);
  EXPECT_TRUE(log_in("BACK", "office"));  // another account is not held up
  EXPECT_EQ(elsewhere.wait_seconds(other), 0);

  now = now.addSecs(orx::LoginGuard::kWaitSecs);
  EXPECT_TRUE(log_in("FRONT", "riverside"));

  // Failures spread wider than the window, or stamped far ahead by a wrong clock, hold nobody.
  for (int k = 0; k < orx::LoginGuard::kFailures; ++k) {
    EXPECT_FALSE(elsewhere.check(id, "guess", kPassStart));
    now = now.addSecs(orx::LoginGuard::kWindowSecs / 4);
  }
  EXPECT_EQ(elsewhere.wait_seconds(id), 0);
  orx::LoginGuard ahead(second, "DESK-3", [this] { return now.addDays(1); });
  for (int k = 0; k < orx::LoginGuard::kFailures; ++k) ahead.check(id, "guess", kPassStart);
  EXPECT_EQ(elsewhere.wait_seconds(id), 0);
}

TEST(PasswordVerifier, TellsTheWholePasswordAndRefusesWhatItDidNotMake) {
  const QString v = make_verifier("riverside", 1000);
  ASSERT_TRUE(v.startsWith("pbkdf2-sha256$1000$"));
  EXPECT_NE(make_verifier("riverside", 1000), v);  // a salt of its own each time
  EXPECT_EQ(check_verifier("riverside", v), true);
  EXPECT_EQ(check_verifier("riversidE", v), false);
  EXPECT_EQ(check_verifier("", v), false);
  const QStringList parts = v.split('$');
  for (const QString& bad :
       {QString(), QString("riverside"), QString("md5$1000$%1$%2").arg(parts[2], parts[3]),
        QString("pbkdf2-sha256$0$%1$%2").arg(parts[2], parts[3]),
        QString("pbkdf2-sha256$999999999$%1$%2").arg(parts[2], parts[3]),
        QString("pbkdf2-sha256$1000$%1$%2").arg(parts[2], parts[3].left(20)),
        QString("pbkdf2-sha256$1000$!!$%1").arg(parts[3]), v + "$x"}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_FALSE(check_verifier("riverside", bad).has_value());
  }
}

}  // namespace
}  // namespace orx::test
