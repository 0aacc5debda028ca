/*
 * Pins down the text helpers on short literals: three rules of equality, the search for one text
 * in another, rounding, padding and the conversion to and from Windows-1252.
 */
#include "core/text.h"

#include <gtest/gtest.h>

using namespace orx;

TEST(TextRules, ComparisonsDifferAsTheSessionsNeed) {
  struct Case {
    const char* a;
    const char* b;
    bool trimmed, begins, shorter;
  };
  // The first rule ignores trailing blanks only, the second asks whether a starts with b, and the
  // third accepts either text as the start of the other. Case and leading blanks count in all
  // three.
  const Case cases[] = {
      {"7242  ", "7242", true, true, true},  {"7242", "724", false, true, true},
      {"724", "7242", false, false, true},   {"abc", "", false, true, true},
      {"M545", "m545", false, false, false}, {" 7242", "7242", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(equals_trimmed(c.a, c.b), c.trimmed);
    EXPECT_EQ(begins_with(c.a, c.b), c.begins);
    EXPECT_EQ(equals_shorter(c.a, c.b), c.shorter);
  }
}

TEST(TextRules, EmptyTextOccursInNothing) {
  EXPECT_FALSE(occurs_in("", "7242"));
  EXPECT_FALSE(occurs_in("", ""));
  EXPECT_TRUE(occurs_in("24", "7242"));
}

TEST(TextRules, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(round_half_away(12.5, 0), 13);
  EXPECT_EQ(round_half_away(-12.5, 0), -13);
  // As a double, 2.675 lies slightly below its decimal value, so plain scaling and rounding would
  // give 2.67.
  EXPECT_EQ(round_half_away(2.675, 2), 2.68);
  EXPECT_EQ(round_half_away(0.4999, 0), 0);
}

TEST(TextRules, PaddingCutsAndAligns) {
  EXPECT_EQ(pad_right("ab", 4), "ab  ");
  EXPECT_EQ(pad_right("abcdef", 4), "abcd");
  EXPECT_EQ(pad_left("12", 5), "   12");
}

TEST(TextRules, Cp1252RoundTrip) {
  const QString s = QString::fromUtf8("Ménière €");
  const QByteArray b = to_cp1252(s);
  // Each character must take one byte, which puts the euro sign, the ninth character, at index 8.
  EXPECT_EQ(b.size(), s.size());
  EXPECT_EQ(uchar(b[8]), 0x80);  // the euro sign's Windows-1252 code
  EXPECT_EQ(from_cp1252(b), s);
}
