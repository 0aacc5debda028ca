// The run of the utility: nothing to convert ends after saying so; otherwise the login screen,
// then the patient selection screen for a valid user only.
#include "app/utility.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "classes/util/cvtcomp.h"
#include "prog/frmsecurity.h"
#include "screens_fixture.h"
#include "support/test_backend.h"

namespace orx::test {
namespace {

// Starts the utility on small clinics and checks exit codes, messages and screens, then drives the
// lock-wait window and the screen sequence directly. The tests of the whole run build a clinic of
// their own and skip on a server. Sequence instead reuses the fixture's patients and session, adds
// a login account and calls run_screen_sequence. There a ScriptedUi callback types into the modal
// login, while a polling timer leaves the selection screen. The constant enters both the stored
// password checks and the callback given to the login, so the two agree.
constexpr int kPassStart = 3517;

// The command line of a run on the clinic, with an installation settings file in dir.
CommandLine utility_command_line(TestClinic& clinic, const QTemporaryDir& dir) {
  const QString settings = dir.filePath("installation.ini");
  {
    // The inner block destroys the QFile, which closes it, so the text is on disk before the
    // permissions are set and a run reads it.
    QFile f(settings);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The number is spelled out here; changing kPassStart does not change it.
    f.write("[login]\npass_start=3517\n");
  }
  QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
  CommandLine cl;
  cl.data_dir = clinic.folder();
  cl.settings_file = settings;
  return cl;
}

TEST(Utility, NothingToConvertSaysSoAndOpensNoScreen) {
  if (test::on_server())
    GTEST_SKIP() << "starts on a data folder; the server's run is tested after a migration";
  TestClinic clinic;
  QTemporaryDir dir;
  const CommandLine cl = utility_command_line(clinic, dir);

  ScriptedUi ui;
  EXPECT_EQ(run_utility(cl), 0);
  EXPECT_TRUE(ui.screens().isEmpty());
  QStringList texts;
  // All texts are gathered so that a failure prints them together, and contains() lets the run say
  // other things as well.
  for (const Message& m : ui.messages()) texts << m.text;
  EXPECT_TRUE(texts.contains("No Diagnosis to convert")) << texts.join(" | ").toStdString();

  // The program's icon on its windows, at the sizes it was drawn at.
  const QIcon icon = QApplication::windowIcon();
  // The list comparison includes the order, so the 256 pixel size has to come first.
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{256, 256}, {32, 32}}));
  // Size 32 reads orx-icd10-32.png and size 256 reads orx-icd10.png. The file is converted to the
  // pixmap's format because images of different formats can compare unequal even with the same
  // picture.
  for (const QSize size : {QSize(256, 256), QSize(32, 32)})
    EXPECT_EQ(icon.pixmap(size).toImage(),
              QImage(":/pictures/orx-icd10" + QString(size.width() == 32 ? "-32" : "") + ".png")
                  .convertToFormat(icon.pixmap(size).toImage().format()));
}

TEST(Utility, EmptyReferenceTablesAreToldAndEndTheRun) {
  if (test::on_server())
    GTEST_SKIP() << "starts on a data folder; the server's run is tested after a migration";
  TestClinic clinic;
  // One unconverted diagnosis takes the run past the "No Diagnosis to convert" ending, while the
  // test puts nothing into the reference tables.
  clinic.diagnosis(clinic.plan(clinic.patient("Adams", "Ann")), clinic.diag("7242", "Lumbago"));
  QTemporaryDir dir;
  const CommandLine cl = utility_command_line(clinic, dir);

  ScriptedUi ui;
  EXPECT_NE(run_utility(cl), 0);
  EXPECT_TRUE(ui.screens().isEmpty());
  std::vector<Message> errors;
  // Other kinds of message may appear, but there must be exactly one error, naming both tables and
  // the import command for each.
  for (const Message& m : ui.messages())
    if (m.kind == MessageKind::Error) errors.push_back(m);
  ASSERT_EQ(errors.size(), 1u);
  const Message& m = errors.front();
  for (const char* part :
       {"icdgem", "orx-icd10 import-gem FILE", "icd10_import", "orx-icd10 import-icd10 FILE"})
    EXPECT_TRUE(m.text.contains(part)) << m.text.toStdString();
  // The run has to end before it puts Ann's diagnosis on the work list.
  EXPECT_EQ(clinic.count("remainingpatdiag"), 0);
}

