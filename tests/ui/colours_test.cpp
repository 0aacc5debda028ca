// The colour theme: syscolours lookups of the screens' colour object and of the session, the
// contrast rule, font style codes and the text form of colours.
#include <gtest/gtest.h>

#include "classes/business/obcolours.h"
#include "classes/session/theme.h"
#include "classes/ui/colour.h"
#include "core/value.h"
#include "test_clinic.h"

namespace orx {
namespace {

// All nine channel values differ, so a result from the wrong field cannot pass for the right one.
constexpr qint64 kFore = rgb(10, 20, 30);
constexpr qint64 kBack = rgb(40, 50, 60);
constexpr qint64 kGrad = rgb(70, 80, 90);

// Both colour objects read the same database, so one inserted row serves either. The session
// compares texts by "begins with" on purpose: the lookup has to be exact in spite of it.
class ColoursTest : public ::testing::Test {
 protected:
  qint64 row(const QString& form, const QString& ctrl, qint64 fore = kFore, qint64 back = kBack,
             qint64 grad = kGrad) {
    // Names are stored as given; the folding and cutting tested below happen to the names looked
    // up.
    return clinic.insert("syscolours", {{"form_name", form},
                                        {"ctrl_name", ctrl},
                                        {"fore_colour", fore},
                                        {"back_colour", back},
                                        {"back_grad", grad}});
  }
  test::TestClinic clinic;
  DataSession session{TextEquality::BeginsWith};
  obcolours oColours{clinic.db(), session};
  Theme oGlobal{clinic.db()};
};

// The two switches passed to colours, with the result when the row exists and when it does not.
struct ColourCase {
  bool back, grad;
  qint64 found, missing;
};

TEST_F(ColoursTest, ObcoloursPicksTheFieldOrTheWarmDefault) {
  row("icdpicker", "icdpicker");
  // The gradient field is read only with both switches on; grad alone gives the background.
  // Without a row, back alone decides between the two defaults.
  const ColourCase cases[] = {
      {false, false, kFore, rgb(251, 248, 230)},
      {true, false, kBack, rgb(243, 234, 180)},
      {false, true, kBack, rgb(251, 248, 230)},
      {true, true, kGrad, rgb(243, 234, 180)},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "back " << c.back << " grad " << c.grad);
    EXPECT_EQ(oColours.colours("icdpicker", "icdpicker", c.back, c.grad), c.found);
    EXPECT_EQ(oColours.colours("icdselpat", "icdselpat", c.back, c.grad), c.missing);
  }
  // Red is the lowest byte: 243 + 234 * 256 + 180 * 65536 = 11856627.
  EXPECT_EQ(rgb(243, 234, 180), 11856627);
}

TEST_F(ColoursTest, NamesCompareInLowerCaseCutTo30Characters) {
  // Exactly at the limit of 30, so the stored name is whole, and the longer names looked up below,
  // ending in abc and xyz, are both cut back to it.
  const QString long_form = QString("f").repeated(30);
  const qint64 id = row("icdpicker", "bselect", rgb(1, 2, 3));
  row(long_form, "x", rgb(4, 5, 6));
  EXPECT_EQ(oColours.colours("ICDPicker", "bSelect"), rgb(1, 2, 3));
  // The lookup leaves the row it found in oData, not just the colour.
  EXPECT_EQ(to_int(oColours.oData.value("colour_id")), id);
  EXPECT_EQ(oColours.colours("icdpicker  ", "bselect "), rgb(1, 2, 3));
  EXPECT_EQ(oColours.colours(long_form + "abc", "x"), rgb(4, 5, 6));
  EXPECT_EQ(oColours.colours(long_form + "xyz", "X"), rgb(4, 5, 6));
  // The screen session's "begins with" does not leak into the lookup.
  EXPECT_EQ(oColours.colours("icdpick", "bselect"), rgb(251, 248, 230));
  EXPECT_EQ(oGlobal.gradcolours("ICDPICKER", "BSELECT", false, false), rgb(1, 2, 3));
}

TEST_F(ColoursTest, ObcoloursGridHeaderRowWithGradOmitted) {
  row("all", "red", kFore, rgb(200, 0, 0), kGrad);
  // Leaving grad out acts as false, so the background comes back and not the gradient.
  EXPECT_EQ(oColours.colours("all", "red", true), rgb(200, 0, 0));
}

TEST_F(ColoursTest, ObcoloursIsAnOrdinaryDataObjectOverSyscolours) {
  oColours.GetBlankRecord();
  oColours.oData.set("form_name", "find_patient");
  oColours.oData.set("ctrl_name", "bfind");
  oColours.oData.set("back_colour", rgb(255, 255, 255));
  // Saving assigns the key, and the lookup below then finds the new row like any other.
  ASSERT_TRUE(oColours.Save()) << oColours.cErrorMsg.toStdString();
  EXPECT_GT(to_int(oColours.oData.value("colour_id")), 0);
  EXPECT_EQ(oColours.colours("find_patient", "bfind", true), rgb(255, 255, 255));
}

TEST_F(ColoursTest, GradcoloursFieldsAndFallbacks) {
  row("icdpicker", "bexit");
  EXPECT_EQ(oGlobal.gradcolours("icdpicker", "bexit", false, false), kFore);
  EXPECT_EQ(oGlobal.gradcolours("icdpicker", "bexit", true, false), kBack);
  // Unlike obcolours, grad wins here whatever back says. Without a row it falls back to white,
  // back alone to a light grey and neither to black.
  EXPECT_EQ(oGlobal.gradcolours("icdpicker", "bexit", false, true), kGrad);
  EXPECT_EQ(oGlobal.gradcolours("icdpicker", "bexit", true, true), kGrad);
  EXPECT_EQ(oGlobal.gradcolours("none", "none", false, true), rgb(255, 255, 255));
  EXPECT_EQ(oGlobal.gradcolours("none", "none", true, true), rgb(255, 255, 255));
  EXPECT_EQ(oGlobal.gradcolours("none", "none", true, false), rgb(236, 233, 216));
  EXPECT_EQ(oGlobal.gradcolours("none", "none", false, false), rgb(0, 0, 0));
}

TEST_F(ColoursTest, SessionColoursFallBackToTheGreyRowThenToFixedColours) {
  EXPECT_EQ(oGlobal.colours("screen", "label", true), rgb(236, 233, 216));
  EXPECT_EQ(oGlobal.colours("screen", "label", false), rgb(0, 0, 0));
  // Rows are added between lookups on the same Theme, so each call must read the table again. The
  // order goes from the fixed colours to the all/grey row to the control's own row, which wins
  // over both.
  row("all", "grey", rgb(90, 90, 90), rgb(192, 192, 192));
  EXPECT_EQ(oGlobal.colours("screen", "label", true), rgb(192, 192, 192));
  EXPECT_EQ(oGlobal.colours("screen", "label", false), rgb(90, 90, 90));
  row("screen", "label");
  EXPECT_EQ(oGlobal.colours("Screen", "Label", true), kBack);
  EXPECT_EQ(oGlobal.colours("Screen", "Label", false), kFore);
}

TEST(ContrastRule, WhiteUnlessTwoChannelsAreAbove100) {
  // The limit is strict and counts channels, not brightness: three channels at 100 still get white
  // text, two at 101 get black, and a single one above 100 gets white.
  struct Case {
    qint64 background, text;
  } cases[] = {
      {rgb(100, 100, 100), rgb(255, 255, 255)}, {rgb(101, 101, 0), rgb(0, 0, 0)},
      {rgb(255, 255, 255), rgb(0, 0, 0)},       {rgb(0, 0, 0), rgb(255, 255, 255)},
      {rgb(0, 101, 101), rgb(0, 0, 0)},         {rgb(101, 0, 0), rgb(255, 255, 255)},
      {rgb(0, 0, 128), rgb(255, 255, 255)},     {rgb(255, 255, 200), rgb(0, 0, 0)},
  };
  test::TestClinic clinic;
  Theme oGlobal(clinic.db());
  for (const Case& c : cases) {
    SCOPED_TRACE(rgb_text(c.background).toStdString());
    // The session's method and the free function must give the same answer.
    EXPECT_EQ(oGlobal.set_forecolour(c.background), c.text);
    EXPECT_EQ(contrast_colour(c.background), c.text);
  }
}

TEST(FontStyle, Codes) {
  test::TestClinic clinic;
  Theme oGlobal(clinic.db());
  // The first switch adds B and the second I, in that order; N stands for neither.
  EXPECT_EQ(oGlobal.font_style(false, false), "N");
  EXPECT_EQ(oGlobal.font_style(true, false), "B");
  EXPECT_EQ(oGlobal.font_style(false, true), "I");
  EXPECT_EQ(oGlobal.font_style(true, true), "BI");
}

TEST(ColourText, ParsesNumbersAndRgbForms) {
  // A packed number may come as text or as an integer: 10526880 is 160 * (1 + 256 + 65536), so
  // each channel is 160. The rgb form ignores case and spaces but refuses a channel outside 0 to
  // 255, a missing channel and trailing text.
  struct Case {
    QVariant value;
    std::optional<qint64> packed;
  } cases[] = {
      {QString("rgb(0, 0, 255)"), rgb(0, 0, 255)},
      {QString("RGB(243,234,180)"), 11856627},
      {QString("  rgb( 1 ,2 , 3 )  "), rgb(1, 2, 3)},
      {QString("Rgb(255, 255, 255)"), 16777215},
      {QString("10526880"), rgb(160, 160, 160)},
      {qint64(10526880), rgb(160, 160, 160)},
      {int(255), 255},
      {QString("rgb(256, 0, 0)"), std::nullopt},
      {QString("rgb(1, 2)"), std::nullopt},
      {QString("rgb(-1, 2, 3)"), std::nullopt},
      {QString("rgb(1, 2, 3) + 1"), std::nullopt},
      {QString("blue"), std::nullopt},
      {QString(""), std::nullopt},
      {QVariant(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toString().toStdString());
    EXPECT_EQ(parse_colour(c.value), c.packed);
    // colour_value turns unreadable input into 0, which is also black, so only parse_colour can
    // tell the two apart.
    EXPECT_EQ(colour_value(c.value), c.packed.value_or(0));
  }
}

TEST(ColourText, PackedColoursRoundTripThroughTextAndQColor) {
  for (qint64 c : {rgb(0, 0, 0), rgb(251, 248, 230), rgb(1, 2, 3), rgb(255, 255, 255)}) {
    // A round trip alone would miss red and blue being swapped in both directions; the fixed
    // values after the loop pin the channel order.
    EXPECT_EQ(parse_colour(rgb_text(c)), c);
    EXPECT_EQ(from_qcolor(to_qcolor(c)), c);
  }
  EXPECT_EQ(rgb_text(11856627), "rgb(243, 234, 180)");
  EXPECT_EQ(to_qcolor(rgb(1, 2, 3)), QColor(1, 2, 3));
}

}  // namespace
}  // namespace orx
