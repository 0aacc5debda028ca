/*
 * Checks how etoc_literal turns a value into the text of an SQL literal for the local and the
 * server back end. A table of cases runs each value through both back ends and compares the two
 * texts, which differ in date, logical and text syntax. A valid result with empty text stands for
 * a value that has no literal, while an invalid result together with a reason means failure. The
 * last test covers that failure with numbers that are not finite.
 */
#include "classes/spt/etoc.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <cctype>
#include <limits>
#include <ostream>
#include <string>

#include "case_name.h"

namespace orx {
namespace {

struct LiteralCase {
  const char* what;
  QVariant value;
  QString local;
  QString server;
};

// gtest finds this overload through the type's namespace and prints the description; without it, a
// failing case would be shown as raw bytes.
void PrintTo(const LiteralCase& c, std::ostream* os) { *os << c.what; }

class EtocLiterals : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(EtocLiterals, BothBackEnds) {
  const LiteralCase& c = GetParam();
  QString error;
  const QVariant local = etoc_literal(c.value, SptBackend::local, &error);
  const QVariant server = etoc_literal(c.value, SptBackend::server, &error);
  // Validity is asserted before the texts are compared, because an invalid QVariant also converts
  // to an empty string and would look like the expected result of the null cases.
  ASSERT_TRUE(local.isValid()) << c.what;
  ASSERT_TRUE(server.isValid()) << c.what;
  EXPECT_EQ(local.toString(), c.local) << c.what;
  EXPECT_EQ(server.toString(), c.server) << c.what;
  EXPECT_TRUE(error.isEmpty()) << c.what;
}

// Month, day, minute and second are single digits, so the expected texts also show that parts are
// not padded with zeros.
const QDateTime afternoon(QDate(2014, 3, 5), QTime(13, 4, 5));

// Numbers round to whole ones, halves away from zero. 12345678901234567 is too large for a double
// to hold exactly, so it must not pass through one. Local text takes brackets first, double quotes
// if it contains a bracket, apostrophes if it contains a double quote as well; with all three
// present, its brackets become parentheses. Inside brackets a carriage return is split out as
// CHR(13). Server text stays in apostrophes and doubles those inside it.
INSTANTIATE_TEST_SUITE_P(
    Values, EtocLiterals,
    ::testing::Values(
        LiteralCase{"whole number", 7, "7", "7"}, LiteralCase{"half rounds up", 2.5, "3", "3"},
        LiteralCase{"negative half rounds away", -2.5, "-3", "-3"},
        LiteralCase{"12.5", 12.5, "13", "13"},
        LiteralCase{"small negative is 0, not -0", -0.4, "0", "0"},
        LiteralCase{"big integer keeps its digits", QVariant(qint64(12345678901234567)),
                    "12345678901234567", "12345678901234567"},
        LiteralCase{"more than 10 digits", 98765432109.6, "98765432110", "98765432110"},
        LiteralCase{"date", QDate(2014, 3, 5), "{^2014-3-5}", "DATE '2014-3-5'"},
        LiteralCase{"two-digit parts", QDate(2015, 10, 31), "{^2015-10-31}", "DATE '2015-10-31'"},
        LiteralCase{"empty date", QDate(), "{}", "NULL"},
        LiteralCase{"stored empty date (SQL null)", QVariant(QMetaType(QMetaType::QDate)), "{}",
                    "NULL"},
        LiteralCase{"date-time", afternoon, "{^2014-3-5T13:4:5}", "TIMESTAMP '2014-3-5 13:4:5'"},
        LiteralCase{"empty date-time", QDateTime(), "{}", "NULL"},
        LiteralCase{"true", true, ".t.", "TRUE"}, LiteralCase{"false", false, ".f.", "FALSE"},
        LiteralCase{"null", QVariant(), "", ""},
        LiteralCase{"null text", QVariant(QMetaType(QMetaType::QString)), "", ""},
        LiteralCase{"bytes are not text", QVariant(QByteArray("abc")), "", ""},
        LiteralCase{"object", QVariant(QPoint(1, 2)), "", ""},
        LiteralCase{"list", QVariant(QVariantList{1, 2}), "", ""},
        LiteralCase{"apostrophe, blanks around", QString("  O'Brien  "), "[O'Brien]", "'O''Brien'"},
        LiteralCase{"empty text", QString(""), "[]", "''"},
        LiteralCase{"only blanks", QString("   "), "[]", "''"},
        LiteralCase{"bracket: double quotes", QString("a]b'c"), "\"a]b'c\"", "'a]b''c'"},
        LiteralCase{"bracket and double quote: apostrophes", QString(" x[1] \"y\" "),
                    "'x[1] \"y\"'", "'x[1] \"y\"'"},
        LiteralCase{"all three: brackets become parentheses", QString("[a] \"b\" c's"),
                    "[(a) \"b\" c's]", "'[a] \"b\" c''s'"},
        LiteralCase{"two lines", QString("first\rsecond"), "[first] + CHR(13) ;\r+ [second]",
                    "'first\rsecond'"},
        LiteralCase{"carriage returns stay inside other delimiters", QString("a[\rb"), "\"a[\rb\"",
                    "'a[\rb'"},
        LiteralCase{"only blanks are trimmed, not a carriage return", QString(" a\r "),
                    "[a] + CHR(13) ;\r+ []", "'a\r'"},
        LiteralCase{"line feed is left alone", QString("a\r\nb"), "[a] + CHR(13) ;\r+ [\nb]",
                    "'a\r\nb'"}),
    case_name<LiteralCase>);

TEST(EtocErrors, NonFiniteNumberIsNullWithAReason) {
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    for (SptBackend backend : {SptBackend::local, SptBackend::server}) {
      // A fresh text for each call, so that a reason left by the previous one cannot satisfy the
      // check.
      QString error;
      const QVariant literal = etoc_literal(bad, backend, &error);
      EXPECT_FALSE(literal.isValid()) << bad;
      EXPECT_FALSE(error.isEmpty()) << bad;
    }
  }
}

}  // namespace
}  // namespace orx
