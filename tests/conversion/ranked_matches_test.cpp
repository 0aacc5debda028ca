// The matches a person chooses from: the GEM entries of the code itself first, then those found
// only by containment; each says how it was found, what its GEM flags mean and whether the code
// may go on a claim.
#include <gtest/gtest.h>

#include "classes/business/obgem.h"
#include "classes/business/packed_code.h"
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

// Codes are looked up by a number packed from their characters; one with a character beyond
// Latin-1 has none and is found by its text, in the diagnosis list, the code list and the
// successors alike.
TEST_F(RankedMatches, ACodeThatDoesNotPackIsFoundAllTheSame) {
  const QString odd = QString::fromUtf8("M48\u03A9");
  clinic.insert("icdgem", {{"icd9", "7240"}, {"icd10", odd}, {"flags", "10000"}});
  clinic.insert("icd10_import", {{"diag_code", odd}, {"diag_desc", odd}, {"valid", 0}});
  clinic.diag(odd, "desc", true);
  EXPECT_EQ(matches("7240"), (QList<Match>{{odd, "7240", true, false, "10000"}}));
  auto t = session.table("cMatch");
  EXPECT_FALSE(to_bool(t->value(0, "current")));
  EXPECT_FALSE(packed_code(odd));
  EXPECT_FALSE(packed_code(QString("S134XXA0X")));
  EXPECT_FALSE(packed_code(QString()));
  EXPECT_NE(packed_code(QString("M545")), packed_code(QString("M5450")));
  EXPECT_NE(packed_code(QString("S134XXA")), packed_code(QString("S134XXD")));
}

// The code's own entries, its backward entries, then the codes refining them beside them, then
// containment: each row as "code found (how)".
class RefinedMatches : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto [icd9, icd10] : {std::pair{"3540", "G5600"},
                               {"8470", "S134XXA"},
                               {"470", "J342"},
                               {"7390", "M9900"},
                               {"7248", "M5489"},
                               {"7243", "M5430"},
                               {"V5412", "S42201D"},
                               {"81201", "S42201A"},
                               {"9057", "S134XXS"}})
      clinic.insert("icdgem", {{"icd9", icd9}, {"icd10", icd10}, {"flags", "10000"}});
    for (auto [icd10, icd9] : {std::pair{"G5601", "3540"},
                               {"G5600", "3540"},  // given by the forward file already
                               {"G5602", "3540"},
                               {"S161XXA", "8470"},
                               {"M5431", "7243"},
                               {"M5440", "7243"}})
      clinic.insert("icdgem_backward", {{"icd10", icd10}, {"icd9", icd9}, {"flags", "10000"}});
    const struct {
      const char* code;
      const char* desc;
      int valid;
      bool in_diagnoses;
    } list[] = {
        {"G560", "Carpal tunnel syndrome", 0, false},
        {"G5600", "Carpal tunnel syndrome, unspecified upper limb", 1, true},
        {"G5601", "Carpal tunnel syndrome, right upper limb", 1, true},
        {"G5602", "Carpal tunnel syndrome, left upper limb", 1, true},
        {"G5603", "Carpal tunnel syndrome, bilateral upper limbs", 1, true},
        {"S134XXA", "Sprain of ligaments of cervical spine, initial encounter", 1, true},
        {"S134XXD", "Sprain of ligaments of cervical spine, subsequent encounter", 1, true},
        {"S134XXS", "Sprain of ligaments of cervical spine, sequela", 1, true},
        {"S161XXA", "Strain of muscle of neck, initial encounter", 1, true},
        {"S161XXD", "Strain of muscle of neck, subsequent encounter", 1, false},
        {"S161XXS", "Strain of muscle of neck, sequela", 1, true},
        {"J342", "Deviated nasal septum", 1, true},
        {"M990", "Segmental and somatic dysfunction", 0, false},
        {"M9900", "Segmental and somatic dysfunction of head region", 1, true},
        {"M9901", "Segmental and somatic dysfunction of cervical region", 1, true},
        {"M548", "Other dorsalgia", 0, false},
        {"M5481", "Occipital neuralgia", 1, true},
        {"M5489", "Other dorsalgia", 1, true},
        {"M543", "Sciatica", 0, false},
        {"M5430", "Sciatica, unspecified side", 1, true},
        {"M5431", "Sciatica, right side", 1, true},
        {"M5432", "Sciatica, left side", 1, true},
        {"M544", "Lumbago with sciatica", 0, false},
        {"M5440", "Lumbago with sciatica, unspecified side", 1, true},
        {"M5441", "Lumbago with sciatica, right side", 1, true},
        {"S42201A", "Fracture of upper end of right humerus, initial encounter for closed fracture",
         1, true},
        {"S42201B", "Fracture of upper end of right humerus, initial encounter for open fracture",
         1, true},
        {"S42201D",
         "Fracture of upper end of right humerus, subsequent encounter for fracture with routine "
         "healing",
         1, true},
        {"S42201G",
         "Fracture of upper end of right humerus, subsequent encounter for fracture with delayed "
         "healing",
         1, true},
        {"S42201S", "Fracture of upper end of right humerus, sequela", 1, true},
    };
    for (const auto& e : list) {
      clinic.insert("icd10_import",
                    {{"diag_code", e.code}, {"diag_desc", e.desc}, {"valid", e.valid}});
      if (e.in_diagnoses) clinic.diag(e.code, e.desc, true);
    }
  }
  QStringList matches(const QString& icd9) {
    obgem gem(clinic.db(), session);
    gem.get_ranked_matches("cMatch", icd9);
    auto t = session.table("cMatch");
    QStringList out;
    for (int r : t->visible_rows())
      out << QString("%1 %2 (%3)")
                 .arg(to_text(t->value(r, "new_diag")), to_text(t->value(r, "found")),
                      to_text(t->value(r, "how")));
    return out;
  }
  TestClinic clinic;
  DataSession session;
};

