// The French (Canada) translation: chosen by the locale, English by default, and every text
// lupdate finds filed where orx::i looks it up.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "classes/session/session.h"
#include "classes/util/translate.h"
#include "prog/frmsecurity.h"
#include "support/screen_parts.h"
#include "support/test_clinic.h"

namespace orx::test {
namespace {

class Translation : public ::testing::Test {
 protected:
  void TearDown() override { install_translation(QLocale(QLocale::English)); }
};

TEST_F(Translation, FrenchUnderAFrenchLocaleEnglishOtherwise) {
  struct Case {
    const char* locale;
    bool french;
  };
  for (const Case c : {Case{"fr_CA", true}, Case{"fr_FR", true}, Case{"en_US", false},
                       Case{"de_DE", false}, Case{"C", false}}) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(install_translation(QLocale(c.locale)), c.french);
    EXPECT_EQ(orx::i("Patient Selection"),
              c.french ? "Sélection des patients" : "Patient Selection");
    EXPECT_EQ(orx::i("%1 \u2192 %2 recorded").arg("7242", "M545"),
              c.french ? "7242 \u2192 M545 enregistré" : "7242 \u2192 M545 recorded");
    // A text the translation does not know comes out as it is.
    EXPECT_EQ(orx::i("A text nobody translated"), "A text nobody translated");
  }
}

TEST_F(Translation, ScreenMadeUnderFrenchShowsFrench) {
  ASSERT_TRUE(install_translation(QLocale("fr_CA")));
  TestClinic clinic;
  Session session(clinic.db());
  session.oGlobal = std::make_unique<global_variables>(session);
  frmSecurity login(session, [] { return QString("1234"); });
  EXPECT_EQ(login.windowTitle(), "Connexion sécurisée");
  EXPECT_EQ(child<mylabel>(login, "lblPassword")->text(), "Mot de passe");
  EXPECT_EQ(child<mybutton>(login, "bExitOrvex")->text(), "Quitter Orvex");
  EXPECT_EQ(child<mybutton>(login, "bExit")->text(), "OK");
}

// lupdate, run as the build runs it, files every text under "orx": a literal passed to an
// unqualified i inside a class would land under the class's name and never be translated.
TEST(Lupdate, FindsTheScreensTextsAllWhereILooks) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ts = dir.filePath("found.ts");
  QProcess lupdate;
  lupdate.setProcessChannelMode(QProcess::MergedChannels);
  lupdate.start(ORX_LUPDATE, {"-tr-function-alias", "tr=i", "-locations", "none",
                              ORX_SOURCE_DIR "/src", "-ts", ts});
  ASSERT_TRUE(lupdate.waitForFinished(120000));
  ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();
  QFile f(ts);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(f.readAll());

  QSet<QString> contexts;
  static const QRegularExpression name("<context>\\s*<name>([^<]*)</name>");
  for (auto m = name.globalMatch(xml); m.hasNext();) contexts << m.next().captured(1);
  EXPECT_EQ(contexts, QSet<QString>{"orx"});
  for (const char* text : {"Patient Selection", "&amp;Search Diag", "Diagnosis Search",
                           "ca&amp;Rd/fob", "Security Login", "E&amp;xit"})
    EXPECT_TRUE(xml.contains(QString("<source>%1</source>").arg(text))) << text;
}

}  // namespace
}  // namespace orx::test
