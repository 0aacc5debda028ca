// The importers over the real CMS files in the shared data folder.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "classes/business/obicd.h"
#include "classes/reference/gem_import.h"
#include "classes/reference/icd10_import_file.h"
#include "core/datasession.h"
#include "test_clinic.h"

using namespace orx;
using namespace orx::test;

namespace {

// Runs the GEM and ICD-10 importers over published files in the ORX_SHARED_DATA folder and checks
// row counts, single rows and refusal messages. Each test builds a path, skips if the file is
// absent, imports into a TestClinic's database and then queries the tables with SQL. The refusal
// tests plant one row first, so that a refused file can be seen to leave the table alone. The 2016
// order file is also put through obicd, which must tell headers from billable codes by the rows
// just loaded.
QString shared_file(const char* relative) { return QString(ORX_SHARED_DATA) + "/" + relative; }

// A macro and not a function, because GTEST_SKIP returns from the function it stands in; inside a
// helper it would leave just the helper. Within a loop over files, one absent file ends the whole
// test, later cases included. The argument must be a QString.
#define REQUIRE_SHARED_FILE(path)                                       \
  if (!QFileInfo::exists(path))                                         \
  GTEST_SKIP() << "real CMS data not found at " << (path).toStdString() \
               << " (the shared data folder ../shared/data is not present)"

// Both codes are given without their dot, such as 7242 and M545, since that is how the table holds
// them.
QString gem_flags(TestClinic& clinic, const char* icd9, const char* icd10) {
  return clinic.db()
      .scalar("SELECT flags FROM icdgem WHERE icd9 = ? AND icd10 = ?", {icd9, icd10})
      .toString();
}

TEST(RealGem, Loads2016I9GemWithoutItsNoDxRows) {
  const QString file = shared_file("cdc/2016/2016_I9gem.txt");
  REQUIRE_SHARED_FILE(file);
  TestClinic clinic;
  const ImportResult r = import_gem(clinic.db(), file);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // Loaded and skipped rows must add up to 23947, so a row cannot vanish uncounted: 23947 - 425 =
  // 23522 rows stored.
  EXPECT_EQ(r.skipped, 425);
  EXPECT_EQ(r.loaded, 23947 - 425);
  EXPECT_EQ(clinic.count("icdgem"), 23947 - 425);
  EXPECT_EQ(clinic.count("icdgem", "icd10 = 'NoDx'"), 0);
  EXPECT_EQ(clinic.count("icdgem", "icd9 = '7242'"), 1);
  EXPECT_EQ(gem_flags(clinic, "7242", "M545"), "00000");
  // An ICD-9 code with several targets gets a row for each, so a lookup by icd9 alone can return
  // more than one.
  EXPECT_EQ(clinic.count("icdgem", "icd9 = '8470'"), 2);
  EXPECT_EQ(gem_flags(clinic, "8470", "S134XXA"), "10000");
  EXPECT_EQ(gem_flags(clinic, "8470", "S138XXA"), "10000");
  EXPECT_EQ(clinic.count("icdgem", "icd9 = '7840'"), 2);
}

TEST(RealGem, Loads2013I9GemWithLfLineEnds) {
  const QString file = shared_file("cms/2013_I9gem.txt");
  REQUIRE_SHARED_FILE(file);
  TestClinic clinic;
  const ImportResult r = import_gem(clinic.db(), file);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.skipped, 425);
  EXPECT_EQ(r.loaded, 23912 - 425);
  // One ICD-9 code can fan out to hundreds of rows; a limit of one target per code would fail
  // here.
  EXPECT_EQ(clinic.count("icdgem", "icd9 = 'V5412'"), 533);
  // A target that FY2014 deleted; the 2016 GEM maps 72273 to M5106 alone.
  EXPECT_EQ(gem_flags(clinic, "72273", "M5107"), "10000");
}

TEST(RealGem, LoadsTheBackwardFilesIntoTheirOwnTableLeavingTheForwardOne) {
  const struct {
    const char* file;
    qint64 lines, no_map;
  } cases[] = {{"cdc/2016/2016_I10gem.txt", 79192, 669}, {"cms/2013_I10gem.txt", 78838, 669}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString file = shared_file(c.file);
    REQUIRE_SHARED_FILE(file);
    // A new clinic for each file keeps the counts separate: the first must store 79192 - 669 =
    // 78523 rows, the second 78838 - 669 = 78169.
    TestClinic clinic;
    clinic.gem("7242", "M545");
    const ImportResult r = import_gem(clinic.db(), file);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The caller passes no table name, so the importer itself has to tell the direction from the
    // file and report the table it chose.
    EXPECT_EQ(r.table, "icdgem_backward");
    EXPECT_EQ(r.skipped, c.no_map);
    EXPECT_EQ(r.loaded, c.lines - c.no_map);
    EXPECT_EQ(clinic.count("icdgem_backward"), r.loaded);
    EXPECT_EQ(clinic.count("icdgem"), 1);
    EXPECT_EQ(clinic.count("icdgem_backward", "icd9 = '3540'"), 3);
    EXPECT_EQ(clinic.count("icdgem_backward", "icd9 = '7243' AND icd10 = 'M5442'"), 1);
  }
}

