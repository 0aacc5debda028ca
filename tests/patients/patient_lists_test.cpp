// The find screen's two search lists and the card lookup.
#include <gtest/gtest.h>

#include <QStringList>
#include <tuple>

#include "classes/business/obpat_phones.h"
#include "classes/business/obpatients.h"
#include "classes/business/provider_array.h"
#include "core/value.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

class PatientLists : public ::testing::Test {
 protected:
  void SetUp() override {
    providers.dimension(4);
    providers.set(2, ProviderArray::kProId, 2);
    providers.set(2, ProviderArray::kProInitial, "JD   ");  // stored with the field's blanks
    providers.set(3, ProviderArray::kProId, 3);
    providers.set(3, ProviderArray::kProInitial, "AB");
  }
  // The list's row for a patient; -1 when the patient is not listed.
  static int row_of(const WorkTable& t, qint64 patient_id) {
    for (int r : t.visible_rows())
      if (to_int(t.value(r, "patient_id")) == patient_id) return r;
    return -1;
  }
  static QStringList column(const WorkTable& t, const QString& field) {
    QStringList out;
    for (int r : t.visible_rows()) out << to_text(t.value(r, field));
    return out;
  }

  test::TestClinic clinic;
  DataSession session{TextEquality::BeginsWith};
  ProviderArray providers;
  obpatients patients{clinic.db(), session, providers};
  obpat_phones phones{clinic.db(), session, providers};
};

TEST_F(PatientLists, PatientListTextsWithAndWithoutProviderSuffix) {
  const qint64 ann = clinic.patient(
      "Smith", "Ann", 1,
      {{"pro_id", 2}, {"sin", "ab12"}, {"email", "Ann@Mail.com"}, {"card_number", "01ABC"}});
  // Older data keeps trailing blanks; leading blanks of the first name are trimmed in the list.
  const qint64 bob = clinic.patient("O'Neil   ", "  Bob  ", 0, {{"pro_id", 0}});
  const qint64 orphan = clinic.patient("Ng", "Li", 1, {{"pro_id", 4}});  // no such provider
  // The row is inserted directly to fix its number: nine digits, one more than the eight places
  // that pat_id right-aligns to.
  const qint64 big = clinic.insert(
      "patients",
      {{"patient_id", 123456789}, {"last_name", "Big"}, {"first_name", "Id"}, {"status_id", 1}});

  // The return value is the number of listed patients. It is asserted because the lines below read
  // rows that must exist.
  ASSERT_EQ(patients.get_find_patient("cPatients"), 4);
  const auto t = session.table("cPatients");
  ASSERT_TRUE(t);

  const int a = row_of(*t, ann);
  EXPECT_EQ(to_text(t->value(a, "lastfirst")), "SMITH, ANN (JD)");
  EXPECT_EQ(to_text(t->value(a, "firstlast")), "ANN SMITH (JD)");
  // The misc text keeps the number in the case it was entered, while the sin column holds it in
  // capitals and padded with blanks.
  EXPECT_EQ(to_text(t->value(a, "misc")), "ab12            SMITH, ANN (JD)");
  // Unlike the two name columns above, pat_id keeps the names in mixed case. The number is
  // right-aligned, so sorting it as text gives numeric order up to eight digits.
  EXPECT_EQ(to_text(t->value(a, "pat_id")), QString("%1 Smith, Ann (JD)").arg(ann, 8));
  EXPECT_EQ(to_text(t->value(a, "sin")), "AB12           ");
  // The name fields are padded to 30 characters. The find search relies on this: typing "smith ,"
  // compares "SMITH " and still matches a plain Smith.
  EXPECT_EQ(to_text(t->value(a, "last_name")), QString("SMITH").leftJustified(30));
  EXPECT_EQ(to_text(t->value(a, "email")), "Ann@Mail.com");
  EXPECT_EQ(to_text(t->value(a, "card_number")), "01ABC");
  EXPECT_EQ(to_int(t->value(a, "status_id")), 1);

  // Of these texts only lastfirst drops the leading blanks of the first name. In pat_id the
  // separator blank and the two stored ones make three. Provider 0 adds no suffix.
  const int b = row_of(*t, bob);
  EXPECT_EQ(to_text(t->value(b, "lastfirst")), "O'NEIL, BOB");
  EXPECT_EQ(to_text(t->value(b, "firstlast")), "  BOB O'NEIL");
  EXPECT_EQ(to_text(t->value(b, "pat_id")), QString("%1 O'Neil,   Bob").arg(bob, 8));
  EXPECT_EQ(to_text(t->value(b, "first_name")), QString("  BOB").leftJustified(30));

  EXPECT_EQ(to_text(t->value(row_of(*t, orphan), "lastfirst")), "NG, LI");
  // A number wider than the column is shown whole.
  EXPECT_EQ(to_text(t->value(row_of(*t, big), "pat_id")), "123456789 Big, Id");
}

