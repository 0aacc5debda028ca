// The demo clinic's documented login: its settings file holds the starting value its stored
// password was made with, readable by its owner only, and the front-desk account logs in.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/demo_clinic.h"
#include "app/demo_facts.h"
#include "classes/spt/installation_settings.h"
#include "login_fixture.h"

namespace orx::test {
namespace {

// Builds a demo clinic in a temporary directory and takes its login from the settings file to a
// logged-in user. The starting value read from the settings is checked against the stored password
// directly with cvtcomp, then handed to frmSecurity, where the same account logs in by keyboard.
TEST(DemoLogin, FrontDeskLogsInWithTheDemoSettings) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString error;
  ASSERT_TRUE(make_demo_clinic(dir.path(), QDate(2015, 9, 1), &error)) << error.toStdString();

  const QString file = QDir(dir.path()).filePath(kDemoSettingsFile);
  ASSERT_TRUE(QFile::exists(file));
#ifdef Q_OS_UNIX
  // For a file of the current user Qt reports the User bits beside the Owner bits, so they are
  // masked out; a group or other bit left over fails the comparison.
  EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
            QFile::ReadOwner | QFile::WriteOwner);
#endif
  const InstallationSettings settings = InstallationSettings::load(file, QProcessEnvironment());
  EXPECT_TRUE(settings.warnings.isEmpty()) << settings.warnings.join(' ').toStdString();
  // secret() returns a callable, hence the second pair of parentheses; the login screen below
  // takes such a callable too.
  EXPECT_EQ(settings.secret(Secret::pass_start)(), QString::number(kDemoPassStart));

  EXPECT_FALSE(make_demo_clinic(dir.path(), &error));  // a second demo there is refused

  Database db;
  ASSERT_TRUE(db.open(dir.path()));
  {
    Session session(db);
    ASSERT_TRUE(start_session(session));
    const QVariant stored =
        db.scalar("SELECT user_pass FROM users WHERE user_code = ?", {QString(kDemoLoginAccount)});
    EXPECT_TRUE(cvtcomp(kDemoPassword, stored, kDemoPassStart));
    EXPECT_FALSE(cvtcomp(QString(kDemoPassword).toUpper(), stored, kDemoPassStart));

    frmSecurity s(session, settings.secret(Secret::pass_start));
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    // Typed in lower case, the ID matches only because the account box turns letters into
    // capitals.
    QTest::keyClicks(child<mytextbox>(s, "txtAcct_ID"), QString(kDemoLoginAccount).toLower());
    QTest::keyClick(child<mytextbox>(s, "txtAcct_ID"), Qt::Key_Tab);
    QTest::keyClicks(child<mytextbox>(s, "txtPassword"), kDemoPassword);
    QTest::keyClick(child<mytextbox>(s, "txtPassword"), Qt::Key_Tab);
    settle();
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(session.oUser.user_valid);
    EXPECT_EQ(session.oUser.user_code.trimmed(), kDemoLoginAccount);
    release_session(session);
  }
}

}  // namespace
}  // namespace orx::test
