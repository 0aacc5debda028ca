// orx-icd10 matches: the picker's candidates for an ICD-9 code, as an administrator reads them.
#include <gtest/gtest.h>

#include "run_binary.h"
#include "test_clinic.h"

namespace orx::test {
namespace {

// One ICD-9 code, 3540, reaches four ICD-10 codes by four routes. G5600 has a forward row for 3540
// itself, G5601 only a backward row, and G5690 a row for the shorter 354. G5603 has no GEM row and
// comes in only as a neighbour of G5600. G560 is loaded with valid 0 and must not be offered.
struct MatchesClinic : TestClinic {
  MatchesClinic() {
    insert("icdgem", {{"icd9", "3540"}, {"icd10", "G5600"}, {"flags", "10000"}});
    insert("icdgem", {{"icd9", "354"}, {"icd10", "G5690"}, {"flags", "10000"}});
    insert("icdgem_backward", {{"icd10", "G5601"}, {"icd9", "3540"}, {"flags", "10000"}});
    // The first entry spells out std::tuple to fix the element type; the bare braces after it
    // convert to that type.
    for (auto [code, desc, valid] : {std::tuple{"G560", "Carpal tunnel syndrome", 0},
                                     {"G5600", "Carpal tunnel syndrome, unspecified upper limb", 1},
                                     {"G5601", "Carpal tunnel syndrome, right upper limb", 1},
                                     {"G5603", "Carpal tunnel syndrome, bilateral upper limbs", 1},
                                     {"G5690", "Unspecified mononeuropathy, \"upper\" limb", 1}}) {
      icd10(code, desc, valid);
      diag(code, desc, true);
    }
  }
};

TEST(MatchesCommand, PrintsThePickersCandidatesInItsOrder) {
  ORX_SKIP_COMMAND_ON_SERVER();
  MatchesClinic clinic;
  // The blanks around 3540 must be trimmed before the lookup, or no row would match.
  Outcome r = run({"--data", clinic.folder(), "matches", " 3540 ", "--csv"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(
      r.out.split('\n', Qt::SkipEmptyParts),
      (QStringList{
          R"("code","description","found_by","flags","billable")",
          R"("G5600","Carpal tunnel syndrome, unspecified upper limb","same code","Approximate","billable")",
          R"("G5601","Carpal tunnel syndrome, right upper limb","backward GEM","Approximate","billable")",
          R"("G5603","Carpal tunnel syndrome, bilateral upper limbs","more specific than G5600","","billable")",
          R"("G5690","Unspecified mononeuropathy, ""upper"" limb","GEM entry 354","Approximate","billable")"}));

  // Without --csv the same candidates come as a table: one header and four rows, so lines[2] is
  // the second candidate, G5601. The code column is five wide plus two blanks, hence three blanks
  // after "code".
  r = run({"--data", clinic.folder(), "matches", "3540"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith("code   description")) << lines[0].toStdString();
  EXPECT_TRUE(lines[2].startsWith("G5601  Carpal tunnel syndrome, right upper limb"))
      << lines[2].toStdString();
  EXPECT_TRUE(lines[2].contains("backward GEM")) << lines[2].toStdString();
  // The columns line up.
  EXPECT_EQ(lines[1].indexOf("same code"), lines[3].indexOf("more specific"));

  // A code without candidates is an answer, not an error: exit code 0 and a sentence on standard
  // output.
  r = run({"--data", clinic.folder(), "matches", "99999"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.trimmed(), "No ICD-10 codes offered for 99999");
}

// A refusal exits with 1, explains itself on standard error and leaves standard output empty, so
// redirected output never holds a message. A blank argument counts as no code.
TEST(MatchesCommand, RefusesWhatItCannotUse) {
  MatchesClinic clinic;
  const struct {
    QStringList args;
    const char* says;
  } cases[] = {
      {{"matches"}, "matches needs exactly one ICD-9 code"},
      {{"matches", "3540", "7242"}, "matches needs exactly one ICD-9 code"},
      {{"matches", "  "}, "matches needs exactly one ICD-9 code"},
      {{"matches", "3540", "--tsv"}, "unknown option --tsv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Outcome r = run(QStringList{"--data", clinic.folder()} + c.args);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
}

}  // namespace
}  // namespace orx::test
