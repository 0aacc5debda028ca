// The login screen driven by key and mouse events: success, failures with their error lines,
// the limit of attempts with the locking of the final account, the way out, and the look.
#include <QDir>
#include <QScrollBar>
#include <QStyle>

#include "classes/ui/screenshot.h"
#include "login_fixture.h"

namespace orx::test {
namespace {

using LoginScreen = LoginFixture;

// Both boxes are worked by keyboard alone. No key or click presses OK: the Tab out of the password
// box puts the focus on OK, and that arrival runs the check, so the screen must be gone right
// after the last Tab.
TEST_F(LoginScreen, RightPasswordLogsTheUserInAndClosesTheScreen) {
  const qint64 id = account("EMARSH", "Secret1", {{"user_initials", "EM"}});
  frmSecurity& s = open();
  EXPECT_EQ(s.windowTitle(), "Security Login");
  EXPECT_EQ(focused(), child<mytextbox>(s, "txtAcct_ID"));

  type("emarsh");  // letters become capitals as they are typed
  EXPECT_EQ(child<mytextbox>(s, "txtAcct_ID")->text(), "EMARSH");
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), child<mytextbox>(s, "txtPassword"));
  type("  Secret1 ");  // blanks around the password do not count
  press(Qt::Key_Tab);

  EXPECT_FALSE(s.isVisible());
  EXPECT_TRUE(session.oUser.user_valid);
  // The user's number has to reach both the user object and g_user_id(), so the two are compared
  // with the number of the stored row.
  EXPECT_EQ(session.oUser.user_id(), id);
  EXPECT_EQ(session.oUser.user_initials, "EM");
  EXPECT_EQ(session.g_user_id(), id);
  // A login that succeeds is recorded once. The tests of refused logins look for the opposite, an
  // empty userloga table.
  EXPECT_EQ(login_rows(id), 1);
  EXPECT_EQ(s.err_count(), 0);
  EXPECT_FALSE(s.is_shutdown());
}

// Qt has two key codes here, Key_Return for the main key and Key_Enter for the one on the number
// pad. Each box gets a different one, so that dropping either from the key handling fails the
// test.
TEST_F(LoginScreen, EnterMovesOnAsTabDoes) {
  const qint64 id = account("FRONT", "desk");
  frmSecurity& s = open();
  type("FRONT");
  press(Qt::Key_Return);
  EXPECT_EQ(focused(), child<mytextbox>(s, "txtPassword"));
  type("desk");
  press(Qt::Key_Enter);
  EXPECT_TRUE(session.oUser.user_valid);
  EXPECT_EQ(session.oUser.user_id(), id);
}

// One refused login. With pass_strength 0 the message tells a wrong password from a wrong account
// and the focus goes to the password box. With 1 or 2 the cases expect the bare "Invalid" and the
// account box, which gives no hint which entry was wrong.
struct FailureCase {
  int pass_strength;
  const char* id;
  const char* password;
  const char* message;
  bool focus_on_password;
};

class LoginFailure : public LoginFixture, public ::testing::WithParamInterface<FailureCase> {};

// The same three accounts exist in each case: one that can log in, one inactive and one locked. A
// case names one of them or an ID that is not stored, so only the typed entries and pass_strength
// decide the outcome.
TEST_P(LoginFailure, ShowsTheErrorLineCountsAndMovesTheFocus) {
  const FailureCase& c = GetParam();
  session.oGlobal->pass_strength = c.pass_strength;
  account("EMARSH", "Secret1");
  account("OLDUSER", "Secret1", {{"user_active", false}});
  account("LOCKED", "Secret1", {{"is_locked", true}});
  frmSecurity& s = open();

  attempt(c.id, c.password);
  EXPECT_TRUE(s.isVisible());
  EXPECT_TRUE(child<mylabel>(s, "err_msg")->isVisible());
  EXPECT_EQ(child<mylabel>(s, "err_msg")->text(), QString(c.message));
  EXPECT_EQ(s.err_count(), 1);
  EXPECT_EQ(focused(), c.focus_on_password ? child<mytextbox>(s, "txtPassword")
                                           : child<mytextbox>(s, "txtAcct_ID"));
  // A refusal must leave no trace of a login: no valid user in the session and no row in userloga.
  EXPECT_FALSE(session.oUser.user_valid);
  EXPECT_EQ(clinic.count("userloga"), 0);

  // Leaving the box the focus went to hides the error line.
  press(Qt::Key_Backtab);
  EXPECT_FALSE(child<mylabel>(s, "err_msg")->isVisible());
}

