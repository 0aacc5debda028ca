#include "prog/keyword_match.h"

#include <gtest/gtest.h>

#include "qt_print.h"

namespace orx {
namespace {

struct SplitCase {
  const char* text;
  QStringList expected;
};

class SplitKeywords : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitKeywords, SplitsFromTheFront) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(split_keywords(QString::fromUtf8(c.text)), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitKeywords,
    ::testing::Values(
        SplitCase{"back", {"BACK"}},                              // one keyword, upper-cased
        SplitCase{"  back , pain  ", {"BACK", "PAIN"}},           // blanks trimmed on both sides
        SplitCase{"low back pain", {"LOW BACK PAIN"}},            // inner blanks kept
        SplitCase{"a,b,c,d,e,f", {"A", "B", "C", "D", "E"}},      // five at most, F ignored
        SplitCase{"a,b,c,d,e,,,", {"A", "B", "C", "D", "E"}},     // what follows the fifth ignored
        SplitCase{"back,,pain", {"BACK", "", "PAIN"}},            // two commas: an empty keyword
        SplitCase{",pain", {"", "PAIN"}},                         // leading comma: an empty one
        SplitCase{"a, ,b", {"A", "", "B"}},                       // a blank keyword is empty
        SplitCase{"back,", {"BACK"}},                             // trailing comma: rest is empty
        SplitCase{"back,   ", {"BACK"}},                          // blank rest ends the split
        SplitCase{",", {""}},                                     // one empty keyword
        SplitCase{",,,,,,,", {"", "", "", "", ""}},               // still five at most
        SplitCase{"", {}},                                        // nothing typed
        SplitCase{"     ", {}},                                   // only blanks
        SplitCase{"o'brien, \"disc\"", {"O'BRIEN", "\"DISC\""}},  // quotes are letters
        SplitCase{"100%,a_b", {"100%", "A_B"}},                   // no wildcards
        SplitCase{"x'); DROP TABLE diagnostics; --", {"X'); DROP TABLE DIAGNOSTICS; --"}},
        SplitCase{"[m54],(l)", {"[M54]", "(L)"}}));

TEST(SplitKeywords, VeryLongTextKeepsItsKeywordsWhole) {
  const QString longword(5000, QLatin1Char('x'));
  const QStringList k = split_keywords(longword + "," + longword + ",y");
  ASSERT_EQ(k.size(), 3);
  EXPECT_EQ(k[0], longword.toUpper());
  EXPECT_EQ(k[1], longword.toUpper());
  EXPECT_EQ(k[2], "Y");

  // Thousands of commas still give five keywords, all empty.
  EXPECT_EQ(split_keywords(QString(10000, QLatin1Char(','))), QStringList(5, QString()));
}

TEST(BlankSearch, EmptyAndBlanksOnly) {
  EXPECT_TRUE(is_blank_search(""));
  EXPECT_TRUE(is_blank_search("    "));
  EXPECT_FALSE(is_blank_search(","));
  EXPECT_FALSE(is_blank_search(" a "));
}

struct MatchCase {
  const char* text;
  KeywordMode mode;
  const char* description;
  bool expected;
};

class KeywordsMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(KeywordsMatch, Qualifies) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(keywords_match(split_keywords(QString::fromUtf8(c.text)), c.mode,
                           QString::fromUtf8(c.description)),
            c.expected)
      << c.text << " / " << c.description;
}

constexpr KeywordMode any = KeywordMode::Any;
constexpr KeywordMode all = KeywordMode::All;

INSTANTIATE_TEST_SUITE_P(
    Table, KeywordsMatch,
    ::testing::Values(
        MatchCase{"back, pain", all, "Low back pain", true},
        MatchCase{"back, pain", all, "Pain in thoracic spine", false},
        MatchCase{"back, pain", any, "Pain in thoracic spine", true},
        MatchCase{"back, pain", any, "Cervicalgia", false},
        MatchCase{"back,,pain", all, "Low back pain", false},  // the empty keyword finds nothing
        MatchCase{"back,,pain", any, "Low back pain", true},
        MatchCase{"back,,pain", any, "Cervicalgia", false},
        MatchCase{",", any, "Anything at all", false},
        MatchCase{"lumbago", any, "LUMBAGO WITH SCIATICA", true},   // lower finds upper
        MatchCase{"SCIATICA", any, "Lumbago with Sciatica", true},  // and mixed case
        MatchCase{"ago wi", any, "Lumbago with sciatica", true},    // anywhere, across words
        MatchCase{"a,b,c,d,e,f", all, "a b c d e", true},           // F is not required
        MatchCase{"a,b,c,d,e,f", any, "f only", false},             // nor found
        MatchCase{"100%", any, "100 pct", false},                   // % is no wildcard
        MatchCase{"100%", any, "Rated 100% disabled", true},
        MatchCase{"a_b", any, "axb", false},  // nor is _
        MatchCase{"a_b", any, "A_B syndrome", true}, MatchCase{"*", any, "Anything", false},
        MatchCase{"o'brien", any, "O'Brien's sign", true},  // quotes are letters
        MatchCase{"\"disc\"", any, "disc herniation", false},
        MatchCase{"[m54]", any, "Dorsalgia [M54]", true},
        MatchCase{"[m54]", any, "Dorsalgia M54", false},
        MatchCase{"' OR '1'='1", any, "Low back pain", false},  // an SQL fragment is text
        MatchCase{"' OR '1'='1", any, "x' OR '1'='1 y", true},
        MatchCase{"", all, "Low back pain", true}));  // blank: everything shows

TEST(KeywordsMatch, VeryLongKeywordIsOrdinaryText) {
  const QString longword(4000, QLatin1Char('q'));
  const QStringList k = split_keywords(longword);
  EXPECT_FALSE(keywords_match(k, any, "Low back pain"));
  EXPECT_TRUE(keywords_match(k, any, "pre " + longword + " post"));
  EXPECT_FALSE(keywords_match(k, any, longword.left(3999)));
}

}  // namespace
}  // namespace orx