TEST_F(RefinedMatches, EachRowSaysHowItWasFoundBesideTheCodeItRefines) {
  const struct {
    const char* icd9;
    QStringList rows;
  } cases[] = {
      // The bilateral code follows the side codes of its category; G5600 is listed once.
      {"3540",
       {"G5600 same (same code)", "G5601 backward (backward GEM)", "G5602 backward (backward GEM)",
        "G5603 specific (more specific than G5600)"}},
      // Later encounters right after the code; one the diagnosis list lacks is not offered.
      {"8470",
       {"S134XXA same (same code)", "S134XXD seventh (7th character: subsequent encounter)",
        "S134XXS seventh (7th character: sequela)", "S161XXA backward (backward GEM)",
        "S161XXS seventh (7th character: sequela)", "J342 contained (GEM entry 470)"}},
      // The head region is no unspecified region, though it ends its category in 0.
      {"7390", {"M9900 same (same code)"}},
      // A code ending in 9 that says no more than its category is.
      {"7248", {"M5489 same (same code)", "M5481 specific (more specific than M5489)"}},
      // Refinements of a backward entry, and no code twice.
      {"7243",
       {"M5430 same (same code)", "M5431 backward (backward GEM)",
        "M5432 specific (more specific than M5430)", "M5440 backward (backward GEM)",
        "M5441 specific (more specific than M5440)"}},
      // A fracture's later encounter letters only, in the list's own words.
      {"81201",
       {"S42201A same (same code)",
        "S42201D seventh (7th character: subsequent encounter for fracture with routine "
        "healing)",
        "S42201S seventh (7th character: sequela)"}},
      // Aftercare and a late effect say the encounter themselves: no other letter is offered.
      {"V5412", {"S42201D same (same code)"}},
      {"9057", {"S134XXS same (same code)"}},
      {"99999", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icd9);
    EXPECT_EQ(matches(c.icd9), c.rows);
  }
}

TEST_F(RefinedMatches, BackwardEntriesCarryTheirFlagsAndOnlyForwardOnesArePreselectable) {
  obgem gem(clinic.db(), session);
  ASSERT_EQ(gem.get_ranked_matches("cMatch", "3540"), 4);
  auto t = session.table("cMatch");
  const QVector<int> rows = t->visible_rows();
  EXPECT_TRUE(to_bool(t->value(rows[0], "same_code")));
  EXPECT_FALSE(to_bool(t->value(rows[1], "same_code")));
  EXPECT_EQ(to_text(t->value(rows[1], "flags")), "10000");
  EXPECT_EQ(to_text(t->value(rows[1], "gem_icd9")), "3540");
  EXPECT_EQ(to_text(t->value(rows[3], "flags")), "");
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
