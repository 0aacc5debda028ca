// The find screen's incremental search against the rule it keeps: the first record in the shown
// order, under the filter, that the mode's test takes; the previous record when none does.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "classes/business/obpat_phones.h"
#include "classes/business/obpatients.h"
#include "classes/business/provider_array.h"
#include "core/text.h"
#include "core/value.h"
#include "prog/find_patient_search.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

// The mode's test, written out from the rule with no index in sight.
std::function<bool(const WorkTable&, int)> rule(SearchMode mode, const WorkTable& table,
                                                const QString& typed) {
  // The typed text is trimmed once for all modes. Capitals serve the modes whose fields the list
  // holds in capitals, while the e-mail mode starts from the text as typed.
  const QString text = alltrim(typed), up = upper(text);
  const qsizetype comma = up.indexOf(',');
  // Nothing typed takes any row, so the first visible record is the answer.
  if (text.isEmpty()) return [](const WorkTable&, int) { return true; };
  // The returned test keeps its own copies of the column number and the prefix, because it is
  // called after this function has returned.
  auto begins = [&table](const char* field, QString prefix) {
    const int c = table.column(field);
    return [c, prefix](const WorkTable& t, int r) {
      return begins_with(to_text(t.value(r, c)), prefix);
    };
  };
  switch (mode) {
    case SearchMode::Last:
    case SearchMode::First: {
      const char* major = mode == SearchMode::Last ? "last_name" : "first_name";
      const char* minor = mode == SearchMode::Last ? "first_name" : "last_name";
      if (comma < 0) return begins(major, up);
      // "smith ,a" splits into "SMITH " and "A": the left part keeps its inner blank and only the
      // right part is trimmed. The split is at the first comma, so "smith,,a" looks for a first
      // name beginning with ",A".
      auto a = begins(major, up.left(comma)), b = begins(minor, alltrim(up.mid(comma + 1)));
      return [a, b](const WorkTable& t, int r) { return a(t, r) && b(t, r); };
    }
    case SearchMode::Phone:
      return begins("phone_no", up);
    case SearchMode::Misc:
      return begins("sin", up);
    case SearchMode::Email:
      // Only the typed text is put in lower case, not the field, so an address stored with
      // capitals may not be found.
      return begins("email", lower(text));
    case SearchMode::Patient: {
      // Counts the leading digits 0 to 9. isDigit() also accepts digits of other scripts, which
      // the limit of 128 keeps out. "7 kg" gives one digit and so patient 7.
      qsizetype n = 0;
      while (n < text.size() && text[n].isDigit() && text[n].unicode() < 128) ++n;
      // No leading digit means 0, and toLongLong() also returns 0 for a number too long for 64
      // bits. No patient has the number 0, so both find nothing.
      const qint64 wanted = n == 0 ? 0 : text.left(n).toLongLong();
      const int c = table.column("patient_id");
      return [c, wanted](const WorkTable& t, int r) { return to_int(t.value(r, c)) == wanted; };
    }
  }
  // Reached only by a mode without a case above. Calling the empty function would throw.
  return nullptr;
}

// Walks the visible rows in their order and returns the first one the rule takes, or -1. It does
// not move the table's current record, so it can run before the real search.
int reference_row(SearchMode mode, const WorkTable& t, const QString& typed) {
  const auto takes = rule(mode, t, typed);
  for (int r : t.visible_rows())
    if (takes(t, r)) return r;
  return -1;
}

class FindSearch : public ::testing::Test {
 protected:
  // Run this once the clinic is filled and before open(), which needs the search object made here.
  void load() {
    patients.get_find_patient("cPatients");
    phones.get_find_phones("cPhones");
    search =
        std::make_unique<FindPatientSearch>(session.table("cPatients"), session.table("cPhones"));
  }
  // The mode comes first, because the filter depends on it. Going to the top then puts the current
  // record on a visible row, from which a failed search must not move.
  void open(SearchMode mode, const QString& order = {}) {
    search->set_mode(mode, order);
    search->build_filter();
    search->searched().go_top();
  }
  void agree_on_random_clinic(const QString& sin_alphabet);
  int current() const { return search->searched().recno(); }
  qint64 current_id() const { return to_int(search->searched().field("patient_id")); }

  // Members are built in this order, and the two business objects are given the database, the
  // session and the providers above them. Moving them up would hand them objects not yet built.
  test::TestClinic clinic;
  DataSession session{TextEquality::BeginsWith};
  ProviderArray providers;
  obpatients patients{clinic.db(), session, providers};
  obpat_phones phones{clinic.db(), session, providers};
  std::unique_ptr<FindPatientSearch> search;
};