// "Secret" and "EMARS" are the beginnings of a right password and a right ID, so a comparison that
// accepts a mere beginning would fail here. Inactive and locked accounts get the same words as an
// unknown one, even with the right password.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginFailure,
    ::testing::Values(FailureCase{0, "EMARSH", "secret1", "Invalid password", true},  // case counts
                      FailureCase{0, "EMARSH", "Secret", "Invalid password", true},
                      FailureCase{0, "NOBODY", "Secret1", "Invalid account id", true},
                      FailureCase{0, "EMARS", "Secret1", "Invalid account id", true},
                      FailureCase{0, "OLDUSER", "Secret1", "Invalid account id", true},
                      FailureCase{0, "LOCKED", "Secret1", "Invalid account id", true},
                      FailureCase{2, "EMARSH", "secret1", "Invalid", false},
                      FailureCase{2, "NOBODY", "Secret1", "Invalid", false},
                      FailureCase{1, "LOCKED", "Secret1", "Invalid", false}));

// The check hangs on the focus reaching OK, not on changed entries. Here attempt() gives failure
// 1, Tab with the same text gives failure 2, and a click on OK from the account box gives failure
// 3, which closes the screen.
TEST_F(LoginScreen, EveryArrivalOnOkRunsTheCheckAgain) {
  account("EMARSH", "Secret1");
  frmSecurity& s = open();
  attempt("EMARSH", "nope");
  ASSERT_EQ(s.err_count(), 1);
  ASSERT_EQ(focused(), child<mytextbox>(s, "txtPassword"));
  press(Qt::Key_Tab);  // the same entries once more
  EXPECT_EQ(s.err_count(), 2);
  // A click on OK from the account box is an arrival too: the third failure of three.
  click(child<mytextbox>(s, "txtAcct_ID"));
  click(child<mybutton>(s, "bExit"));
  EXPECT_EQ(s.err_count(), 3);
  EXPECT_FALSE(s.isVisible());
}

// One run of failed attempts and the state it must leave. The name becomes part of the test's
// name, so it has to be unique and made of letters and digits.
struct LimitCase {
  const char* name;
  // Zero means three attempts and no locking. A number above zero is itself the limit and also
  // turns the locking on.
  int pass_tries;
  std::vector<std::pair<const char*, const char*>> attempts;  // account ID, password
  // Counted from 1: the attempt with this number closes the screen, and those before it must leave
  // it open.
  int closes_after;
  // Codes that must be locked at the end. A stored account missing from this list must be
  // unlocked, and that is checked too.
  std::vector<const char*> locked;
};

class AttemptLimit : public LoginFixture, public ::testing::WithParamInterface<LimitCase> {};

