// The matches a person chooses from: the GEM entries of the code itself first, then those found
// only by containment; each says how it was found, what its GEM flags mean and whether the code
// may go on a claim.
#include <gtest/gtest.h>

#include "classes/business/obgem.h"
#include "core/datasession.h"
#include "core/value.h"
#include "test_clinic.h"

namespace orx::test {
namespace {

struct Match {
  QString code, found_by;
  bool same_code, billable;
  QString flags;
  bool operator==(const Match&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Match& m) {
  return os << m.code.toStdString() << "/" << m.found_by.toStdString() << "/" << m.same_code
            << m.billable << "/" << m.flags.toStdString();
}

class RankedMatches : public ::testing::Test {
 protected:
  void SetUp() override {
    // In stored order the containment hit comes first, as it does in the real GEM.
    for (auto [icd9, icd10, flags] : {std::tuple{"470", "J342", "00000"},
                                      {"8470", "S134XXA", "10000"},
                                      {"8470", "S138XXA", "10000"},
                                      {"V7242", "Z3201", "00000"},
                                      {"7242", "M545", "00000"},
                                      {"7242", "M54", "10111"}})
      clinic.insert("icdgem", {{"icd9", icd9}, {"icd10", icd10}, {"flags", flags}});
    for (auto [code, valid] : {std::pair{"J342", 1},
                               {"S134XXA", 1},
                               {"S138XXA", 1},
                               {"Z3201", 1},
                               {"M545", 1},
                               {"M54", 0}}) {
      clinic.insert("icd10_import", {{"diag_code", code}, {"diag_desc", code}, {"valid", valid}});
      clinic.diag(code, QString("desc of %1").arg(code), true);
    }
  }
  QList<Match> matches(const QString& icd9) {
    obgem gem(clinic.db(), session);
    const int n = gem.get_ranked_matches("cMatch", icd9);
    auto t = session.table("cMatch");
    QList<Match> out;
    for (int r : t->visible_rows())
      out.push_back({to_text(t->value(r, "new_diag")), to_text(t->value(r, "gem_icd9")),
                     to_bool(t->value(r, "same_code")), to_bool(t->value(r, "billable")),
                     to_text(t->value(r, "flags"))});
    EXPECT_EQ(n, out.size());
    return out;
  }
  TestClinic clinic;
  DataSession session;
};

TEST_F(RankedMatches, TheCodesOwnEntriesComeFirstThenContainmentInStoredOrder) {
  EXPECT_EQ(matches(" 8470 "), (QList<Match>{{"S134XXA", "8470", true, true, "10000"},
                                             {"S138XXA", "8470", true, true, "10000"},
                                             {"J342", "470", false, true, "00000"}}));
  // M54 is a category: the billable code below it follows it.
  EXPECT_EQ(matches("7242"), (QList<Match>{{"M545", "7242", true, true, "00000"},
                                           {"M54", "7242", true, false, "10111"},
                                           {"M545", "7242", true, true, ""},
                                           {"Z3201", "V7242", false, true, "00000"}}));
  // The plain match has the GEM's rows alone, unordered.
  obgem gem(clinic.db(), session);
  EXPECT_EQ(gem.get_matching_codes("cPlain", "7242"), 3);
  EXPECT_TRUE(matches("99999").isEmpty());
}

TEST(GemFlagsText, SaysWhatTheFlagsMean) {
  const struct {
    const char* flags;
    const char* words;
  } cases[] = {{"00000", "Identical"},
               {"10000", "Approximate"},
               {"11000", "No map"},
               {"10112", "Approximate, combination: scenario 1, choice 2"},
               {"1011", ""},
               {"1a000", ""},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(gem_flags_text(c.flags), c.words) << c.flags;
}

}  // namespace
}  // namespace orx::test
