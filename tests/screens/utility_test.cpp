// The run of the utility: nothing to convert ends after saying so; otherwise the login screen,
// then the patient selection screen for a valid user only.
#include "app/utility.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QTimer>

#include "classes/util/cvtcomp.h"
#include "prog/frmsecurity.h"
#include "screens_fixture.h"

namespace orx::test {
namespace {

constexpr int kPassStart = 3517;

TEST(Utility, NothingToConvertSaysSoAndOpensNoScreen) {
  TestClinic clinic;
  QTemporaryDir dir;
  const QString settings = dir.filePath("installation.ini");
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[login]\npass_start=3517\n");
  }
  QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
  CommandLine cl;
  cl.data_dir = clinic.folder();
  cl.settings_file = settings;

  ScriptedUi ui;
  EXPECT_EQ(run_utility(cl), 0);
  EXPECT_TRUE(ui.screens().isEmpty());
  QStringList texts;
  for (const Message& m : ui.messages()) texts << m.text;
  EXPECT_TRUE(texts.contains("No Diagnosis to convert")) << texts.join(" | ").toStdString();

  // The program's icon on its windows, at the sizes it was drawn at.
  const QIcon icon = QApplication::windowIcon();
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{256, 256}, {32, 32}}));
  for (const QSize size : {QSize(256, 256), QSize(32, 32)})
    EXPECT_EQ(icon.pixmap(size).toImage(),
              QImage(":/pictures/orx-icd10" + QString(size.width() == 32 ? "-32" : "") + ".png")
                  .convertToFormat(icon.pixmap(size).toImage().format()));
}

class Sequence : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    session.oUser.user_id = 0;
    session.oUser.user_valid = false;
    clinic.insert("user_groups", {{"read_only", false}, {"date_range", "A"}});
    clinic.insert("pitstop", {{"log_new", true}});
    const QString c = cvtcomp_checks("secret", kPassStart);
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
    session.oUser.user_valid = false;
    ScriptedUi ui;
    ui.on_modal([&](form_bare& screen) {
      auto& login = dynamic_cast<frmSecurity&>(screen);
      ASSERT_TRUE(show_and_activate(&login));
      // Three attempts, as a user would make them; the right password succeeds at once.
      for (int i = 0; i < 3 && login.isVisible(); ++i) {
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
      auto* s = qobject_cast<icdselpat*>(session.oicdselpat.data());
      if (!s || !s->isVisible()) return;
      selection_shown = true;
      EXPECT_EQ(child<mygrid>(s, "grdPatients")->model()->rowCount(), 4);
      leave.stop();
      QTest::mouseClick(child<mybutton>(s, "bExit"), Qt::LeftButton);
    });
    leave.start();
    run_screen_sequence(session, [] { return QString::number(kPassStart); });
    EXPECT_EQ(ui.screens(), QStringList{"frmSecurity"});
    EXPECT_EQ(session.oUser.user_valid, c.selection);
    EXPECT_EQ(selection_shown, c.selection);
    EXPECT_TRUE(session.oicdselpat.isNull());  // gone with the end of the run
  }
}

}  // namespace
}  // namespace orx::test