// Failures are added up for the screen as a whole, not for each account. The lock falls on the
// account of the attempt that reaches the limit, if that account exists.
TEST_P(AttemptLimit, ClosesAtTheLimitAndLocksOnlyTheFinalAccount) {
  const LimitCase& c = GetParam();
  session.oGlobal->pass_tries = c.pass_tries;
  QHash<QString, qint64> ids;
  for (const char* code : {"ANNA", "BERT", "CARL"}) ids[code] = account(code, "right");
  frmSecurity& s = open();

  int n = 0;
  for (const auto& [id, password] : c.attempts) {
    ++n;
    attempt(id, password);
    // With closes_after 3, attempts 1 and 2 must leave the screen visible and attempt 3 must hide
    // it.
    EXPECT_EQ(s.isVisible(), n < c.closes_after) << "after attempt " << n;
    // A closed screen takes no more entries. If it closes too early, the line above and the count
    // of errors below both report it.
    if (!s.isVisible()) break;
  }
  EXPECT_FALSE(s.isVisible());
  EXPECT_EQ(s.err_count(), c.closes_after);
  EXPECT_FALSE(session.oUser.user_valid);
  // Closing at the limit is not the same as leaving through Exit Orvex, and the caller can tell
  // them apart by is_shutdown().
  EXPECT_FALSE(s.is_shutdown());
  for (auto it = ids.begin(); it != ids.end(); ++it) {
    // The lambda compares a QString with a C string, which compares the text. Comparing two char
    // pointers would compare addresses.
    const bool expect = std::find_if(c.locked.begin(), c.locked.end(), [&](const char* l) {
                          return it.key() == l;
                        }) != c.locked.end();
    EXPECT_EQ(locked(it.value()), expect) << it.key().toStdString();
  }
  EXPECT_EQ(clinic.count("userloga"), 0);
}

// In OnlyTheFinalAccount three accounts fail once each, and the third failure locks ANNA while
// BERT and CARL stay open. In FiveAllowed ANNA fails four times and is spared, as CARL makes the
// fifth. When the last ID is unknown nothing is locked, not even the account tried before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttemptLimit,
    ::testing::Values(
        LimitCase{"ThreeWithoutLocking", 0, {{"ANNA", "x"}, {"ANNA", "y"}, {"ANNA", "z"}}, 3, {}},
        LimitCase{"OneLocksAtOnce", 1, {{"BERT", "x"}}, 1, {"BERT"}},
        LimitCase{"OneUnknownLocksNothing", 1, {{"ZED", "x"}}, 1, {}},
        LimitCase{
            "MixedAccountsAddUp", 3, {{"ZED", "x"}, {"QUX", "x"}, {"ANNA", "x"}}, 3, {"ANNA"}},
        LimitCase{"MixedWithoutLocking", 0, {{"ZED", "x"}, {"QUX", "x"}, {"ANNA", "x"}}, 3, {}},
        LimitCase{
            "OnlyTheFinalAccount", 3, {{"BERT", "x"}, {"CARL", "x"}, {"ANNA", "x"}}, 3, {"ANNA"}},
        LimitCase{"EndingOnAnUnknownAccount", 2, {{"ANNA", "x"}, {"ZED", "x"}}, 2, {}},
        LimitCase{"FiveAllowed",
                  5,
                  {{"ANNA", "x"}, {"ANNA", "x"}, {"ANNA", "x"}, {"ANNA", "x"}, {"CARL", "x"}},
                  5,
                  {"CARL"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginScreen, LockedAccountIsRefusedAtTheNextLoginAndItsSeekIntervalStored) {
  // A limit of one makes a single wrong password lock the account, so each part of the test needs
  // just one attempt.
  session.oGlobal->pass_tries = 1;
  const qint64 id = account("ANNA", "right");
  open();
  attempt("ANNA", "wrong");
  ASSERT_TRUE(locked(id));
  // Read from the users table itself, since what counts is the stored row that the next login will
  // see.
  EXPECT_EQ(clinic.db().scalar("SELECT seek_interval FROM users WHERE user_id = ?", {id}).toInt(),
            2);
  // Locking writes the lock, not the password: a stored value ending in a blank keeps it.
  const qint64 blank_end = account("BERT", "x", {{"user_pass", "a#b# "}});
  open();
  attempt("BERT", "wrong");
  ASSERT_TRUE(locked(blank_end));
  EXPECT_EQ(
      clinic.db().scalar("SELECT user_pass FROM users WHERE user_id = ?", {blank_end}).toString(),
      "a#b# ");

  // The password is right this time, but the locked account is treated like an unknown one. The
  // refusal also counts as a failure, so a limit of one closes the screen.
  frmSecurity& again = open();
  attempt("ANNA", "right");
  EXPECT_FALSE(again.isVisible());  // the one allowed attempt was spent on it
  EXPECT_EQ(child<mylabel>(again, "err_msg")->text(), "Invalid account id");
  EXPECT_FALSE(session.oUser.user_valid);
}

// Tab, Backtab and a click on OK are tried in turn, and each must bring the focus back to the
// password box. As the focus never settles on OK, no check runs and no attempt is spent.
TEST_F(LoginScreen, EmptyPasswordBoxCannotBeLeft) {
  account("ANNA", "right");
  frmSecurity& s = open();
  type("ANNA");
  press(Qt::Key_Tab);
  ASSERT_EQ(focused(), child<mytextbox>(s, "txtPassword"));

  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), child<mytextbox>(s, "txtPassword"));
  EXPECT_TRUE(child<mylabel>(s, "err_msg")->isVisible());
  EXPECT_EQ(child<mylabel>(s, "err_msg")->text(), "You must enter a password");
  press(Qt::Key_Backtab);
  EXPECT_EQ(focused(), child<mytextbox>(s, "txtPassword"));
  click(child<mybutton>(s, "bExit"));
  EXPECT_EQ(focused(), child<mytextbox>(s, "txtPassword"));
  type("   ");  // blanks alone are still empty
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), child<mytextbox>(s, "txtPassword"));
  EXPECT_EQ(s.err_count(), 0);  // the OK check never ran

  // Blanks left in the box from the step before would do no harm, because blanks around a password
  // are not counted.
  type("right");
  press(Qt::Key_Tab);
  EXPECT_TRUE(session.oUser.user_valid);
}

