#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "classes/reference/icd10_import_file.h"
#include "import_fixture.h"
#include "test_clinic.h"

using namespace orx;
using namespace orx::test;

namespace {

// An order-file line; the widths count bytes, as in the CMS files.
QByteArray order_line(int number, const char* code, char valid, const QByteArray& short_desc,
                      const QByteArray& long_desc) {
  return QByteArray::number(number).rightJustified(5, '0') + ' ' +
         QByteArray(code).leftJustified(7, ' ') + ' ' + valid + ' ' +
         short_desc.leftJustified(60, ' ') + ' ' + long_desc;
}

const QList<QByteArray> kOrderLines = {
    order_line(1, "M54", '0', "Dorsalgia", "Dorsalgia"),
    order_line(2, "M545", '1', "Low back pain", "Low back pain"),
    order_line(3, "S134XXA", '1', "Sprain of ligaments of cervical spine, init encntr",
               "Sprain of ligaments of cervical spine, initial encounter"),
    order_line(4, "R51", '1', "Headache", "Headache   "),
};
const Rows kOrderRows = {"M54|Dorsalgia", "M545|Low back pain",
                                "S134XXA|Sprain of ligaments of cervical spine, initial encounter",
                                "R51|Headache"};

Rows icd_rows(TestClinic& clinic) {
  return table_rows(clinic.db(), "SELECT diag_code, diag_desc FROM icd10_import ORDER BY icd_id",
                    "icd10_import");
}

class Icd10Import : public ::testing::Test {
 protected:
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
    const ImportResult r = import_icd10(clinic_.db(), fixture(join_lines(kOrderLines, end, false)));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.loaded, 4);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_EQ(icd_rows(clinic_), kOrderRows);
  }
}

TEST_F(Icd10Import, DecodesUtf8AndFallsBackToLatin1PerLine) {
  // The short field is 60 bytes, so with a two-byte letter it is 59 characters wide.
  const QByteArray utf8 = "Acne excori\xC3\xA9" "e des jeunes filles";
  const QByteArray latin1 = "M\xE9ni\xE8re's disease";
  const ImportResult r = import_icd10(
      clinic_.db(), fixture(join_lines({order_line(1, "L705", '1', utf8, utf8),
                                        order_line(2, "H8100", '1', latin1, latin1)}, "\r\n")));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(icd_rows(clinic_), (Rows{("L705|" + QString::fromUtf8(utf8)).toStdString(),
                                     ("H8100|" + QString::fromLatin1(latin1)).toStdString()}));
}

TEST_F(Icd10Import, CodesFileIsToldApartByItsFirstLine) {
  const ImportResult r = import_icd10(
      clinic_.db(),
      fixture(join_lines({"A000    Cholera due to Vibrio cholerae 01, biovar cholerae",
                          "S134XXA Sprain of ligaments of cervical spine, initial encounter",
                          "R51     Headache  "},
                         "\r\n")));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(icd_rows(clinic_),
            (Rows{"A000|Cholera due to Vibrio cholerae 01, biovar cholerae",
                         "S134XXA|Sprain of ligaments of cervical spine, initial encounter",
                         "R51|Headache"}));
}

TEST_F(Icd10Import, MalformedOrderLineFailsWithItsNumberAndLeavesTheTable) {
  load_good();
  struct Case { QByteArray line; const char* says; };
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    QList<QByteArray> lines = kOrderLines;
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
  struct Case { const char* line; const char* says; };
  const Case cases[] = {
      {"S134XXAB Sprain", "longer than 7"},
      {"R51", "description is missing"},
      {"R51     ", "description is missing"},
      {"-R51    Headache", "does not begin with a code"},
      {"R51\tHeadache", "a blank must follow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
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
  ImportResult r = import_icd10(clinic_.db(), fixture("\r\n"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "no ICD-10 rows");
  const QString missing = dir_.filePath("icd10cm_order_absent.txt");
  r = import_icd10(clinic_.db(), missing);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains(missing)) << r.error.toStdString();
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
  EXPECT_EQ(icd_rows(clinic_),
            (Rows{"M54|Dorsalgia", "M54.5|Low back pain",
                         "S13.4XXA|Sprain of ligaments of cervical spine, initial encounter",
                         "R51|Headache"}));
}

}  // namespace
