// The password check against values worked out by hand (square roots taken in turn, rounded
// to two decimals), including characters whose Windows-1252 code differs from their Unicode one.
#include "classes/util/cvtcomp.h"

#include <gtest/gtest.h>

namespace orx {
namespace {

struct Case {
  const char* typed;  // UTF-8
  int pass_start;
  const char* digits;
  int codes[3];
};

// "abc" with 1234: sqrt(1234*1*97) = 345.974, sqrt(345.974*2*98) = 260.405,
// sqrt(260.405*3*99) = 278.101 -> 0278.10 -> codes 2, 78, 10.
const Case kCases[] = {
    {"", 4711, "4711.00", {47, 11, 0}},  // nothing typed: the starting value itself
    {"A", 1234, "0283.21", {2, 83, 21}},
    {"a", 1234, "0345.97", {3, 45, 97}},  // case counts
    {"abc", 1234, "0278.10", {2, 78, 10}},
    {"Riverside", 2468, "0807.17", {8, 7, 17}},
    {"password", 9999, "0737.49", {7, 37, 49}},
    {"\xE2\x82\xAC\xC3\xA9", 1234, "0430.35", {4, 30, 35}},  // euro sign 128, e-acute 233
    {"\xC5\xB8\xC5\xBE", 4711, "0522.96", {5, 22, 96}},      // Y-diaeresis 159, z-caron 158
    {"na\xC3\xAFve\xC2\xA3", 1000, "0682.29", {6, 82, 29}},  // i-diaeresis 239, pound 163
    {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 1234, "4676.74", {46, 76, 74}},
};

QString stored_for(const QString& typed, int pass_start) {
  const QString c = cvtcomp_checks(typed, pass_start);
  return QString(c[0]) + 'x' + c[1] + 'y' + c[2];
}

class CvtcompTable : public ::testing::TestWithParam<Case> {};

TEST_P(CvtcompTable, DigitsAndCheckCharacters) {
  const Case& c = GetParam();
  const QString typed = QString::fromUtf8(c.typed);
  EXPECT_EQ(cvtcomp_digits(typed, c.pass_start), QString(c.digits));
  const QString checks = cvtcomp_checks(typed, c.pass_start);
  ASSERT_EQ(checks.size(), 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(checks[k].unicode(), c.codes[k]) << "check " << k;

  // Stored values carry the checks at 1, 3 and 5; what stands at 2 and 4 is not examined.
  QString stored;
  stored += QChar(c.codes[0]) + QString("k") + QChar(c.codes[1]) + QString("~") + QChar(c.codes[2]);
  EXPECT_TRUE(cvtcomp(typed, stored, c.pass_start));
  stored[1] = 'Q';
  stored[3] = QChar(0);
  EXPECT_TRUE(cvtcomp(typed, stored, c.pass_start));
  for (int pos : {0, 2, 4}) {
    QString wrong = stored;
    wrong[pos] = QChar(wrong[pos].unicode() + 1);
    EXPECT_FALSE(cvtcomp(typed, wrong, c.pass_start)) << "position " << pos + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(HandComputed, CvtcompTable, ::testing::ValuesIn(kCases));

TEST(Cvtcomp, StoredValueMustBeExactlyFiveCharacters) {
  const QString good = stored_for("secret", 1234);
  ASSERT_TRUE(cvtcomp("secret", good, 1234));
  EXPECT_FALSE(cvtcomp("secret", good.left(4), 1234));
  EXPECT_FALSE(cvtcomp("secret", good + "z", 1234));
  EXPECT_FALSE(cvtcomp("secret", QString(), 1234));
  EXPECT_FALSE(cvtcomp("secret", QVariant(), 1234));  // null never matches
  EXPECT_FALSE(cvtcomp("SECRET", good, 1234));
}

TEST(Cvtcomp, CharacterOutsideTheCodePageCountsAsQuestionMark) {
  EXPECT_EQ(cvtcomp_digits(QString::fromUtf8("ab\xE6\x97\xA5"), 2468), cvtcomp_digits("ab?", 2468));
  // One "?" for a character outside the basic plane, not one per half.
  EXPECT_EQ(cvtcomp_digits(QString::fromUtf8("\xF0\x9F\x98\x80z"), 2468),
            cvtcomp_digits("?z", 2468));
  // U+0080 has no place in the set; U+0081, one of its unassigned codes, keeps 129.
  EXPECT_EQ(cvtcomp_digits(QString(QChar(0x80)), 2468), cvtcomp_digits("?", 2468));
  EXPECT_EQ(cvtcomp_digits(QString(QChar(0x81)), 1000), "0359.17");  // sqrt(1000*129)
}

TEST(Cvtcomp, StartingValueChangesTheChecksOfAShortPassword) {
  const QString stored = stored_for("abc", 1234);
  EXPECT_TRUE(cvtcomp("abc", stored, 1234));
  EXPECT_FALSE(cvtcomp("abc", stored, 4321));
  EXPECT_FALSE(cvtcomp("", stored_for("", 4711), 4712));
}

TEST(Cvtcomp, RunningNumberOfTenThousandOrMoreKeepsItsLastFourIntegerDigits) {
  // 120 tildes (126) with 1234 run up to 14992.92.
  const QString typed(120, '~');
  EXPECT_EQ(cvtcomp_digits(typed, 1234), "4992.92");
  EXPECT_EQ(cvtcomp_checks(typed, 1234), QString() + QChar(49) + QChar(92) + QChar(92));
  // Thousands of characters stay a finite number with three valid codes.
  const QString huge(20000, QChar(0xFF));
  const QString digits = cvtcomp_digits(huge, 9999);
  ASSERT_EQ(digits.size(), 7);
  EXPECT_EQ(digits[4], '.');
  for (const QChar c : cvtcomp_checks(huge, 9999)) EXPECT_LE(c.unicode(), 99);
}

TEST(PassStart, OnlyWholeNumbersFromOneTo9999) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"4711", 4711}, {" 2468 ", 2468}, {"0815", 815}, {"7", 7},         {"9999", 9999},
      {"", {}},       {"   ", {}},      {"0", {}},     {"10000", {}},    {"-123", {}},
      {"12a4", {}},   {"12.5", {}},     {"+123", {}},  {"\xD9\xA3", {}},  // Arabic-Indic digit
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_pass_start(QString::fromUtf8(c.text)), c.value) << c.text;
}

}  // namespace
}  // namespace orx