// The rule against leaving an empty password box applies once the focus has been in it. A click on
// OK straight from the account box passes it by, so the check itself has to deal with the empty
// password, which is the right one for this account.
TEST_F(LoginScreen, OkFromTheAccountBoxChecksAnEmptyPassword) {
  // The running number stays at the starting value: the stored value of "" matches.
  const qint64 id = account("KIOSK", "");
  frmSecurity& s = open();
  type("KIOSK");
  click(child<mybutton>(s, "bExit"));
  EXPECT_TRUE(session.oUser.user_valid);
  EXPECT_EQ(session.oUser.user_id(), id);
}

TEST_F(LoginScreen, BlankStoredPasswordDoesNothingButNullIsAWrongPassword) {
  // These rows are given user_pass as it is to be stored, not a password to be turned into a
  // stored value, because no password would lead to blanks, NULL or a cut value.
  clinic.user("BLANK", {{"user_pass", "     "}, {"user_active", true}, {"is_locked", false}});
  clinic.user("NULLPW", {{"user_pass", QVariant()}, {"user_active", true}, {"is_locked", false}});
  clinic.user(
      "SHORT",
      {{"user_pass", stored_value("pw").left(4)}, {"user_active", true}, {"is_locked", false}});
  frmSecurity& s = open();

  // A stored value of blanks is neither a success nor a failure: the focus stays on OK, no error
  // line appears and nothing is counted. The next account therefore makes failure 1, not 2.
  attempt("BLANK", "anything");
  EXPECT_EQ(focused(), child<mybutton>(s, "bExit"));
  EXPECT_FALSE(child<mylabel>(s, "err_msg")->isVisible());
  EXPECT_EQ(s.err_count(), 0);
  EXPECT_TRUE(s.isVisible());

  attempt("NULLPW", "anything");
  EXPECT_EQ(child<mylabel>(s, "err_msg")->text(), "Invalid password");
  EXPECT_EQ(s.err_count(), 1);

  // The stored value is cut to its first four characters. The password it was made from must still
  // be refused, so agreeing as far as the stored text goes is not enough.
  attempt("SHORT", "pw");
  EXPECT_EQ(child<mylabel>(s, "err_msg")->text(), "Invalid password");
  EXPECT_EQ(s.err_count(), 2);
  EXPECT_FALSE(session.oUser.user_valid);
}