TEST(Utility, WaitForAnotherWorkstationShowsAWindowAndRunsNoTimer) {
  if (test::on_server())
    GTEST_SKIP() << "starts on a data folder; the server's run is tested after a migration";
  LockWaitWindow waiting;
  EXPECT_EQ(waiting.window(), nullptr);
  // A screen's timer would reach the database from inside its wait.
  bool ticked = false;
  QTimer timer;
  // An interval of 0 makes the timer due on every pass of the event loop, so a wait that processed
  // timers would set ticked.
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] { ticked = true; });
  timer.start();
  waiting(LockWait::started);
  waiting(LockWait::waiting);
  ASSERT_NE(waiting.window(), nullptr);
  EXPECT_TRUE(waiting.window()->isVisible());
  EXPECT_EQ(waiting.window()->labelText(), "waiting for another workstation");
  EXPECT_EQ(waiting.window()->windowTitle(), "ICD 10 Convert");
  EXPECT_FALSE(ticked);
  // The window is hidden but still exists, so the pointer can be used again on the next line.
  waiting(LockWait::ended);
  EXPECT_FALSE(waiting.window()->isVisible());
  settle();
  EXPECT_TRUE(ticked);  // once the wait is over, the screens run again
}

// Puts the session back to nobody logged in, so that a valid user afterwards can only come from
// the login under test.
class Sequence : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    session.db.log_user_id = 0;
    session.oUser.user_valid = false;
    clinic.insert("user_groups", {{"read_only", false}, {"date_range", "A"}});
    clinic.insert("pitstop", {{"log_new", true}});
    const QString c = cvtcomp_checks("secret", kPassStart);
    // The three check characters are stored with # between them, for example x, y and z as x#y#z.
    // QString(c[0]) makes the sum a string concatenation.
    clinic.user("FRONT", {{"user_pass", QString(c[0]) + '#' + c[1] + '#' + c[2]},
                          {"group_id", 1},
                          {"user_active", true},
                          {"is_locked", false},
                          {"seek_interval", 0}});
  }
};

TEST_F(Sequence, ValidLoginLeadsToTheSelectionScreenAndAFailedOneEndsTheRun) {
  const struct {
    const char* password;
    bool selection;
  } cases[] = {{"secret", true}, {"wrong", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    // The first case leaves a valid user behind, which would otherwise carry over into the
    // wrong-password case.
    session.oUser.user_valid = false;
    ScriptedUi ui;
    // Runs while the login is open as a modal screen; the cast throws if any other screen arrives.
    ui.on_modal([&](form_bare& screen) {
      auto& login = dynamic_cast<frmSecurity&>(screen);
      ASSERT_TRUE(show_and_activate(&login));
      // Three attempts, as a user would make them; the right password succeeds at once.
      for (int i = 0; i < 3 && login.isVisible(); ++i) {
        // The account is typed in lower case though stored as FRONT. With "secret" the screen
        // closes after one pass, with "wrong" after the third, and the loop never closes it
        // itself.
        QTest::mouseClick(child<mytextbox>(login, "txtAcct_ID"), Qt::LeftButton);
        QTest::keyClicks(child<mytextbox>(login, "txtAcct_ID"), "front");
        QTest::keyClick(child<mytextbox>(login, "txtAcct_ID"), Qt::Key_Tab);
        QTest::keyClicks(child<mytextbox>(login, "txtPassword"), c.password);
        QTest::keyClick(child<mytextbox>(login, "txtPassword"), Qt::Key_Tab);
        settle();
      }
      EXPECT_FALSE(login.isVisible());
    });
    // Leaves the selection screen by its exit button once it shows.
    bool selection_shown = false;
    QTimer leave;
    leave.setInterval(20);
    QObject::connect(&leave, &QTimer::timeout, [&] {
      // Until the selection screen exists the pointer is null and the timer just tries again 20 ms
      // later; after a failed login this goes on until the sequence returns.
      auto* s = qobject_cast<icdselpat*>(session.oicdselpat.data());
      if (!s || !s->isVisible()) return;
      selection_shown = true;
      EXPECT_EQ(child<mygrid>(s, "grdPatients")->model()->rowCount(), 4);
      // Stopped before the click, so that events handled during the exit cannot run this callback
      // a second time.
      leave.stop();
      QTest::mouseClick(child<mybutton>(s, "bExit"), Qt::LeftButton);
    });
    // Has to be started before the sequence, whose event handling is what lets it fire.
    leave.start();
    run_screen_sequence(session, [] { return QString::number(kPassStart); });
    // The selection screen is not in this list even when it was shown, which is why
    // selection_shown is tracked separately.
    EXPECT_EQ(ui.screens(), QStringList{"frmSecurity"});
    EXPECT_EQ(session.oUser.user_valid, c.selection);
    EXPECT_EQ(selection_shown, c.selection);
    EXPECT_TRUE(session.oicdselpat.isNull());  // gone with the end of the run
  }
}

}  // namespace
}  // namespace orx::test
