/*
 * Feeds import_icd10 small files of two layouts, a fixed-width order file and a plain list of
 * codes with descriptions, and compares icd10_import with the expected rows. No call says which
 * layout it passes, so the importer must find out from the content. Tests that check a refused
 * file leaves the table alone call load_good first and compare the rows again afterwards. Errors
 * are matched by line number and a piece of their text.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "classes/reference/icd10_import_file.h"
#include "import_fixture.h"
#include "test_clinic.h"

using namespace orx;
using namespace orx::test;

namespace {

// The third line's short and long descriptions differ, so its row shows that the long one is
// stored. The blanks after the last Headache must not reach the table.
const QList<QByteArray> kOrderLines = {
    order_line(1, "M54", '0', "Dorsalgia", "Dorsalgia"),
    order_line(2, "M545", '1', "Low back pain", "Low back pain"),
    order_line(3, "S134XXA", '1', "Sprain of ligaments of cervical spine, init encntr",
               "Sprain of ligaments of cervical spine, initial encounter"),
    order_line(4, "R51", '1', "Headache", "Headache   "),
};
// Code, description, valid flag: 0 a category header, 1 a billable code.
const Rows kOrderRows = {"M54|Dorsalgia|0", "M545|Low back pain|1",
                         "S134XXA|Sprain of ligaments of cervical spine, initial encounter|1",
                         "R51|Headache|1"};

Rows icd_rows(TestClinic& clinic) {
  return table_rows(clinic.db(),
                    "SELECT diag_code, diag_desc, valid FROM icd10_import ORDER BY icd_id",
                    "icd10_import");
}

class Icd10Import : public ::testing::Test {
 protected:
  // The name says order even when a codes list or a GEM is written, so the kind cannot be taken
  // from it. Each call overwrites the file.
  QString fixture(const QByteArray& bytes) {
    return write_fixture(dir_, "icd10cm_order_fixture.txt", bytes);
  }
  void load_good() {
    const ImportResult r = import_icd10(clinic_.db(), fixture(join_lines(kOrderLines)));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(icd_rows(clinic_), kOrderRows);
  }

  TestClinic clinic_;
  QTemporaryDir dir_;
};

TEST_F(Icd10Import, OrderFileLoadsHeadersAndValidCodesWithTheLongDescription) {
  for (const char* end : {"\n", "\r\n"}) {
    SCOPED_TRACE(end[0] == '\r' ? "CRLF" : "LF");
    // With false the file ends in the last line's trailing blanks, without a line end. The second
    // pass must replace the rows of the first, or eight would be found.
    const ImportResult r = import_icd10(clinic_.db(), fixture(join_lines(kOrderLines, end, false)));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.loaded, 4);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_EQ(icd_rows(clinic_), kOrderRows);
  }
}

// The two lines differ in encoding, so the choice has to be made per line. In latin1 the byte E9
// is followed by an n, which UTF-8 does not allow, so that line cannot decode as UTF-8. The utf8
// literal is split after A9 because the hex escape would otherwise take the following e as a
// further digit.
TEST_F(Icd10Import, DecodesUtf8AndFallsBackToLatin1PerLine) {
  // The short field is 60 bytes, so with a two-byte letter it is 59 characters wide.
  const QByteArray utf8 =
      "Acne excori\xC3\xA9"
      "e des jeunes filles";
  const QByteArray latin1 = "M\xE9ni\xE8re's disease";
  const ImportResult r =
      import_icd10(clinic_.db(), fixture(join_lines({order_line(1, "L705", '1', utf8, utf8),
                                                     order_line(2, "H8100", '1', latin1, latin1)},
                                                    "\r\n")));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(icd_rows(clinic_),
            (Rows{("L705|" + QString::fromUtf8(utf8) + "|1").toStdString(),
                  ("H8100|" + QString::fromLatin1(latin1) + "|1").toStdString()}));
}

// This layout has no valid flag, so each row gets 1. The code need not be padded: one blank ends
// the four characters of m545, which is stored upper-cased.
TEST_F(Icd10Import, CodesFileIsToldApartByItsFirstLineAndHoldsBillableCodes) {
  const ImportResult r = import_icd10(
      clinic_.db(),
      fixture(join_lines({"A000    Cholera due to Vibrio cholerae 01, biovar cholerae",
                          "S134XXA Sprain of ligaments of cervical spine, initial encounter",
                          "m545 Low back pain", "R51     Headache  "},
                         "\r\n")));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(icd_rows(clinic_),
            (Rows{"A000|Cholera due to Vibrio cholerae 01, biovar cholerae|1",
                  "S134XXA|Sprain of ligaments of cervical spine, initial encounter|1",
                  "M545|Low back pain|1", "R51|Headache|1"}));
}

TEST_F(Icd10Import, FilesOfAnotherKindAreRefusedAtTheirFirstLine) {
  load_good();
  struct Case {
    const char* kind;
    QList<QByteArray> lines;
    const char* says;
  };
  // The ICD-10 GEMs begin like a codes list, with a code, a blank and more text, so the code alone
  // cannot give them away. S134XXA fills its seven columns and leaves a single blank before 8470.
  const Case cases[] = {
      {"ICD-9 GEM", {"0010  A000    00000", "0019  A009    00000"}, "a GEM file"},
      {"ICD-10 GEM", {"A000    0010  00000", "A009    0019  00000"}, "a GEM file"},
      {"ICD-10 GEM, long code", {"S134XXA 8470  10000"}, "a GEM file"},
      {"ICD-9 titles",
       {"0010  Cholera due to vibrio cholerae", "7242  Lumbago"},
       "looks like an ICD-9 code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const ImportResult r = import_icd10(clinic_.db(), fixture(join_lines(c.lines)));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith("line 1: ")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(c.says)) << r.error.toStdString();
    EXPECT_TRUE(r.error.endsWith(": \"" + c.lines[0] + "\"")) << r.error.toStdString();
    EXPECT_EQ(icd_rows(clinic_), kOrderRows);
  }
}

TEST_F(Icd10Import, MalformedOrderLineFailsWithItsNumberAndLeavesTheTable) {
  load_good();
  struct Case {
    QByteArray line;
    const char* says;
  };
  // An order line has its number in columns 1-5, the code in 7-13, the valid flag in 15, the short
  // description in 17-76 and the long one from 78. A codes-list line is refused here because it
  // stops before column 78. A short description of 61 letters puts one in column 77, where a blank
  // belongs. 25000 could pass for an order number, but that line has the 19-byte shape of a GEM.
  const Case cases[] = {
      {"00002 M545    1 Low back pain", "column 78"},
      {"A000    Cholera due to Vibrio cholerae 01, biovar cholerae", "column 78"},
      {order_line(2, "M545", '2', "Low back pain", "Low back pain"), "valid flag (column 15)"},
      {"0000A" + order_line(2, "M545", '1', "Low back pain", "Low back pain").mid(5),
       "order number"},
      {order_line(2, "", '1', "Low back pain", "Low back pain"), "code (columns 7-13) is missing"},
      {order_line(2, "M5 45", '1', "Low back pain", "Low back pain"), "left-justified"},
      {order_line(2, "M545", '1', QByteArray(61, 'x'), "Low back pain"), "column 77"},
      {"", "empty"},
      {order_line(2, "7242", '1', "Lumbago", "Lumbago"), "looks like an ICD-9 code"},
      {order_line(2, "M5", '1', "Dorsalgia", "Dorsalgia"), "is not an ICD-10-CM code"},
      {order_line(2, "M54.5", '1', "Low back pain", "Low back pain"), "left-justified"},
      {order_line(2, "M545", '1', "", "Low back pain"), "short description (columns 17-76)"},
      {order_line(2, "M545", '1', "Low back pain", "12.5"), "long description (from column 78)"},
      {"25000 E119    00000", "a GEM file"},
      {order_line(2, "M545", '1', "Low back pain", QByteArray(1000, 'x')), "more than the 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    QList<QByteArray> lines = kOrderLines;
    // Goes in behind a good order line, so that the file already counts as an order file when the
    // bad line is met.
    lines.insert(1, c.line);
    const ImportResult r = import_icd10(clinic_.db(), fixture(join_lines(lines)));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith("line 2: ")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(c.says)) << r.error.toStdString();
    EXPECT_EQ(icd_rows(clinic_), kOrderRows);
  }
}

TEST_F(Icd10Import, MalformedCodesLineFailsWithItsNumber) {
  load_good();
  struct Case {
    QByteArray line;
    const char* says;
  };
  // R5 is shorter than the three characters of R51, and S134XXAB longer than the seven of S134XXA.
  // A bare number such as 12.5 does not count as a description, nor a tab as the blank after the
  // code.
  const Case cases[] = {
      {"S134XXAB Sprain", "is not an ICD-10-CM code"},
      {"R5 Headache", "is not an ICD-10-CM code"},
      {"R51", "description after the code is missing"},
      {"R51     ", "description after the code is missing"},
      {"R51     12.5", "description after the code is missing"},
      {"-R51    Headache", "does not begin with a code"},
      {"R51\tHeadache", "a blank must follow"},
      {"M54.5   Low back pain", "a blank must follow"},  // dotted codes only with --dotted
      {"7242    Lumbago", "looks like an ICD-9 code"},
      {"A000    0010  00000", "a GEM file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.left(40).toStdString());
    const ImportResult r =
        import_icd10(clinic_.db(), fixture(join_lines({"A000    Cholera", c.line})));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith("line 2: ")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(c.says)) << r.error.toStdString();
    EXPECT_EQ(icd_rows(clinic_), kOrderRows);
  }
}

TEST_F(Icd10Import, EmptyOrMissingFileIsAnError) {
  load_good();
  // A lone line end is treated as a file without rows, not as a bad first line, so the error
  // carries no line number.
  ImportResult r = import_icd10(clinic_.db(), fixture("\r\n"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "no ICD-10 rows");
  const QString missing = dir_.filePath("icd10cm_order_absent.txt");
  r = import_icd10(clinic_.db(), missing);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.startsWith("cannot open it: ")) << r.error.toStdString();
  EXPECT_EQ(icd_rows(clinic_), kOrderRows);
}

TEST_F(Icd10Import, DottedWritesTheCodeDotted) {
  ImportOptions opt;
  opt.dotted = true;
  int calls = 0;
  opt.progress = [&](qint64, qint64 total) {
    ++calls;
    EXPECT_EQ(total, 4);
  };
  const ImportResult r = import_icd10(clinic_.db(), fixture(join_lines(kOrderLines)), opt);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_GT(calls, 0);
  // The dot goes after the third character, so S134XXA becomes S13.4XXA, while M54 and R51 end
  // there and stay as they are.
  EXPECT_EQ(icd_rows(clinic_),
            (Rows{"M54|Dorsalgia|0", "M54.5|Low back pain|1",
                  "S13.4XXA|Sprain of ligaments of cervical spine, initial encounter|1",
                  "R51|Headache|1"}));
}

TEST_F(Icd10Import, DottedTakesCodesAlreadyDotted) {
  ImportOptions opt;
  opt.dotted = true;
  // With this option the dot is optional line by line: M54.5 and M545 both become M54.5, and both
  // rows are kept. s13.4xxa has eight characters with its dot, one more than the longest plain
  // code.
  const ImportResult r =
      import_icd10(clinic_.db(),
                   fixture(join_lines({"M54.5 Low back pain", "s13.4xxa Sprain of neck",
                                       "M545 Low back pain, undotted", "R51 Headache"})),
                   opt);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(icd_rows(clinic_), (Rows{"M54.5|Low back pain|1", "S13.4XXA|Sprain of neck|1",
                                     "M54.5|Low back pain, undotted|1", "R51|Headache|1"}));
  // The dot must follow the third character, have something after it and occur only once; each of
  // these breaks one of the three.
  for (const char* bad : {"M5.45 Low back pain", "M54. Low back pain", "M54.5.1 Low back pain"}) {
    SCOPED_TRACE(bad);
    const ImportResult b = import_icd10(clinic_.db(), fixture(join_lines({bad})), opt);
    EXPECT_FALSE(b.ok);
    EXPECT_TRUE(b.error.contains("is not an ICD-10-CM code")) << b.error.toStdString();
  }
}

TEST_F(Icd10Import, DescriptionsAreCutToTheFieldWidth) {
  // 249 letters, a blank at the width, then more: cut to 250 and written without the blank.
  const QByteArray desc = QByteArray(249, 'a') + ' ' + QByteArray(300, 'b');
  // The description has 550 bytes, so the two lines take 554 and 627, within the limit of 1000
  // that the malformed cases exceed. Both layouts must cut it alike.
  for (const QByteArray& line : {"R51 " + desc, order_line(1, "R51", '1', "Headache", desc)}) {
    SCOPED_TRACE(line.left(20).toStdString());
    const ImportResult r = import_icd10(clinic_.db(), fixture(join_lines({line})));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(icd_rows(clinic_), Rows{"R51|" + std::string(249, 'a') + "|1"});
  }
}

}  // namespace