// Fills the clinic at random and checks every mode, order and include setting against the rule.
void FindSearch::agree_on_random_clinic(const QString& sin_alphabet) {
  // Small alphabets so that prefixes collide, with blanks, commas, case and non-Latin letters.
  QRandomGenerator rng(20151001);
  // Lengths run from 0 to max_len, as bounded() excludes its upper end. The fixed seed makes each
  // run produce the same words, so a failure can be repeated.
  auto word = [&](const QString& alphabet, int max_len) {
    QString s;
    const int n = int(rng.bounded(max_len + 1));
    for (int i = 0; i < n; ++i) s += alphabet[int(rng.bounded(int(alphabet.size())))];
    return s;
  };
  // Patients get provider 0, 1 or 2, but only 1 is filled in. The lists thus hold names with a
  // provider's initials and names without.
  providers.dimension(2);
  providers.set(1, ProviderArray::kProId, 1);
  providers.set(1, ProviderArray::kProInitial, "AB");
  Transaction fill(clinic.db());
  for (int i = 0; i < 400; ++i) {
    const qint64 id = clinic.patient(word("ABab ÉéСс", 4), word("ABCab ", 3), int(rng.bounded(8)),
                                     {{"sin", word(sin_alphabet, 3)},
                                      {"email", word("abAB.@", 4)},
                                      {"card_number", word("01AB", 4)},
                                      {"pro_id", int(rng.bounded(3))}});
    for (int p = int(rng.bounded(3)); p > 0; --p)
      clinic.insert("pat_phones", {{"patient_id", id}, {"phone_no", word(" 12-3", 6)}});
  }
  fill.commit();
  load();
  // The comma and x occur in no stored word, so names in two parts and searches that find nothing
  // come up as well.
  const QString typing = " ,ABCabÉéСс12-3.@x";
  const std::vector<std::pair<SearchMode, QString>> modes = {{SearchMode::Last, {}},
                                                             {SearchMode::First, {}},
                                                             {SearchMode::Phone, {}},
                                                             {SearchMode::Misc, {}},
                                                             {SearchMode::Misc, "sin"},
                                                             {SearchMode::Patient, {}},
                                                             {SearchMode::Patient, "patient_id"},
                                                             {SearchMode::Email, {}}};
  // Each bit of groups is one include setting. 5 is binary 0101: actives and leads are in,
  // inactives and addresses are out.
  for (int groups = 0; groups < 16; ++groups) {
    search->include_actives = groups & 1;
    search->include_inactives = groups & 2;
    search->include_leads = groups & 4;
    search->include_addresses = groups & 8;
    for (const auto& [mode, order] : modes) {
      open(mode, order);
      for (int k = 0; k < 60; ++k) {
        // Random words seldom make a patient number, so every seventh text is a number from 0 to
        // 419. That goes past the 400 patients, so some numbers exist and some do not.
        const QString typed = k % 7 == 0 ? QString::number(rng.bounded(420)) : word(typing, 5);
        // Taken before the search, which moves the current record. The searches follow on from
        // each other, so a miss must keep the record of the last hit, not just the top one.
        const int before = current();
        const int expected = reference_row(mode, search->searched(), typed);
        const bool found = search->search(typed);
        EXPECT_EQ(found, expected >= 0);
        EXPECT_EQ(current(), expected >= 0 ? expected : before)
            << search_mode_name(mode).toStdString() << " " << order.toStdString() << " groups "
            << groups << " typed '" << typed.toStdString() << "'";
      }
    }
  }
}

TEST_F(FindSearch, EveryModeAgreesWithTheRule) { agree_on_random_clinic("12A "); }
// Lower-case miscellaneous numbers are out of the misc order's key ranges: the search walks.
TEST_F(FindSearch, EveryModeAgreesWithTheRuleWithLowerCaseMiscNumbers) {
  // The list holds sin in capitals but begins the misc text as stored. "a1" is therefore taken as
  // "A1" while it sorts among the small letters, where a range of capital keys would miss it.
  agree_on_random_clinic("12aA ");
}

TEST_F(FindSearch, NamePartsAroundTheComma) {
  const qint64 smith_ann = clinic.patient("Smith", "Ann");
  const qint64 smithers_al = clinic.patient("Smithers", "Al");
  const qint64 smith_jones = clinic.patient("Smith Jones", "Bo");
  // The fourth patient, whose number is not kept. The cases call it smith_ann + 3, which relies on
  // numbers being given out one by one.
  clinic.patient("Adams", "Ann");
  load();
  open(SearchMode::Last);
  struct Case {
    QString typed;
    qint64 expected;  // 0: nothing found
  };
  // "SMITH, AL" passes over Smith, whose first name is Ann, and takes Smithers. With a blank
  // before the comma Smithers no longer fits, so "smith ,al" finds nothing.
  const std::vector<Case> cases = {
      {"smi", smith_jones},  // "SMITH JONES, BO" sorts before "SMITH, ANN"
      {"smith,a", smith_ann},
      {"SMITH, AL", smithers_al},
      {"smith ,", smith_jones},  // a blank before the comma belongs to the last name
      {"smith ,a", smith_ann},   // ... which the padded field "SMITH" carries too
      {"smith ,b", smith_jones},
      {"smith ,al", 0},
      {"  smith,  ann  ", smith_ann},
      {",al", smithers_al},
      {",", smith_ann + 3},  // every last name: Adams first
      {"smith,,a", 0},
      {"zz", 0},
  };
  for (const Case& c : cases) {
    // Each case starts from Adams at the top, so finding one of the Smiths has to move the record.
    search->searched().go_top();
    const qint64 before = current_id();
    EXPECT_EQ(search->search(c.typed), c.expected != 0) << c.typed.toStdString();
    EXPECT_EQ(current_id(), c.expected ? c.expected : before) << c.typed.toStdString();
  }
  // In this mode the part before the comma is the first name. "ann,s" must pass over Ann Adams,
  // whose last name does not fit.
  open(SearchMode::First);
  EXPECT_TRUE(search->search("al, smi"));
  EXPECT_EQ(current_id(), smithers_al);
  EXPECT_TRUE(search->search("ann,s"));
  EXPECT_EQ(current_id(), smith_ann);
}

