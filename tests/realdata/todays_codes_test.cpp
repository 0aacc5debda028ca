// A clinic converting today: the FY2026 code list, the last GEM CMS published (FY2018) and
// NCHS's FY2026 Conversion Table, as published.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "classes/business/code_successors.h"
#include "classes/business/obgem.h"
#include "classes/conversion/preparation.h"
#include "classes/reference/conversion_table_import.h"
#include "classes/reference/gem_import.h"
#include "classes/reference/icd10_import_file.h"
#include "core/datasession.h"
#include "core/value.h"
#include "reference/import_fixture.h"
#include "test_clinic.h"

namespace orx::test {
namespace {

// Loads an ICD-10 order file, a GEM and the Conversion Table into a new clinic for each test, then
// checks how outdated codes are led to current ones. The fixture's SetUp does the three imports,
// and the tests build on its rows. One test compares the workbook with its CSV form, one asks
// CodeSuccessors for the status of single codes, and the last goes through prepare_conversion and
// obgem to the ranked list in the session's cMatch table.
QString shared(const char* path) { return QString(ORX_SHARED_DATA) + "/" + path; }

const char* const kOrder = "cdc/2026/icd10cm-order-2026.txt";
const char* const kGem = "cdc/2018/2018_I9gem.txt";
const char* const kTable = "cdc/2026/ICD-10-CM-CONVERSION-TABLE-FY2026.xlsx";
const char* const kTableCsv = "cdc/2026/ICD-10-CM-CONVERSION-TABLE-FY2026.csv";

class TodaysCodes : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT in SetUp keeps GoogleTest from running the test body, so the tests
  // can take all three imports as done. All four files are required, even by tests that do not
  // read the CSV.
  void SetUp() override {
    for (const char* f : {kOrder, kGem, kTable, kTableCsv})
      if (!QFileInfo::exists(shared(f)))
        GTEST_SKIP() << "real CMS data not found under " << ORX_SHARED_DATA;
    ASSERT_TRUE(import_icd10(clinic.db(), shared(kOrder)).ok);
    ASSERT_TRUE(import_gem(clinic.db(), shared(kGem)).ok);
    const ImportResult r = import_conversion(clinic.db(), shared(kTable));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.loaded, 5892);
  }
  TestClinic clinic;
  DataSession session;
};

TEST_F(TodaysCodes, TheWorkbookAndItsCsvHoldTheSameTable) {
  const QString sql =
      "SELECT diag_code, fiscal_year, prev_code, prev_to FROM icd10_conversion ORDER BY "
      "diag_code, prev_code, prev_to";
  // The workbook's rows must be read before the CSV is imported, because that import replaces
  // them. The same 5892 rows afterwards, and not twice as many, show that it did.
  const Rows from_xlsx = table_rows(clinic.db(), sql, "icd10_conversion");
  const ImportResult r = import_conversion(clinic.db(), shared(kTableCsv));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.loaded, 5892);
  EXPECT_EQ(table_rows(clinic.db(), sql, "icd10_conversion"), from_xlsx);
  // Two codes named in one cell, each a row; the day number of an April update read as its year.
  EXPECT_EQ(table_rows(clinic.db(),
                       "SELECT prev_code, fiscal_year FROM icd10_conversion WHERE diag_code = "
                       "'M93034' ORDER BY prev_code",
                       "icd10_conversion"),
            (Rows{"M93031|2023", "M93032|2023"}));
  EXPECT_EQ(clinic.count("icd10_conversion", "diag_code = 'M5450' AND fiscal_year = 2022"), 1);
  EXPECT_EQ(clinic.count("icd10_conversion", "diag_code = 'M7918' AND prev_code = 'M791'"), 1);
}

TEST_F(TodaysCodes, CodesThatStoppedBeingBillableAreFollowedToTodaysCodes) {
  auto s = CodeSuccessors::of(clinic.db());
  ASSERT_TRUE(s);
  const struct {
    // Codes are asked for without their dot. A current code is expected to have an empty successor
    // list, as M48061 has, while M4806 leads to M48061 and M48062.
    const char* code;
    bool current;
    QStringList successors;
  } cases[] = {
      {"M545", false, {"M5450", "M5451", "M5459"}},
      {"R51", false, {"R510", "R519"}},
      {"M791", false, {"M7910", "M7911", "M7912", "M7918"}},
      {"M4806", false, {"M48061", "M48062"}},
      {"M48061", true, {}},
      {"M542", true, {}},
      // Deleted in FY2017; the Conversion Table names what replaced it.
      {"H4011X0", false, {"H401110", "H401120", "H401130", "H401190"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const CodeStatus st = s->status(c.code);
    EXPECT_EQ(st.current(), c.current);
    EXPECT_EQ(st.successors, c.successors);
  }
  EXPECT_EQ(s->status("H4011X0").why(),
            "deleted; replaced in FY2017 by H401110, H401120, H401130, H401190");
}

TEST_F(TodaysCodes, ThePickerOffersTheSuccessorsRightAfterTheGemsTarget) {
  const qint64 plan = clinic.plan(clinic.patient("Smith", "Ann"));
  // The three ICD-9 codes go on a patient's plan before prepare_conversion runs, and the matches
  // are asked for after it.
  for (const char* code : {"7242", "7840", "72402"})
    clinic.diagnosis(plan, clinic.diag(code, code));
  ASSERT_TRUE(prepare_conversion(clinic.db(), session).ok);
  const struct {
    const char* icd9;
    // An entry is the new code, a space and the code it replaces. The GEM's own target replaces
    // nothing, so its entry ends in the space: "M545 " comes first, then "M5450 M545".
    QStringList first;  // the code's own rows, in order: code, and what it replaces
    bool first_current;
  } cases[] = {
      {"7242", {"M545 ", "M5450 M545", "M5451 M545", "M5459 M545"}, false},
      {"7840", {"G441 ", "R51 ", "R510 R51", "R519 R51"}, true},
      {"72402", {"M48061 "}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icd9);
    obgem gem(clinic.db(), session);
    // The list may also hold rows without same_code, so its size is a lower bound here; the loop
    // below filters those rows out before comparing.
    ASSERT_GE(gem.get_ranked_matches("cMatch", c.icd9), c.first.size());
    auto t = session.table("cMatch");
    QStringList own;
    for (int r : t->visible_rows())
      if (to_bool(t->value(r, "same_code")))
        own << to_text(t->value(r, "new_diag")) + " " + to_text(t->value(r, "replaces"));
    EXPECT_EQ(own, c.first);
    // Taken from all visible rows, not just the filtered ones. For 7242 the front row must be
    // marked as not current, which shows that an outdated target is kept in the lead with its
    // successors behind it.
    const int first = t->visible_rows().front();
    EXPECT_EQ(to_bool(t->value(first, "current")), c.first_current);
  }
}

}  // namespace
}  // namespace orx::test