// A main screen that does nothing but count the calls of shutdown(). It returns no timers and
// ignores the other calls, so a test can put it into the session without building the real screen.
class RecordingChas : public ChasScreen {
 public:
  explicit RecordingChas(int& shutdowns) : shutdowns_(shutdowns) {}
  QTimer* timerRfid() override { return nullptr; }
  QTimer* timeRefresh() override { return nullptr; }
  QTimer* timerMsgs() override { return nullptr; }
  void shutdown() override { ++shutdowns_; }
  void log_out() override {}
  void refresh_appointledger() override {}
  void set_focus() override {}

 private:
  // Refers to a counter owned by the test, because the object itself is moved into session.oChas.
  // The counter must live as long as shutdown() can be called.
  int& shutdowns_;
};

TEST_F(LoginScreen, ExitOrvexLeavesWithoutAUserEvenFromAnEmptyPasswordBox) {
  account("ANNA", "right");
  frmSecurity& s = open();
  EXPECT_EQ(child<mybutton>(s, "bExitOrvex")->text(), "Exit Orvex");
  type("ANNA");
  press(Qt::Key_Tab);
  ASSERT_EQ(focused(), child<mytextbox>(s, "txtPassword"));
  // A click on OK would be sent back to the empty password box. This button is exempt, or a user
  // who had entered that box could not leave without typing something.
  click(child<mybutton>(s, "bExitOrvex"));
  EXPECT_FALSE(s.isVisible());
  EXPECT_TRUE(s.is_shutdown());
  EXPECT_FALSE(session.oUser.user_valid);
  EXPECT_EQ(clinic.count("userloga"), 0);

  int shutdowns = 0;  // the suite's main screen, where a session holds one, is shut down too
  session.oChas = std::make_unique<RecordingChas>(shutdowns);
  frmSecurity& again = open();
  click(child<mybutton>(again, "bExitOrvex"));
  EXPECT_TRUE(again.is_shutdown());
  // Exactly one call: the main screen must not be shut down twice by a single click.
  EXPECT_EQ(shutdowns, 1);
}

// The starting value is read where the login checks, not held by the screen: a setting fixed
// while the screen is open counts at the next check.
TEST_F(LoginScreen, StartingValueIsReadAtEachCheck) {
  account("ANNA", "right");
  QString setting;
  int reads = 0;
  // The screen is built here rather than by open(), so that the function handing out the setting
  // can count its calls and change its answer while the screen is up.
  screen = std::make_unique<frmSecurity>(session, [&] {
    ++reads;
    return setting;
  });
  EXPECT_EQ(reads, 0);  // not at creation
  screen->show();
  screen->activateWindow();
  // Typed keys and focus changes need an active window, so without one the rest of the test would
  // mean nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  settle();
  attempt("ANNA", "right");
  EXPECT_TRUE(child<mylabel>(screen, "err_msg")->text().contains("pass_start"));
  EXPECT_FALSE(session.oUser.user_valid);
  setting = QString::number(kPassStart);
  // How often one check reads the setting is left open. The test only asks that the count grows
  // after this point.
  const int before = reads;
  // The password is still in its box, so going there and pressing Tab is a new arrival on OK with
  // the same entries. Only the setting has changed, and now the login succeeds.
  click(child<mytextbox>(screen, "txtPassword"));
  press(Qt::Key_Tab);
  EXPECT_GT(reads, before);
  EXPECT_TRUE(session.oUser.user_valid);
}

