// Names, default provider, visit counters and the statement header of one patient.
#include <gtest/gtest.h>

#include "classes/business/obpatients.h"
#include "classes/business/provider_array.h"
#include "core/value.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

// Patient names are formatted by a plain function on structs, while the other tests store rows
// through the clinic, call obpatients and compare its return value, the stored column or the
// cursor it leaves. The database and the session are shared: what obpatients puts into the session
// is looked up there by name. Members are built in the order they are declared, so obpatients
// stays last, after the three objects it is given. GoogleTest makes a new fixture for each test,
// so no cursor carries over from one test to the next.
class PatientRecord : public ::testing::Test {
 protected:
  test::TestClinic clinic;
  DataSession session;
  ProviderArray providers;
  obpatients patients{clinic.db(), session, providers};
};

TEST(PatientNames, NineFormatsAndTheTitle) {
  const PatientNameParts full{"Ann  ", "Smith  ", "Marie ", "Annie ", "Dr.  "};
  const PatientNameParts bare{"Ann", "Smith", "", "", ""};
  const PatientNameParts lead{" Ann", " Smith", "", "", ""};  // leading blanks remain
  struct Case {
    const PatientNameParts* parts;
    int format;
    bool title;
    QString expected;
  };
  // Format 7 on the full parts trims "Ann  " and "Smith  ", cuts "Marie " to M and gives "Ann M
  // Smith". Formats 0 and 42 are outside 1 to 9 and fall back to format 1. Formats 8 and 9 drop
  // the nickname part when it is empty.
  const std::vector<Case> cases = {
      {&full, 1, false, "Ann Smith"},
      {&full, 2, false, "Smith, Ann"},
      {&full, 3, false, "Ann"},
      {&full, 4, false, "Ann S"},
      {&full, 5, false, "A Smith"},
      {&full, 6, false, "Ann Marie Smith"},
      {&full, 7, false, "Ann M Smith"},
      {&full, 8, false, "Annie Smith"},
      {&full, 9, false, "Ann (Annie) Smith"},
      {&full, 0, false, "Ann Smith"},
      {&full, 42, false, "Ann Smith"},
      {&full, 2, true, "Dr. Smith, Ann"},
      {&bare, 6, false, "Ann  Smith"},  // two blanks without a middle name
      {&bare, 7, false, "Ann Smith"},
      {&bare, 8, false, "Ann Smith"},
      {&bare, 9, false, "Ann Smith"},
      {&bare, 1, true, "Ann Smith"},  // no title, no blank in front
      {&lead, 2, false, " Smith,  Ann"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_patient_name(*c.parts, c.format, c.title), c.expected)
        << c.format << (c.title ? " with title" : "");
}

TEST_F(PatientRecord, NameAndDefaultProviderOfAStoredPatient) {
  const qint64 id = clinic.patient("Smith", "Ann", 1,
                                   {{"pat_title", "Mrs."}, {"nickname", "Annie"}, {"pro_id", 7}});
  EXPECT_EQ(patients.get_name(id, 9, true), "Mrs. Ann (Annie) Smith");
  // With no row under id + 1 the name is empty even though a title is asked for, and the provider
  // below is 0.
  EXPECT_EQ(patients.get_name(id + 1, 1, true), "");
  EXPECT_EQ(patients.get_defpro(id), 7);
  EXPECT_EQ(patients.get_defpro(id + 1), 0);
  // Both lookups must leave the session without a cursor of their own.
  EXPECT_TRUE(session.names().isEmpty());
}

TEST_F(PatientRecord, VisitCountersChangeOneOrAllPatients) {
  const qint64 a = clinic.patient("A", "A", 1, {{"visit_count", 5}});
  const qint64 b = clinic.patient("B", "B", 1);  // never counted
  const qint64 c = clinic.patient("C", "C", 1, {{"visit_count", 2}});
  // The number is added to the stored count, 5 - 2 = 3, and the result is the number of rows
  // changed. A patient never counted starts from 0, and an unknown key changes 0 rows.
  EXPECT_EQ(patients.update_visit_count(a, -2), 1);
  EXPECT_EQ(patients.update_visit_count(b, 3), 1);
  EXPECT_EQ(patients.update_visit_count(999, 1), 0);
  // Reads the column directly, so the checks see what was stored and not what obpatients reports.
  auto count = [&](qint64 id) {
    return clinic.db()
        .scalar("SELECT visit_count FROM patients WHERE patient_id = ?", {id})
        .toLongLong();
  };
  EXPECT_EQ(count(a), 3);
  EXPECT_EQ(count(b), 3);
  EXPECT_EQ(count(c), 2);
  // Takes no key and resets every patient, hence 3 rows, including c, which the calls above left
  // at 2.
  EXPECT_EQ(patients.set_counts_to_zero(), 3);
  EXPECT_EQ(count(a) + count(b) + count(c), 0);
}

TEST_F(PatientRecord, StatementHeaderWithAndWithoutItsJoins) {
  const qint64 prov = clinic.insert("prov", {{"prov", "ON"}});
  const qint64 country = clinic.insert("countries", {{"country", "Canada"}});
  const qint64 town =
      clinic.insert("towns", {{"town", "Ottawa"}, {"prov_id", prov}, {"country_id", country}});
  // This town has neither prov_id nor country_id, so the town is found but the two joins behind it
  // are not.
  const qint64 bare_town = clinic.insert("towns", {{"town", "Nowhere"}});
  const qint64 pro = clinic.provider("Dr Who", {{"license_no", "L-1"}});
  const qint64 full = clinic.patient("Smith  ", "  Ann  ", 1,
                                     {{"town_id", town},
                                      {"pro_id", pro},
                                      {"address", "1 Main"},
                                      {"post_code", "K1A"},
                                      {"birthdate", QDate(1970, 2, 3)},
                                      {"sin", "123"},
                                      {"misc2", "x"}});
  const qint64 none = clinic.patient("Jones", "Bob", 1, {{"town_id", bare_town}});
  const qint64 homeless = clinic.patient("Doe", "Jo", 1);
  // A cursor of this name is left lying in the session beforehand; the call must have removed it
  // when it returns.
  session.create("cPatient_statement", {{"x", FieldType::Text, 1}});

  ASSERT_EQ(patients.get_patient_statement("cStmt", full), 1);
  EXPECT_FALSE(session.has("cPatient_statement"));
  auto t = session.table("cStmt");
  QStringList names;
  for (const Column& c : t->columns()) names << c.name;
  // The comparison covers the order of the columns as well as their names.
  EXPECT_EQ(names,
            QStringList({"patient_id", "patient_name", "address", "addr2", "town", "prov",
                         "country", "post_code", "last_statement", "entered_date", "birthdate",
                         "last_first", "sin", "pro_name", "license_no", "misc2"}));
  // Only trailing blanks go here, so "  Ann  " keeps its two in front; last_first trims both
  // sides.
  EXPECT_EQ(to_text(t->value(0, "patient_name")), "  Ann Smith");
  EXPECT_EQ(to_text(t->value(0, "last_first")), "Smith, Ann");
  EXPECT_EQ(to_text(t->value(0, "town")), "Ottawa");
  EXPECT_EQ(to_text(t->value(0, "prov")), "ON");
  EXPECT_EQ(to_text(t->value(0, "country")), "Canada");
  EXPECT_EQ(to_text(t->value(0, "pro_name")), "Dr Who");
  EXPECT_EQ(to_text(t->value(0, "license_no")), "L-1");
  EXPECT_EQ(to_date(t->value(0, "birthdate")), QDate(1970, 2, 3));

  for (qint64 id : {none, homeless}) {
    ASSERT_EQ(patients.get_patient_statement("cStmt", id), 1);
    t = session.table("cStmt");
    EXPECT_EQ(to_text(t->value(0, "town")), id == none ? "Nowhere" : "");
    // A join without a match gives blanks to the full width of the column, 3 here, while a missing
    // town reads as empty text.
    EXPECT_EQ(to_text(t->value(0, "prov")), QString(3, ' '));
    EXPECT_EQ(to_text(t->value(0, "country")), QString(20, ' '));
    EXPECT_EQ(to_text(t->value(0, "pro_name")), QString(50, ' '));
    EXPECT_EQ(to_text(t->value(0, "license_no")), QString(15, ' '));
  }
  // Without a patient the result is 0 rows, yet the cursor is still made with its columns, so
  // callers can read its structure.
  EXPECT_EQ(patients.get_patient_statement("cStmt", 999), 0);
  EXPECT_TRUE(session.table("cStmt")->has_column("pro_name"));
}

}  // namespace
}  // namespace orx