TEST_F(PatientLists, ListedByNameWithEqualNamesInPatientOrderWhereverTheyAreStored) {
  // Numbers far apart, so that a large clinic's list is read in parts by ranges of them; added
  // in their order, which a server reads them in too.
  const std::vector<std::pair<qint64, const char*>> stored = {
      {1, "Smith"},     {2, "Zhu"},        {3, "Jones"},      {50000, "Jones"},
      {99999, "Smith"}, {100000, "Adams"}, {150000, "Smith"}, {200000, "Smith"}};
  for (const auto& [id, last] : stored)
    clinic.insert(
        "patients",
        {{"patient_id", id}, {"last_name", last}, {"first_name", "Ann"}, {"status_id", 1}});
  ASSERT_EQ(patients.get_find_patient("cPatients"), int(stored.size()));
  const auto t = session.table("cPatients");
  QStringList in_stored_order;
  for (int r = 0; r < t->physical_count(); ++r)
    in_stored_order << to_text(t->value(r, "patient_id"));
  EXPECT_EQ(in_stored_order,
            QStringList({"100000", "3", "50000", "1", "99999", "150000", "200000", "2"}));
}

TEST_F(PatientLists, StatusFiveIsInNeitherListAndOtherStatusesAre) {
  struct Case {
    int status;
    PatientGroup group;
  };
  const std::vector<Case> cases = {{0, PatientGroup::active},   {1, PatientGroup::active},
                                   {2, PatientGroup::inactive}, {3, PatientGroup::lead},
                                   {4, PatientGroup::address},  {5, PatientGroup::never_listed},
                                   {6, PatientGroup::inactive}, {7, PatientGroup::inactive}};
  QMap<int, qint64> ids;
  for (const Case& c : cases) {
    EXPECT_EQ(status_group(c.status), c.group) << c.status;
    ids[c.status] = clinic.patient("Status", QString::number(c.status), c.status);
    clinic.insert("pat_phones", {{"patient_id", ids[c.status]},
                                 {"phone_no", QString("555-000%1").arg(c.status)}});
  }
  patients.get_find_patient("cPatients");
  phones.get_find_phones("cPhones");
  for (const Case& c : cases) {
    const bool listed = c.status != 5;
    EXPECT_EQ(row_of(*session.table("cPatients"), ids[c.status]) >= 0, listed) << c.status;
    EXPECT_EQ(row_of(*session.table("cPhones"), ids[c.status]) >= 0, listed) << c.status;
  }
}

TEST_F(PatientLists, PhoneListRightAlignedInPhoneOrderWithoutBlankNumbers) {
  const qint64 ann = clinic.patient("Smith", "Ann", 1, {{"pro_id", 3}});
  const qint64 bob = clinic.patient("Jones", "Bob", 1);
  for (const auto& [id, no] : std::vector<std::pair<qint64, QString>>{{ann, "555-1234"},
                                                                      {ann, "  (613) 555-0000  "},
                                                                      {bob, "444-9999"},
                                                                      {bob, "   "},
                                                                      {bob, ""},
                                                                      {bob, "911"}})
    clinic.insert("pat_phones", {{"patient_id", id}, {"phone_no", no}});
  clinic.insert("pat_phones", {{"patient_id", bob}});  // no number at all

  // Seven phone rows go in and four come out: the blank, the empty and the absent number are
  // skipped.
  ASSERT_EQ(phones.get_find_phones("cPhones"), 4);
  const auto t = session.table("cPhones");
  // Stored order is the phone order: shorter numbers first, equal lengths by their digits.
  EXPECT_EQ(column(*t, "phone"),
            QStringList({"            911", "       444-9999", "       555-1234    (AB)",
                         " (613) 555-0000    (AB)"}));
  // The searched field loses its leading blanks, so a typed prefix meets the first real character.
  // Trailing blanks stay, as the last number shows.
  EXPECT_EQ(column(*t, "phone_no"),
            QStringList({"911", "444-9999", "555-1234", "(613) 555-0000  "}));
  // There is one row per number, not per patient, so a patient with two numbers appears twice.
  EXPECT_EQ(column(*t, "patient_id"), QStringList({QString::number(bob), QString::number(bob),
                                                   QString::number(ann), QString::number(ann)}));
}

