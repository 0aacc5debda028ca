// A patient's names and family, and the display-name formats.
#include "classes/session/patient_info.h"

#include <gtest/gtest.h>

#include "classes/session/session.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

// The format is put into the session before the call, and the other fields are passed as
// arguments.
struct NameCase {
  int format;
  QVariant nickname, first, last;
  QString expected;
};

// Formats 1 and 3 use the nickname in place of the first name, and format 2 shows that one name
// alone. Format 4 takes the initial of the real first name even when there is a nickname. Any
// number outside 0 to 4 gives "Patient". Empty and null text differ: an empty last name in format
// 3 leaves "Ann " with its separator, while a null part that the format uses blanks the whole
// name.
TEST(FormatDisplayName, EachFormatOfTheSession) {
  test::TestClinic clinic;
  Session s(clinic.db());
  // A null value that still has the text type, which is not the same as an empty string.
  const QVariant null_text{QMetaType(QMetaType::QString)};
  const NameCase cases[] = {
      {0, "", "Ann  ", "  Smith ", "Ann Smith"},
      {1, "", "Ann", "Smith", "Ann Smith"},
      {1, "Annie ", "Ann", "Smith", "Annie Smith"},
      {1, "   ", "Ann", "Smith", "Ann Smith"},  // a nickname of blanks is none
      {2, "Annie", "Ann", "Smith", "Annie"},
      {2, "", "Ann  ", null_text, "Ann"},  // the last name is not used
      {3, "", "Ann", " Smith", "Ann S"},
      {3, "", "Ann", "", "Ann "},
      {4, "Annie", "Ann", " Smith ", "A Smith"},
      {5, "", "Ann", "Smith", "Patient"},
      {9, "", "Ann", "Smith", "Patient"},
      {-1, "", "Ann", "Smith", "Patient"},
      {1, "", "Ann", null_text, " "},  // a null part makes a null name: one blank
      {1, null_text, "Ann", "Smith", " "},
      {4, "", null_text, "Smith", " "},
      {5, null_text, null_text, null_text, "Patient"},
  };
  for (const NameCase& c : cases) {
    // Every call passes 2, which would give the nickname or first name alone in each row if it
    // were used.
    s.g_signin_name = c.format;
    // The format argument is never consulted.
    EXPECT_EQ(patient_info::format_display_name(s, 2, c.nickname, c.first, c.last), c.expected)
        << "format " << c.format << " first " << c.first.toString().toStdString();
  }
}

class InitPatientTest : public ::testing::Test {
 protected:
  test::TestClinic clinic;
  Session s{clinic.db()};
  // One object serves several calls in a test, so values from an earlier patient can still be in
  // it.
  patient_info p;
};

// The part that comes first loses only its trailing blanks, and the part that follows is trimmed
// on both sides. That is why a leading blank survives in both forms. The clinic helper takes the
// last name before the first name.
TEST_F(InitPatientTest, NamesTrimmedAsEachFormWants) {
  const qint64 id = clinic.patient("Smith", "Ann");
  clinic.db().exec(
      "UPDATE patients SET first_name = ' Ann  ', last_name = ' Smith  ' WHERE patient_id = ?",
      {id});
  p.init_patient(s, id);
  EXPECT_EQ(p.patient_id, id);
  EXPECT_EQ(p.patient_name_fl, " Ann Smith");
  EXPECT_EQ(p.patient_name_lf, " Smith, Ann");
  EXPECT_EQ(p.parent_id, 0);
}

// The family is every patient whose row has the same parent_id. The head belongs to it through a
// row that names the head as its own parent, and the row with another parent stays out. Display
// names follow the session's format 3, while first_name keeps the real name beside the nickname.
TEST_F(InitPatientTest, FamilyMembersInFirstNameOrderWithDisplayNames) {
  const qint64 head = clinic.patient("Brown", "Zoe");
  const qint64 kid1 = clinic.patient("Brown", "Max", 1, {{"nickname", "Maxi"}});
  const qint64 kid2 = clinic.patient("Adams", "Max");
  const qint64 other = clinic.patient("Grey", "Al");
  clinic.insert("pat_family", {{"child_id", head}, {"parent_id", head}, {"call_family", true}});
  clinic.insert("pat_family", {{"child_id", kid1}, {"parent_id", head}});
  clinic.insert("pat_family", {{"child_id", kid2}, {"parent_id", head}});
  clinic.insert("pat_family", {{"child_id", other}, {"parent_id", other + 100}});
  s.g_signin_name = 3;

  p.init_patient(s, kid1);
  EXPECT_EQ(p.parent_id, head);
  EXPECT_FALSE(p.call_family);  // kid1's own row holds no flag
  ASSERT_EQ(p.aFamily.size(), 3);
  EXPECT_EQ(p.aFamily[0].patient_id, kid2);  // Max Adams before Max Brown before Zoe
  EXPECT_EQ(p.aFamily[0].display_name, "Max A");
  EXPECT_EQ(p.aFamily[1].display_name, "Maxi B");
  EXPECT_EQ(p.aFamily[1].first_name, "Max");
  EXPECT_EQ(p.aFamily[1].last_name, "Brown");
  EXPECT_EQ(p.aFamily[2].patient_id, head);
  EXPECT_FALSE(p.aFamily[2].selected);

  p.init_patient(s, head);
  EXPECT_TRUE(p.call_family);
}

// The family is found through child_id, so it does not need a patient row for the number asked
// for.
TEST_F(InitPatientTest, MissingPatientIsUnknownAndStillFindsItsFamily) {
  const qint64 head = clinic.patient("Brown", "Zoe");
  clinic.insert("pat_family", {{"child_id", 999}, {"parent_id", head}});
  p.init_patient(s, 999);
  EXPECT_EQ(p.patient_id, 999);
  EXPECT_EQ(p.patient_name_fl, "Unknown");
  EXPECT_EQ(p.patient_name_lf, "Unknown");
  EXPECT_EQ(p.parent_id, head);
  EXPECT_TRUE(p.aFamily.isEmpty());  // the missing child joins no patient
}

// Without a family only parent_id is reset. call_family and aFamily still hold the values of the
// patient loaded before, so parent_id has to be checked first.
TEST_F(InitPatientTest, NoFamilyRowClearsOnlyTheParent) {
  const qint64 head = clinic.patient("Brown", "Zoe");
  const qint64 kid = clinic.patient("Brown", "Max");
  const qint64 single = clinic.patient("Grey", "Al");
  clinic.insert("pat_family", {{"child_id", kid}, {"parent_id", head}, {"call_family", true}});
  clinic.insert("pat_family", {{"child_id", single}, {"parent_id", 0}});
  p.init_patient(s, kid);
  // Only the child is listed, because the head has no family row of its own here.
  ASSERT_EQ(p.aFamily.size(), 1);

  p.init_patient(s, single);  // a parent of 0 is no family
  EXPECT_EQ(p.patient_name_fl, "Al Grey");
  EXPECT_EQ(p.parent_id, 0);
  EXPECT_TRUE(p.call_family);
  EXPECT_EQ(p.aFamily.size(), 1);

  // The names stay those of the patient loaded before, so patient_id is what shows that none is
  // loaded.
  p.init_patient(s, 0);  // 0 only clears the number
  EXPECT_EQ(p.patient_id, 0);
  EXPECT_EQ(p.patient_name_fl, "Al Grey");
}

}  // namespace
}  // namespace orx