TEST_F(FindSearch, PatientNumberPhoneAndEmailRules) {
  QVector<qint64> ids;
  // Twelve patients, so that 10, 11 and 12 exist and a search by prefix for "1" would have
  // something wrong to find.
  for (int i = 0; i < 12; ++i)
    ids << clinic.patient(QString("P%1").arg(i), "X", 1, {{"email", i == 0 ? "Ann@Mail.com" : ""}});
  clinic.insert("pat_phones", {{"patient_id", ids[2]}, {"phone_no", "5551234"}});
  clinic.insert("pat_phones", {{"patient_id", ids[3]}, {"phone_no", "555-12"}});
  load();
  // The checks below use plain numbers such as 1, 7 and 12, which hold only if numbering starts at
  // 1.
  ASSERT_EQ(ids[0], 1);

  open(SearchMode::Patient);
  EXPECT_TRUE(search->search("1"));
  EXPECT_EQ(current_id(), 1);  // not 10, 11 or 12
  EXPECT_TRUE(search->search("12"));
  EXPECT_EQ(current_id(), 12);
  // All four come down to the number 0, by having no leading digit, being zero or being too long.
  // Each must leave patient 12 current.
  for (const char* kept : {"abc", "0", "-1", "99999999999999999999999"}) {
    EXPECT_FALSE(search->search(kept)) << kept;
    EXPECT_EQ(current_id(), 12) << kept;
  }
  EXPECT_TRUE(search->search("7 kg"));
  EXPECT_EQ(current_id(), 7);

  open(SearchMode::Phone);
  EXPECT_TRUE(search->search("555"));
  EXPECT_EQ(current_id(), ids[3]);  // the shorter number comes first
  EXPECT_TRUE(search->search("5551"));
  EXPECT_EQ(current_id(), ids[2]);

  open(SearchMode::Email);
  EXPECT_EQ(search->searched().visible_count(), 1);  // only patients with an address
  EXPECT_FALSE(search->search("Ann"));               // typed text goes to lower case
  // The failed search has kept the one visible record current, so this changes that patient's
  // address. With small letters stored, "ANN@" is lowered to "ann@" and found.
  search->cPatients()->replace("email", "ann@mail.com");
  EXPECT_TRUE(search->search("ANN@"));
}

// Four patients with the same last name, one for each group. Their first names A to D fix the
// order in which ids() returns them.
TEST_F(FindSearch, GroupsAndAddressModeFilterTheNameModesOnly) {
  const qint64 active = clinic.patient("Alpha", "A", 1);
  const qint64 inactive = clinic.patient("Alpha", "B", 7);
  const qint64 lead = clinic.patient("Alpha", "C", 3);
  const qint64 address = clinic.patient("Alpha", "D", 4);
  load();
  auto ids = [&] {
    QList<qint64> out;
    for (int r : search->cPatients()->visible_rows())
      out << to_int(search->cPatients()->value(r, "patient_id"));
    return out;
  };
  open(SearchMode::Last);
  EXPECT_EQ(ids(), QList<qint64>({active}));
  // Changing a setting is followed by build_filter(), which works it into the rows shown.
  search->include_actives = false;
  search->build_filter();
  EXPECT_TRUE(ids().isEmpty());
  search->include_inactives = search->include_leads = true;
  search->build_filter();
  EXPECT_EQ(ids(), QList<qint64>({inactive, lead}));
  // Outside the name modes the settings do not count: all four are listed, though actives and
  // addresses are switched off.
  open(SearchMode::Misc);
  EXPECT_EQ(ids().size(), 4);
  // Address mode shows the address group alone, even though inactives and leads are still switched
  // on from above.
  search->is_address = true;
  open(SearchMode::First);
  EXPECT_EQ(ids(), QList<qint64>({address}));
}

}  // namespace
}  // namespace orx