TEST_F(PatientLists, PhoneListOfNumbersStoredFarApartIsInPhoneOrderWithSharedNumbersAsStored) {
  // Numbers far apart, so that a large clinic's list is read in parts by ranges of them; a
  // number a family shares lists its patients in the order the numbers were stored.
  const qint64 ann = clinic.patient("Smith", "Ann", 1, {{"pro_id", 3}});
  const qint64 bob = clinic.patient("Smith", "Bob", 1);
  const qint64 cy = clinic.patient("Smith", "Cy", 2);
  const std::vector<std::tuple<qint64, qint64, const char*>> stored = {
      {1, cy, "555-1234"},       {60000, ann, "911"},       {60001, bob, "555-1234"},
      {120000, ann, "555-1234"}, {180000, bob, "444-9999"}, {180001, cy, "   "}};
  for (const auto& [phone_id, patient, no] : stored)
    clinic.insert("pat_phones",
                  {{"phone_id", phone_id}, {"patient_id", patient}, {"phone_no", no}});
  ASSERT_EQ(phones.get_find_phones("cPhones"), 5);
  const auto t = session.table("cPhones");
  EXPECT_EQ(column(*t, "phone"),
            QStringList({"            911    (AB)", "       444-9999", "       555-1234",
                         "       555-1234", "       555-1234    (AB)"}));
  EXPECT_EQ(column(*t, "patient_id"),
            QStringList({QString::number(ann), QString::number(bob), QString::number(cy),
                         QString::number(bob), QString::number(ann)}));
}

TEST_F(PatientLists, EmptyListsKeepTheirColumns) {
  EXPECT_EQ(patients.get_find_patient("cPatients"), 0);
  EXPECT_EQ(phones.get_find_phones("cPhones"), 0);
  // The tables must exist with their columns even without rows, because the search looks columns
  // up by name before it reads any row.
  EXPECT_TRUE(session.table("cPatients")->has_column("lastfirst"));
  EXPECT_TRUE(session.table("cPhones")->has_column("phone_no"));
}

// The presented number must be the beginning of the stored, blank-padded card. "01ABC" fits two
// cards and gives the lower patient number, while one further character settles it.
TEST_F(PatientLists, CardLookupComparesOverThePresentedNumber) {
  const qint64 first = clinic.patient("A", "A", 1, {{"card_number", "01ABCDEF"}});
  const qint64 second = clinic.patient("B", "B", 1, {{"card_number", "01ABCXYZ"}});
  const qint64 padded = clinic.patient("C", "C", 1, {{"card_number", "0177    "}});
  const qint64 quote = clinic.patient("D", "D", 1, {{"card_number", "O'1;--"}});
  const qint64 short_card = clinic.patient("E", "E", 1, {{"card_number", "99"}});
  clinic.patient("F", "F", 1);  // no card

  struct Case {
    QString given;
    qint64 expected;
  };
  const std::vector<Case> cases = {
      {"01ABCDEF", first},
      {"01ABC", first},  // the beginning of two cards: the first patient wins
      {"01ABCX", second},
      {"0177", padded},   // stored trailing blanks are no part of the card
      {"0177 ", padded},  // the field is padded, so a blank matches its padding
      {"O'1;--", quote},  // a bound value, never part of the statement
      {"99", short_card},
      {"991", 0},       // a shorter stored card is not the beginning of a longer one
      {"01abcdef", 0},  // case counts
      {"NOPE", 0},
  };
  // An expected 0 stands for no match, which is also what the lookup returns then.
  for (const Case& c : cases)
    EXPECT_EQ(patients.get_id_by_card(c.given), c.expected) << c.given.toStdString();
  // An empty number matches every patient; callers never pass one.
  EXPECT_EQ(patients.get_id_by_card(""), first);
  // Misses are ordinary results and must not raise the error flag. The lookup must also leave no
  // work table behind in the session.
  EXPECT_FALSE(patients.lError);
  EXPECT_TRUE(session.names().isEmpty()) << session.names().join(",").toStdString();
}

}  // namespace
}  // namespace orx