// Escape closes a Qt dialog by default. Here that would end the login without a user and without
// is_shutdown() saying why.
TEST_F(LoginScreen, EscapeDoesNotCloseTheLogin) {
  frmSecurity& s = open();
  press(Qt::Key_Escape);
  EXPECT_TRUE(s.isVisible());
}

TEST_F(LoginScreen, MissingOrMalformedStartingValueIsReportedAndLogsNobodyIn) {
  const qint64 id = account("ANNA", "right");
  // A null text, blanks, a number with a letter in it and zero must all be refused, none of them
  // read as a usable value. The password typed below is right, so only the setting can stop the
  // login.
  for (const QString& setting : {QString(), QString("  "), QString("47x1"), QString("0")}) {
    SCOPED_TRACE(setting.toStdString());
    frmSecurity& s = open(setting);
    EXPECT_TRUE(
        child<mylabel>(s, "err_msg")->isVisible());  // said at once, not only at the first attempt
    attempt("ANNA", "right");
    EXPECT_TRUE(s.isVisible());
    EXPECT_TRUE(child<mylabel>(s, "err_msg")->isVisible());
    EXPECT_TRUE(child<mylabel>(s, "err_msg")->text().contains("pass_start"));
    EXPECT_FALSE(child<mylabel>(s, "err_msg")->text().contains("4711"));
    EXPECT_EQ(s.err_count(), 0);  // no attempt is spent and no account locked
    EXPECT_FALSE(session.oUser.user_valid);
    EXPECT_EQ(login_rows(id), 0);
  }
  EXPECT_EQ(child<mylabel>(open(""), "err_msg")->text(),
            "No one can log in: the installation setting pass_start is missing.");
}

TEST_F(LoginScreen, CapsLockLabelFollowsTheKeyboard) {
  bool caps = false;
  frmSecurity& s = open();
  // Replaces the reading of the real keyboard, whose Caps Lock state a test cannot count on.
  s.set_caps_lock_state([&caps] { return caps; });
  EXPECT_EQ(child<mytimer>(s, "Mytimer1")->interval(), 300);
  EXPECT_TRUE(child<mytimer>(s, "Mytimer1")->isActive());
  EXPECT_EQ(child<mylabel>(s, "lblCapsLock")->text(), "Caps Lock is ON");
  EXPECT_FALSE(child<mylabel>(s, "lblCapsLock")->isVisible());
  caps = true;
  // The label is brought up to date by the timer, so it may lag a change by a tick of 300 ms.
  // Waiting up to 5000 ms leaves room for about sixteen ticks on a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return child<mylabel>(s, "lblCapsLock")->isVisible(); }, 5000));
  caps = false;
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !child<mylabel>(s, "lblCapsLock")->isVisible(); }, 5000));
}

TEST_F(LoginScreen, DisclaimerIsFixedReadOnlyAndSkippedByTab) {
  frmSecurity& s = open();
  EXPECT_EQ(child<myeditbox>(s, "txtLoginMsg")->toPlainText(),
            "All codes are listed for clients to finalize and choose the code to bill for the "
            "patients. Orvex holds no liability or ownership to incorrect codes applied.");
  EXPECT_TRUE(child<myeditbox>(s, "txtLoginMsg")->isReadOnly());
  EXPECT_TRUE(child<myeditbox>(s, "txtLoginMsg")->isVisible());
  EXPECT_EQ(child<myeditbox>(s, "txtLoginMsg")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(child<myeditbox>(s, "txtLoginMsg")->verticalScrollBar()->maximum(),
            0);  // it fits without scrolling

  // An account with a blank stored value leaves the focus on OK, so Tab goes all the way round.
  clinic.user("BLANK", {{"user_pass", ""}, {"user_active", true}, {"is_locked", false}});
  type("BLANK");
  QList<QWidget*> visited{focused()};
  press(Qt::Key_Tab);
  // Without a character the password box would not let the focus go, and the round would end
  // there.
  type("y");
  // The list already holds the account box. The four turns add the password box, OK, Exit Orvex
  // and the account box again, which makes five entries and proves that the round closes without
  // touching the disclaimer.
  for (int i = 0; i < 4; ++i) {
    visited << focused();
    press(Qt::Key_Tab);
  }
  EXPECT_EQ(visited,
            (QList<QWidget*>{child<mytextbox>(s, "txtAcct_ID"), child<mytextbox>(s, "txtPassword"),
                             child<mybutton>(s, "bExit"), child<mybutton>(s, "bExitOrvex"),
                             child<mytextbox>(s, "txtAcct_ID")}));
  EXPECT_EQ(s.err_count(), 0);
  // The hint is asked with the box itself as the widget, so that a style set for this box counts.
  // The default character differs between platforms, hence the check for the asterisk.
  EXPECT_EQ(child<mytextbox>(s, "txtPassword")
                ->style()
                ->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                            child<mytextbox>(s, "txtPassword")),
            '*');
  EXPECT_EQ(child<mytextbox>(s, "txtPassword")->echoMode(), QLineEdit::Password);
}

