// Gradient rendering: modes, the colours at the edges of rendered pictures, the two-halved
// button, the rounded panel and the files the controls own or write.
#include "classes/ui/gradients.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "classes/ui/colour.h"
#include "classes/ui/gradient_render.h"
#include "support/scripted_ui.h"

namespace orx {
namespace {

// Rendered gradients are sampled at pixel centres, so edge pixels sit within a few steps of the
// exact colour.
::testing::AssertionResult near(const QColor& actual, const QColor& expected, int tolerance = 6) {
  // The distance is the largest difference in any one channel: #fa0300 against #ff0000 differs by
  // 5, 3 and 0, so it counts as 5 and passes the default of 6. Alpha is left out, which is why the
  // tests check transparency separately.
  const int d = std::max({std::abs(actual.red() - expected.red()),
                          std::abs(actual.green() - expected.green()),
                          std::abs(actual.blue() - expected.blue())});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << actual.name().toStdString() << " is not near " << expected.name().toStdString();
}

QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Mode -1 gives 0 when the area is wider than high and 1 otherwise, so a square counts as 1. Modes
// 0 to 3 are kept whatever the shape, as 50x200 with mode 0 shows, and the unknown mode 7 ends as
// 0 for a wide area.
TEST(GradientMode, MinusOneChoosesByShape) {
  struct Case {
    int mode, w, h, resolved;
  } cases[] = {
      {-1, 200, 50, 0}, {-1, 50, 200, 1}, {-1, 100, 100, 1}, {0, 50, 200, 0},
      {1, 200, 50, 1},  {2, 10, 10, 2},   {3, 10, 10, 3},    {7, 200, 50, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolve_gradient_mode(c.mode, c.w, c.h), c.resolved)
        << c.mode << " " << c.w << "x" << c.h;
}

// The picture is deliberately not square. On a square, a fixed 45 degree gradient and one along
// the rectangle's diagonal would look the same; at 200 by 80 only the second has the mixed colour
// in the two remaining corners.
TEST(RenderGradient, EachModePutsTheColoursAtItsEdges) {
  const QColor from(255, 0, 0), to(0, 0, 255), mid(128, 0, 128);
  const int w = 200, h = 80;
  const QImage horizontal = render_gradient({w, h}, from, to, 0);
  EXPECT_TRUE(near(pixel(horizontal, 0, h / 2), from));
  EXPECT_TRUE(near(pixel(horizontal, w - 1, h / 2), to));
  // Exact equality holds because in mode 0 the colour depends on the column alone.
  EXPECT_EQ(pixel(horizontal, 10, 0), pixel(horizontal, 10, h - 1));

  const QImage vertical = render_gradient({w, h}, from, to, 1);
  // One row of 80 covers about 3 of the 255 colour steps, so the centre of the first row is
  // already some 1.6 steps away from the pure colour. A column of 200 covers only about 1.3, hence
  // the wider tolerance here.
  EXPECT_TRUE(near(pixel(vertical, w / 2, 0), from, 8));
  EXPECT_TRUE(near(pixel(vertical, w / 2, h - 1), to, 8));
  EXPECT_EQ(pixel(vertical, 0, 10), pixel(vertical, w - 1, 10));

  // Diagonals follow the rectangle's own diagonal: its two other corners lie half way.
  const QImage forward = render_gradient({w, h}, from, to, 2);
  EXPECT_TRUE(near(pixel(forward, 0, 0), from));
  EXPECT_TRUE(near(pixel(forward, w - 1, h - 1), to));
  EXPECT_TRUE(near(pixel(forward, w - 1, 0), mid, 8));
  EXPECT_TRUE(near(pixel(forward, 0, h - 1), mid, 8));

  const QImage backward = render_gradient({w, h}, from, to, 3);
  EXPECT_TRUE(near(pixel(backward, w - 1, 0), from));
  EXPECT_TRUE(near(pixel(backward, 0, h - 1), to));
  EXPECT_TRUE(near(pixel(backward, 0, 0), mid, 8));

  // An area without width yields a null image, so callers can test isNull() instead of the size.
  EXPECT_TRUE(render_gradient({0, 10}, from, to, 1).isNull());
  EXPECT_EQ(render_gradient({10, 10}, from, to, 1).pixelColor(5, 5).alpha(), 255);
}

// The mode is left alone, so the shape decides: at 200 by 50 the colours run from left to right,
// and after the change to 50 by 200 from top to bottom. The picture takes the control's size at
// the moment it is created, so resize comes first.
TEST(GradientImage, DefaultsToBlueToWhiteChosenByShape) {
  gradientimage image;
  image.resize(200, 50);
  EXPECT_TRUE(image.CreateGradientImage());
  const QImage& p = image.picture();
  ASSERT_EQ(p.size(), QSize(200, 50));
  EXPECT_TRUE(near(pixel(p, 0, 25), QColor(0, 0, 255)));
  EXPECT_TRUE(near(pixel(p, 199, 25), QColor(255, 255, 255)));
  ASSERT_FALSE(image.pixmap().isNull());

  image.resize(50, 200);
  // A colour may be the number made by rgb() or text of the form "rgb(r, g, b)"; one of each is
  // used here. Init redraws the picture with the new size and colours.
  image.nfromcolor = rgb(243, 234, 180);
  image.ntocolor = QString("rgb(10, 20, 30)");
  image.Init();
  EXPECT_TRUE(near(pixel(image.picture(), 25, 0), QColor(243, 234, 180)));
  EXPECT_TRUE(near(pixel(image.picture(), 25, 199), QColor(10, 20, 30)));
}

// Neither Init nor CreateGradientImage is called. Showing the parent is enough to make the child
// draw itself at its current geometry. The parent also owns the child, so nothing deletes it here.
TEST(GradientImage, DrawsItselfWhenFirstShown) {
  QWidget screen;
  screen.resize(300, 300);
  auto* image = new gradientimage(&screen);
  image->setGeometry(0, 0, 40, 120);
  screen.show();
  EXPECT_EQ(image->picture().size(), QSize(40, 120));
}

// The file named in cfilename belongs to the control and is removed by its destructor. Each
// control therefore lives in an inner block, so that it is gone before the file is looked for.
TEST(GradientImage, OwnedFileGoesWithTheControl) {
  QTemporaryDir dir;
  const QString file = dir.filePath("owned.png");
  // The temporary QFile closes at the end of the statement, leaving an empty file on disk.
  QFile(file).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::exists(file));
  {
    gradientimage image;
    image.cfilename = file;
  }
  EXPECT_FALSE(QFile::exists(file));
  // The first control has removed the file, so it is made again for the curved one.
  QFile(file).open(QIODevice::WriteOnly);
  {
    gradientcurved curved;
    curved.cfilename = file;
  }
  EXPECT_FALSE(QFile::exists(file));
  // A folder named there is never removed.
  {
    gradientimage image;
    image.cfilename = dir.path();
  }
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

// Unlike the picture controls above, this one leaves its file behind when it is destroyed, and
// Init alone writes nothing. Only CreateGradientImage produces the file.
TEST(GradientSave, WritesOnlyWhenAskedAndKeepsTheFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("band.png");
  {
    gradientsave save;
    save.resize(30, 60);
    save.cfilename = file;
    save.nfromcolor = rgb(255, 0, 0);
    save.ntocolor = rgb(0, 255, 0);
    save.Init();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(save.CreateGradientImage());
    EXPECT_TRUE(save.pixmap().isNull());  // written, not shown
  }
  // Checked after the block, when the destructor has already run.
  ASSERT_TRUE(QFile::exists(file));
  const QImage written(file);
  ASSERT_EQ(written.size(), QSize(30, 60));
  EXPECT_TRUE(near(pixel(written, 15, 0), QColor(255, 0, 0), 8));
  EXPECT_TRUE(near(pixel(written, 15, 59), QColor(0, 255, 0), 8));

  gradientsave odd;
  odd.resize(10, 10);
  odd.cfilename = dir.filePath("band.grad");  // no known suffix: PNG
  EXPECT_TRUE(odd.CreateGradientImage());
  QFile f(odd.cfilename);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The hex escape ends before P, which is not a hex digit, so the literal is the byte 0x89
  // followed by the letters PNG, the start of the PNG signature.
  EXPECT_TRUE(f.read(8).startsWith("\x89PNG"));
}

TEST(GradientBackground, CoversItsScreenAndFollowsItsSize) {
  QWidget screen;
  screen.resize(320, 240);
  // Created before the background, so it would lie beneath it if Init did not send the background
  // to the bottom. Qt keeps a widget's children in stacking order, lowest first, which is what the
  // index checks rely on.
  auto* other = new QWidget(&screen);
  auto* background = new gradientbackground(&screen);
  background->nfromcolor = rgb(251, 248, 230);
  background->ntocolor = rgb(243, 234, 180);
  // Set explicitly because 320 by 240 is wider than high, so choosing by shape would give mode 0.
  background->ngradientmode = 1;
  background->Init();
  EXPECT_EQ(background->geometry(), QRect(0, 0, 320, 240));
  EXPECT_EQ(screen.children().indexOf(background), 0);  // behind every other control
  EXPECT_GT(screen.children().indexOf(other), 0);
  // The two colours differ by at most 50 in a channel, spread over 240 rows, so the edge rows are
  // almost exact and a tolerance of 2 is enough.
  EXPECT_TRUE(near(pixel(background->picture(), 160, 0), QColor(251, 248, 230), 2));
  EXPECT_TRUE(near(pixel(background->picture(), 160, 239), QColor(243, 234, 180), 2));
  screen.show();
  // Init is not called again: the background follows the size of its parent by itself.
  screen.resize(400, 300);
  EXPECT_EQ(background->geometry(), QRect(0, 0, 400, 300));
}

// Each half is 101 / 2 = 50 pixels wide in whole numbers, so columns 0 to 49 and 50 to 99 are
// covered and column 100 belongs to neither half.
TEST(GradientButton, HalvesMeetAtTheCentreLine) {
  gradientbutton button;
  button.resize(101, 30);
  button.colour_end = rgb(0, 0, 0);
  button.colour_mid = QString("rgb(250, 250, 250)");
  button.Init();
  EXPECT_EQ(button.GradLeft->geometry(), QRect(0, 0, 50, 30));
  EXPECT_EQ(button.GradRight->geometry(), QRect(50, 0, 50, 30));
  // Without the highlight both halves are flat.
  EXPECT_TRUE(near(pixel(button.GradLeft->picture(), 49, 15), QColor(0, 0, 0), 0));
  EXPECT_TRUE(near(pixel(button.GradRight->picture(), 0, 15), QColor(0, 0, 0), 0));

  // The flag takes effect at Refresh. The left half then runs from colour_end to colour_mid and
  // the right half back again, so the two bright edges, column 49 and column 0, touch at the
  // centre line.
  button.lhighlight = true;
  button.Refresh();
  EXPECT_TRUE(near(pixel(button.GradLeft->picture(), 0, 15), QColor(0, 0, 0)));
  EXPECT_TRUE(near(pixel(button.GradLeft->picture(), 49, 15), QColor(250, 250, 250)));
  EXPECT_TRUE(near(pixel(button.GradRight->picture(), 0, 15), QColor(250, 250, 250)));
  EXPECT_TRUE(near(pixel(button.GradRight->picture(), 49, 15), QColor(0, 0, 0)));
}

// A forecolour of -1 asks the button to choose: white text on the dark blue middle colour, black
// on the pale yellow one. Any other value wins over that choice, whether given as a number or as
// text.
TEST(GradientButton, CaptionColourFollowsTheMiddleColour) {
  struct Case {
    QVariant mid, fore;
    QColor text;
  } cases[] = {
      {rgb(0, 0, 128), qint64(-1), Qt::white},
      {rgb(255, 255, 200), qint64(-1), Qt::black},
      {rgb(0, 0, 128), rgb(200, 0, 0), QColor(200, 0, 0)},
      {rgb(255, 255, 200), QString("rgb(0, 128, 0)"), QColor(0, 128, 0)},
  };
  for (const Case& c : cases) {
    gradientbutton button;
    button.resize(120, 40);
    button.colour_mid = c.mid;
    button.nforecolour = c.fore;
    button.ccaption = "Find";
    button.nfontsize = 12;
    button.Init();
    EXPECT_EQ(button.lblButton->palette().color(QPalette::WindowText), c.text);
    EXPECT_EQ(button.lblButton->text(), "Find");
    EXPECT_EQ(button.lblButton->font().pointSize(), 12);
    // Font height differs between machines, so it is measured instead of written down. The label
    // is centred by it and raised by 2 pixels: a height of 20 in a button of 40 gives (40 - 20) /
    // 2 - 2 = 8.
    const int char_height = QFontMetrics(button.lblButton->font()).height();
    EXPECT_EQ(button.lblButton->y(), (40 - char_height) / 2 - 2);
  }
}

// The halves and the label are child widgets lying over the button, so they receive the mouse
// first and have to pass the click on. A count of 4 for four clicks means that none is lost or
// reported twice.
TEST(GradientButton, ClicksOnAnyPartReachTheButton) {
  QWidget screen;
  screen.resize(300, 100);
  auto* button = new gradientbutton(&screen);
  button->setGeometry(10, 10, 101, 40);
  screen.show();
  int clicks = 0;
  QObject::connect(button, &gradientbutton::clicked, [&] { ++clicks; });
  QTest::mouseClick(button->GradLeft, Qt::LeftButton, {}, {5, 5});
  QTest::mouseClick(button->GradRight, Qt::LeftButton, {}, {5, 5});
  QTest::mouseClick(button->lblButton, Qt::LeftButton, {}, {50, 5});
  QTest::mouseClick(button, Qt::LeftButton, {}, {100, 20});  // the odd column
  EXPECT_EQ(clicks, 4);
}

// Nothing is connected to the clicked signal, and the button answers the click with a message of
// its own. The script must exist before the click, as it supplies the OK and keeps a real box from
// blocking the test.
TEST(GradientButton, OwnClickSaysClicked) {
  test::ScriptedUi ui;
  ui.answer(MessageAnswer::Ok);
  gradientbutton button;
  button.resize(80, 30);
  button.show();
  QTest::mouseClick(button.GradLeft, Qt::LeftButton, {}, {5, 5});
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Clicked");
  EXPECT_TRUE(ui.messages()[0].title.isEmpty());
}

TEST(RenderCurved, WithoutShadowThePanelFillsTheControl) {
  CurvedPanel panel;
  panel.from = QColor(160, 160, 160);
  panel.to = Qt::white;
  panel.shadow_offset = 0;
  // An outline would cover the edge pixels sampled below.
  panel.show_border = false;
  const QImage image = render_curved({200, 100}, panel);
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);  // rounded corners stay transparent
  EXPECT_EQ(image.pixelColor(199, 99).alpha(), 0);
  EXPECT_EQ(image.pixelColor(100, 0).alpha(), 255);
  EXPECT_TRUE(near(image.pixelColor(100, 0), QColor(160, 160, 160)));
  EXPECT_TRUE(near(image.pixelColor(100, 99), QColor(255, 255, 255)));
  EXPECT_EQ(image.pixelColor(0, 50).alpha(), 255);
  EXPECT_EQ(image.pixelColor(199, 50).alpha(), 255);
}

// Both ends have the same blue, so the face is flat and can be compared exactly. The shadow is the
// panel moved by 8 both ways, which is why column 3 of row 96, under the panel but left of column
// 8, stays transparent.
TEST(RenderCurved, ShadowShowsRightAndBelowAndTheBorderOutlines) {
  CurvedPanel panel;
  panel.from = QColor(0, 0, 255);
  panel.to = QColor(0, 0, 255);
  panel.shadow_offset = 8;
  panel.border = QColor(255, 0, 0);
  panel.border_width = 2;
  const QImage image = render_curved({200, 100}, panel);
  // Panel is 192 x 92; the shadow lies beyond it on both sides.
  EXPECT_EQ(image.pixelColor(196, 50), panel_shadow_colour());
  EXPECT_EQ(image.pixelColor(100, 96), panel_shadow_colour());
  EXPECT_EQ(image.pixelColor(3, 96).alpha(), 0);  // left of the shadow
  // The wide tolerance leaves room for smoothing along the outline.
  EXPECT_TRUE(near(image.pixelColor(100, 0), QColor(255, 0, 0), 60));
  EXPECT_EQ(image.pixelColor(100, 50), QColor(0, 0, 255));
  // A shadow larger than the control leaves a transparent picture.
  panel.shadow_offset = 300;
  // The panel would be 200 - 300 = -100 wide, so nothing is painted, yet the image keeps the
  // requested size.
  const QImage empty = render_curved({200, 100}, panel);
  EXPECT_EQ(empty.size(), QSize(200, 100));
  EXPECT_EQ(empty.pixelColor(100, 50).alpha(), 0);
}

// This control starts in mode 1, so even a wide shape such as 120 by 80 is shaded from top to
// bottom unless the mode is changed. After Init, png() holds the encoded picture, and decoding it
// shows that the alpha of the corners survives.
TEST(GradientCurved, PictureIsItsPngWithTransparentCorners) {
  gradientcurved curved;
  curved.resize(120, 80);
  EXPECT_EQ(curved.ngradientmode, 1);
  EXPECT_EQ(colour_value(curved.nfromcolor), rgb(160, 160, 160));
  curved.Init();
  ASSERT_TRUE(curved.png().startsWith("\x89PNG"));
  const QImage decoded = QImage::fromData(curved.png(), "PNG");
  EXPECT_EQ(decoded.size(), QSize(120, 80));
  EXPECT_EQ(decoded.pixelColor(0, 0).alpha(), 0);
  EXPECT_TRUE(decoded.hasAlphaChannel());
  EXPECT_FALSE(curved.pixmap().isNull());
}

}  // namespace
}  // namespace orx
