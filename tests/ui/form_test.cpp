// The form base: private data sessions, the themed background, the exit button and the font
// fix-up of old Windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "classes/business/obcolours.h"
#include "classes/session/theme.h"
#include "classes/ui/colour.h"
#include "classes/ui/form_base.h"
#include "classes/ui/form_edit.h"
#include "classes/ui/screenshot.h"
#include "support/screen_parts.h"
#include "test_clinic.h"

namespace orx {
namespace {

::testing::AssertionResult near(const QColor& actual, const QColor& expected, int tolerance = 2) {
  // The largest of the three channel differences decides, so the tolerance bounds each channel by
  // itself and not their sum. Against (251, 248, 230), a pixel of (249, 246, 232) has d = 2 and
  // passes, while (251, 248, 227) has d = 3 and fails.
  const int d = std::max({std::abs(actual.red() - expected.red()),
                          std::abs(actual.green() - expected.green()),
                          std::abs(actual.blue() - expected.blue())});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << actual.name().toStdString() << " is not near " << expected.name().toStdString();
}

// A screen as the library's screens are, reaching the form's colour object from inside.
class colours_probe : public form_base {
 public:
  using form_base::form_base;
  obcolours& colours() { return *oColours; }
};

// Each test gets a fresh clinic and session theme. The clinic must stay declared before oGlobal,
// because the theme is built from its database and has to be destroyed first.
class FormTest : public ::testing::Test {
 protected:
  // The form comes back neither initialised nor shown, so a test can still set flags on it. The
  // name matters because a colour row is looked up by it, and the 400 by 300 size is what the
  // pixel positions in the tests rest on.
  std::unique_ptr<form_base> screen(const QString& name) {
    auto form = std::make_unique<form_base>(clinic.db(), oGlobal);
    form->setObjectName(name);
    form->resize(400, 300);
    return form;
  }
  test::TestClinic clinic;
  Theme oGlobal{clinic.db()};
};

TEST_F(FormTest, ScreenWithoutColourRowOpensWithTheWarmVerticalGradient) {
  auto form = screen("icdselpat");
  ASSERT_TRUE(form->ensure_init());
  // isVisibleTo asks whether the background would show if the form did. The form is still hidden
  // here, so isVisible would be false whatever the theme chose.
  EXPECT_TRUE(
      test::child<gradientbackground>(form, "Gradientbackground1")->isVisibleTo(form.get()));
  const QImage shot = render_widget(*form);
  ASSERT_EQ(shot.size(), QSize(400, 300));
  // Rows 0 and 299 are the first and last of the 300 rows, so they carry the two ends of the
  // gradient, within the tolerance that interpolation needs.
  EXPECT_TRUE(near(shot.pixelColor(5, 0), QColor(251, 248, 230)));
  EXPECT_TRUE(near(shot.pixelColor(5, 299), QColor(243, 234, 180)));
  EXPECT_EQ(form->windowTitle(), "Form1");
}

TEST_F(FormTest, RefusedGradientGivesTheFlatColour) {
  auto form = screen("icdselpat");
  // Set before ensure_init, so that initialisation already finds the refusal.
  form->lno_gradient = true;
  form->ensure_init();
  EXPECT_FALSE(
      test::child<gradientbackground>(form, "Gradientbackground1")->isVisibleTo(form.get()));
  const QImage shot = render_widget(*form);
  // Compared exactly, since a flat fill has nothing to interpolate. The flat colour is the one the
  // gradient has at its lower end, now at the top as well.
  EXPECT_EQ(shot.pixelColor(5, 0), QColor(243, 234, 180));
  EXPECT_EQ(shot.pixelColor(5, 299), QColor(243, 234, 180));

  oGlobal.no_gradient = true;  // the session's choice does the same for every screen
  auto other = screen("find_patient");
  other->ensure_init();
  EXPECT_FALSE(
      test::child<gradientbackground>(other, "Gradientbackground1")->isVisibleTo(other.get()));
}

TEST_F(FormTest, ScreenWithABackdropOfItsOwnKeepsTheBackgroundUndrawn) {
  auto form = screen("frmsecurity");
  form->ldraw_background = false;
  form->show();
  EXPECT_FALSE(test::child<gradientbackground>(form, "Gradientbackground1")->isVisible());
  EXPECT_TRUE(test::child<gradientbackground>(form, "Gradientbackground1")->picture().isNull());
  // The colour is still worked out although no picture is made: ntocolor holds the same value as
  // the lower end of the default gradient.
  EXPECT_EQ(colour_value(test::child<gradientbackground>(form, "Gradientbackground1")->ntocolor),
            rgb(243, 234, 180));
}

TEST_F(FormTest, ColourRowOfTheScreenThemesItsBackground) {
  // The row is stored in lower case while the screen is called ICDPicker, so this also requires
  // the look-up to ignore case. back_colour becomes the top of the gradient and back_grad the
  // bottom.
  clinic.insert("syscolours", {{"form_name", "icdpicker"},
                               {"ctrl_name", "icdpicker"},
                               {"back_colour", rgb(200, 10, 10)},
                               {"back_grad", rgb(10, 10, 200)}});
  auto form = screen("ICDPicker");
  // There is no ensure_init before this, so rendering alone has to bring the colours in.
  const QImage shot = render_widget(*form);
  EXPECT_TRUE(near(shot.pixelColor(5, 0), QColor(200, 10, 10)));
  EXPECT_TRUE(near(shot.pixelColor(5, 299), QColor(10, 10, 200)));
  // The top right corner has the colour of the top left one, which shows that the gradient runs
  // downwards and not across.
  EXPECT_TRUE(near(shot.pixelColor(399, 0), QColor(200, 10, 10)));
}

TEST_F(FormTest, EachScreenHasItsOwnSessionThatComparesByBeginning) {
  auto a = screen("one");
  auto b = screen("two");
  // A work table belongs to the session of one screen, so two open screens may use the same table
  // name without meeting.
  a->data_session().create("cWork", {{"x", FieldType::Integer}});
  EXPECT_TRUE(a->data_session().has("cWork"));
  EXPECT_FALSE(b->data_session().has("cWork"));
  // The second argument sets the length compared: "Smithson" equals "Smith", and an empty second
  // text equals anything. The order matters, as "Smi" is too short to begin with "Smith".
  EXPECT_TRUE(a->data_session().text_equal("Smithson", "Smith"));
  EXPECT_TRUE(a->data_session().text_equal("Smith", ""));
  EXPECT_FALSE(a->data_session().text_equal("Smi", "Smith"));
  colours_probe c(clinic.db(), oGlobal);
  // Addresses are compared because the colour object must work in the very session of its form,
  // not in an equal one.
  EXPECT_EQ(&c.colours().session(), &c.data_session());
}

TEST_F(FormTest, ExitButtonReadsExitAndAltXCloses) {
  auto form = screen("icdselpat");
  EXPECT_EQ(test::child<mybutton>(form, "bExit")->text(), "E&xit");
  form->show();
  // Keyboard shortcuts reach only the active window, so the key press below would do nothing
  // without this activation and the wait for it.
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(test::child<mybutton>(form, "bExit")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
  QTest::keyClick(form.get(), Qt::Key_X, Qt::AltModifier);
  // An access key presses the button as a click that shows, so it lands a moment later.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 5000));

  // The first screen is closed by now, so the mouse is tried on a new one. A mouse click closes
  // the screen before mouseClick returns, hence no waiting here.
  auto again = screen("icdselpat");
  again->show();
  QTest::mouseClick(test::child<mybutton>(again, "bExit"), Qt::LeftButton);
  EXPECT_FALSE(again->isVisible());
}

// Overrides the two hooks of the form. bExit_Click leaves out the base version, so nothing closes
// the screen. Init runs the base first and applies the refusal afterwards, so a refused screen has
// still been through the base initialisation.
class KeepOpen : public form_base {
 public:
  using form_base::form_base;
  int exits = 0;
  bool refuse = false;
  void bExit_Click() override { ++exits; }  // does its own work and keeps the screen
  bool Init() override { return form_base::Init() && !refuse; }
};

TEST_F(FormTest, ScreenCanKeepItselfOpenOrRefuseToOpen) {
  KeepOpen form(clinic.db(), oGlobal);
  form.resize(300, 200);
  form.show();
  QTest::mouseClick(test::child<mybutton>(form, "bExit"), Qt::LeftButton);
  EXPECT_EQ(form.exits, 1);
  EXPECT_TRUE(form.isVisible());

  KeepOpen refused(clinic.db(), oGlobal);
  refused.refuse = true;
  refused.show();
  EXPECT_FALSE(refused.isVisible());
  // With the form as context, the call is dropped if the form is destroyed before an event loop
  // runs. Had the screen opened, accept would make exec return Accepted and fail the check instead
  // of blocking the test.
  QTimer::singleShot(0, &refused, [&] { refused.accept(); });  // ends the run had it shown
  EXPECT_EQ(refused.exec(), QDialog::Rejected);
}

TEST_F(FormTest, InitHandsTheScreenToTheLocaliser) {
  QStringList seen;
  oGlobal.localiser = [&](QWidget& w) { seen << w.objectName(); };
  auto form = screen("find_patient");
  form->show();
  form->show();
  // Two calls of show give one entry, so initialisation, and the localiser with it, runs once per
  // screen.
  EXPECT_EQ(seen, QStringList{"find_patient"});
}

TEST_F(FormTest, ExitButtonKeepsToTheLowerRightCorner) {
  auto form = screen("x");
  form->ensure_init();
  // QRect::bottomRight is the last pixel inside the rectangle. At a width of 400 that is x = 387,
  // which leaves the 12 pixels 388 to 399 free on the right, and the same below.
  EXPECT_EQ(test::child<mybutton>(form, "bExit")->geometry().bottomRight(),
            QPoint(400 - 13, 300 - 13));
  form->show();
  // Resizing after the form is shown checks that the button and the background follow the window,
  // not just the size it had at initialisation.
  form->resize(600, 500);
  EXPECT_EQ(test::child<mybutton>(form, "bExit")->geometry().bottomRight(),
            QPoint(600 - 13, 500 - 13));
  EXPECT_EQ(test::child<gradientbackground>(form, "Gradientbackground1")->geometry(),
            QRect(0, 0, 600, 500));
}

// Since the frame has no close box, the exit button checked at the end is the way out that the
// form itself offers.
TEST_F(FormTest, EditFormHasNoCloseBoxNorMaximise) {
  form_edit form(clinic.db(), oGlobal);
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(form.show_inactive);
  EXPECT_TRUE(test::child<mycontainer>(form, "Add_edit_grid1"));
  EXPECT_EQ(test::child<mybutton>(form, "bExit")->text(), "E&xit");
}

// The major version decides, so 5.1 and 5.2 both count and 6.1 and 10 do not. The MacOS case shows
// that the number 5 is not enough without the Windows type.
TEST(XpFonts, OnlyWindowsOfMajorVersion5) {
  EXPECT_TRUE(needs_xp_fonts(QOperatingSystemVersion(QOperatingSystemVersion::Windows, 5, 1)));
  EXPECT_TRUE(needs_xp_fonts(QOperatingSystemVersion(QOperatingSystemVersion::Windows, 5, 2)));
  EXPECT_FALSE(needs_xp_fonts(QOperatingSystemVersion(QOperatingSystemVersion::Windows, 6, 1)));
  EXPECT_FALSE(needs_xp_fonts(QOperatingSystemVersion(QOperatingSystemVersion::Windows, 10)));
  EXPECT_FALSE(needs_xp_fonts(QOperatingSystemVersion(QOperatingSystemVersion::MacOS, 5)));
  EXPECT_FALSE(needs_xp_fonts());  // this machine
}

TEST_F(FormTest, XpFontsReplacesSegoeUiDeepInsideAndLeavesOtherFonts) {
  auto form = screen("x");
  auto* frame = new mypageframe(form.get());
  // Nested as page, container, label, so the replacement has to descend through several kinds of
  // container to reach it.
  auto* container = new mycontainer(frame->page(1));
  auto* deep = new mylabel(container);
  auto* other = new mylabel(container);
  other->setFont(QFont("Courier New"));
  auto* group = new mycommandgroup(frame->page(0));
  auto* grid = new mygrid(form.get());
  auto* image = new myimage(form.get());
  // The font is set on the image and the shape themselves, so they don't merely inherit it.
  // Keeping Segoe UI then means that xp_fonts passes these two kinds of control over.
  image->setFont(suite_font());
  auto* shape = new myshape(form.get());
  shape->setFont(suite_font());
  EXPECT_EQ(deep->font().family(), "Segoe UI");  // inherited from the screen

  // Called by hand, because initialising a form on the test machine doesn't replace the fonts, as
  // the next test shows.
  oGlobal.xp_fonts(form.get());
  EXPECT_EQ(deep->font().family(), "Arial");
  EXPECT_EQ(other->font().family(), "Courier New");
  for (QPushButton* b : group->buttons()) EXPECT_EQ(b->font().family(), "Arial");
  EXPECT_EQ(grid->font().family(), "Arial");
  EXPECT_EQ(test::child<mybutton>(form, "bExit")->font().family(), "Arial");
  EXPECT_EQ(image->font().family(), "Segoe UI");
  EXPECT_EQ(shape->font().family(), "Segoe UI");
}

TEST_F(FormTest, ThisPlatformKeepsTheScreensFonts) {
  auto form = screen("x");
  auto* label = new mylabel(form.get());
  form->ensure_init();
  EXPECT_EQ(label->font().family(), "Segoe UI");
}

TEST_F(FormTest, ScreenshotIsWrittenAsPng) {
  QTemporaryDir dir;
  auto form = screen("icdselpat");
  // The temporary directory starts empty, so save_screenshot has to create the shots folder as
  // well as the file.
  const QString file = dir.filePath("shots/icdselpat.png");
  ASSERT_TRUE(save_screenshot(*form, file));
  const QImage read(file);
  EXPECT_EQ(read.size(), QSize(400, 300));
  EXPECT_TRUE(near(read.pixelColor(5, 299), QColor(243, 234, 180)));
}

}  // namespace
}  // namespace orx