TEST_F(LoginScreen, BrushedMetalInsteadOfTheThemeGradient) {
  frmSecurity& s = open();
  EXPECT_FALSE(child<gradientbackground>(s, "Gradientbackground1")->isVisible());
  EXPECT_TRUE(child<gradientbackground>(s, "Gradientbackground1")->picture().isNull());
  ASSERT_TRUE(child<myimage>(s, "imgBrushedAlu")->isVisible());
  EXPECT_EQ(child<myimage>(s, "imgBrushedAlu")->geometry(), s.rect());
  // The program's own pictures: the backdrop as drawn for this size, the logo scaled into place.
  const QImage alu(":/pictures/brushed_alu.png"), logo(":/pictures/smalllogo.png");
  // A picture missing from the resources loads as a null image without any error, so this is
  // settled before sizes and pixels are compared.
  ASSERT_FALSE(alu.isNull());
  ASSERT_FALSE(logo.isNull());
  EXPECT_EQ(alu.size(), s.size());
  // Comparing two QImages also compares their formats, so both sides are converted to the same one
  // first. Otherwise equal pixels could count as different.
  EXPECT_EQ(
      child<myimage>(s, "imgBrushedAlu")->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
      alu.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(child<myimage>(s, "imgLogo")->pixmap().size(), QSize(150, 44));
  // The expected logo is scaled here with the same size and the same smoothing. Another scaling
  // mode in the screen would give other pixels and fail the test.
  EXPECT_EQ(child<myimage>(s, "imgLogo")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
            QPixmap::fromImage(logo)
                .scaled(150, 44, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .toImage()
                .convertToFormat(QImage::Format_ARGB32));
  const QImage shot = render_widget(s);
  // Streaks: neighbouring rows of the backdrop differ, and it is grey, not the warm theme.
  const QColor a = shot.pixelColor(440, 70), b = shot.pixelColor(440, 71);
  EXPECT_NE(a, b);
  // In a grey, red and blue are nearly equal: 180 and 170 differ by 10 and pass, while a warm 200
  // and 170 differ by 30 and fail.
  EXPECT_LE(std::abs(a.red() - a.blue()), 12);

  // With an error shown, for looking at.
  attempt("NOBODY", "x");
  ASSERT_TRUE(child<mylabel>(s, "err_msg")->isVisible());
  // Shown by hand, so that the picture holds both labels whatever the keyboard says.
  child<mylabel>(s, "lblCapsLock")->show();
  const QString folder = qEnvironmentVariable("ORX_SCREENSHOTS");
  // The picture is written only when ORX_SCREENSHOTS names a folder. An ordinary run leaves no
  // file behind.
  if (!folder.isEmpty()) {
    EXPECT_TRUE(save_screenshot(s, QDir(folder).filePath("frmsecurity.png")));
  }
}

}  // namespace
}  // namespace orx::test