// Files of another kind, given by mistake, are refused and leave the table as it was.
struct WrongFile {
  const char* file;
  // Matched as a part of the error, so the words around it may change.
  const char* says;
};

TEST(RealGem, RefusesFilesOfAnotherKindAtTheirFirstLine) {
  const WrongFile cases[] = {
      {"cms/CMS31_DESC_LONG_DX.txt", "a GEM line has 19 characters"},
      {"cdc/2016/icd10cm_order_2016.txt", "a GEM line has 19 characters"},
  };
  TestClinic clinic;
  clinic.gem("7242", "M545");
  for (const WrongFile& c : cases) {
    SCOPED_TRACE(c.file);
    const QString file = shared_file(c.file);
    REQUIRE_SHARED_FILE(file);
    const ImportResult r = import_gem(clinic.db(), file);
    EXPECT_FALSE(r.ok);
    // The prefix shows that the refusal came at the first line and not after part of the file was
    // taken.
    EXPECT_TRUE(r.error.startsWith("line 1: ")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(c.says)) << r.error.toStdString();
    EXPECT_EQ(clinic.count("icdgem"), 1);
  }
}

TEST(RealIcd10, RefusesFilesOfAnotherKindAtTheirFirstLine) {
  const WrongFile cases[] = {
      {"cdc/2016/2016_I9gem.txt", "a GEM file"},
      {"cms/2013_I9gem.txt", "a GEM file"},
      {"cdc/2016/2016_I10gem.txt", "a GEM file"},
      {"cms/CMS31_DESC_LONG_DX.txt", "may be a list of ICD-9 titles"},
  };
  // One clinic serves all the cases, so a row left behind by one refused file also fails the cases
  // after it.
  TestClinic clinic;
  clinic.icd10("M545", "Low back pain");
  for (const WrongFile& c : cases) {
    SCOPED_TRACE(c.file);
    const QString file = shared_file(c.file);
    REQUIRE_SHARED_FILE(file);
    const ImportResult r = import_icd10(clinic.db(), file);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith("line 1: ")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(c.says)) << r.error.toStdString();
    EXPECT_EQ(clinic.count("icd10_import"), 1);
  }
}

TEST(RealIcd10, Loads2016OrderFileWithHeaders) {
  const QString file = shared_file("cdc/2016/icd10cm_order_2016.txt");
  REQUIRE_SHARED_FILE(file);
  TestClinic clinic;
  const ImportResult r = import_icd10(clinic.db(), file);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.loaded, 91737);
  EXPECT_EQ(clinic.count("icd10_import"), 91737);
  auto desc = [&](const char* code) {
    return clinic.db()
        .scalar("SELECT diag_desc FROM icd10_import WHERE diag_code = ?", {code})
        .toString();
  };
  EXPECT_EQ(desc("M545"), "Low back pain");
  EXPECT_EQ(desc("M54"), "Dorsalgia");
  EXPECT_EQ(desc("S134XXA"), "Sprain of ligaments of cervical spine, initial encounter");
  EXPECT_EQ(clinic.count("icd10_import", "diag_desc <> trim(diag_desc) OR diag_desc = ''"), 0);
  // The two counts add up to the total, 69823 + 21914 = 91737, so no row has a null or a third
  // value in valid.
  EXPECT_EQ(clinic.count("icd10_import", "valid = 1"), 69823);
  EXPECT_EQ(clinic.count("icd10_import", "valid = 0"), 21914);
  DataSession session;
  obicd icd(clinic.db(), session);
  EXPECT_FALSE(icd.is_billable("M54"));  // Dorsalgia, a category header
  EXPECT_TRUE(icd.is_billable("M545"));
  EXPECT_FALSE(icd.is_billable("S134"));
  EXPECT_TRUE(icd.is_billable("S134XXA"));
}

TEST(RealIcd10, Decodes2013OrderFileUtf8Line) {
  const QString file = shared_file("cdc/2013/icd10cm_order_2013.txt");
  REQUIRE_SHARED_FILE(file);
  TestClinic clinic;
  const ImportResult r = import_icd10(clinic.db(), file);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.loaded, 79502);
  // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
  // and the next letter, e, is one.
  EXPECT_EQ(
      clinic.db().scalar("SELECT diag_desc FROM icd10_import WHERE diag_code = 'L705'").toString(),
      QString::fromUtf8("Acne excori\xC3\xA9"
                        "e des jeunes filles"));
}

}  // namespace
