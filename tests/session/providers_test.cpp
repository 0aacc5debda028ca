// The provider data object, the provider collection and the provider array.
#include <gtest/gtest.h>

#include <QStringList>

#include "classes/business/obproviders.h"
#include "classes/session/session.h"
#include "core/value.h"
#include "support/test_clinic.h"

namespace orx {
namespace {

// Each test gets its own clinic database and a session on it. Tests store provider rows through
// provider(), call the session's provider objects, and read the work tables those calls leave back
// by name through column().
class ProvidersTest : public ::testing::Test {
 protected:
  qint64 provider(qint64 id, const QString& name, QVariantMap more = {}) {
    // `more` is taken by value so that the id can be added to it. insert() replaces an existing
    // entry, so the id argument wins over a pro_id given in the map.
    more.insert("pro_id", id);
    return clinic.provider(name, more);
  }
  // A column of a work table, in its row order.
  QStringList column(const QString& cursor, const QString& field) {
    QStringList out;
    const auto t = s.data.table(cursor);
    // A missing table gives a one-entry marker and not an empty list. The PIN test expects empty
    // lists, and those comparisons would otherwise pass for a work table that was never made.
    if (!t) return {"<no work table>"};
    for (int r : t->visible_rows()) out << to_text(t->value(r, field));
    return out;
  }

  // clinic must be declared before s: members are built in this order and destroyed in reverse, so
  // the database is there before the session takes it and is still there when the session goes.
  test::TestClinic clinic;
  Session s{clinic.db()};
};

TEST_F(ProvidersTest, LoadProvidersKeysOrderCountersAndArrayRows) {
  // Stored as 5, 2, 1, so the ascending order checked below cannot be the order of insertion.
  provider(5, "Eve", {{"inactive", true}, {"cashnum", 3}});
  provider(2, "Bob", {{"hide_sched", true}, {"cashnum", 2}});
  provider(1, "Ann",
           {{"pro_short", "AnnS"},
            {"pro_initial", "AB"},
            {"page_colour", 255},
            {"time_interval", 10},
            {"pat_per_int", 2},
            {"pat_ext_int", 1},
            {"ap_type_id", 7},
            {"service_id", 4},
            {"no_limit", true}});
  // Older data keeps trailing blanks.
  clinic.db().exec(
      "UPDATE providers SET pro_name = 'Ann   ', pro_short = 'AnnS  ' WHERE pro_id = 1");
  // aDoctors is optional, and the load fills it only if it already holds a value.
  // ReloadDropsProvidersThatAreGone leaves it unset and finds it still unset after two loads.
  s.aDoctors.emplace();

  s.ocProviders.load_providers(s.oProviders, s.aProviders, s.aDoctors);

  ASSERT_EQ(s.ocProviders.count(), 3);
  // With the number right-aligned, text order and number order agree: " 2" sorts before "10",
  // while "10" would sort before an unpadded "2".
  EXPECT_EQ(s.ocProviders.key(0), "         1");
  EXPECT_EQ(s.ocProviders.key(1), "         2");
  EXPECT_EQ(s.ocProviders.key(2), "         5");
  EXPECT_EQ(s.ocProviders.nproactive, 2);   // Ann and Bob
  EXPECT_EQ(s.ocProviders.nprovisible, 1);  // Ann only: Bob is hidden

  const clsproviders* ann = s.ocProviders.item("         1");
  ASSERT_NE(ann, nullptr);
  // The data object drops the trailing blanks that the UPDATE stored. The array, checked further
  // down, does so for the name but not for the short name or the initials.
  EXPECT_EQ(ann->pro_name, "Ann");
  EXPECT_EQ(ann->pro_short, "AnnS");
  EXPECT_EQ(ann->pro_initial, "AB");
  EXPECT_EQ(ann->page_colour, 255);
  EXPECT_EQ(ann->time_interval, 10);
  EXPECT_EQ(ann->pat_per_int, 2);
  EXPECT_EQ(ann->pat_ext_int, 1);
  EXPECT_EQ(ann->ap_type_id, 7);
  EXPECT_FALSE(ann->inactive);
  EXPECT_EQ(ann->service_id, 4);
  EXPECT_TRUE(ann->no_limit);
  EXPECT_EQ(ann->cashnum, 1);  // empty cash number counts as 1
  EXPECT_EQ(s.ocProviders.find(2)->cashnum, 2);
  EXPECT_TRUE(s.ocProviders.find(5)->inactive);
  EXPECT_EQ(s.ocProviders.find(3), nullptr);
  EXPECT_EQ(s.ocProviders.item("1"), nullptr);  // keys are right-aligned in ten characters

  // Array rows are addressed by pro_id, starting at 1, so the row count is the highest id and not
  // the number of providers. Ids 1, 2 and 5 give five rows, with 3 and 4 as gaps.
  const provider_array& a = s.aProviders;
  ASSERT_EQ(a.rows(), 5);
  for (int row : {3, 4}) {
    EXPECT_FALSE(a.has_provider(row));
    for (int col = 1; col <= provider_array::kColumns; ++col) {
      // A gap row holds a real false in every cell. The type is checked too, because an invalid
      // QVariant or a zero would also give false from toBool().
      const QVariant v = a.value(row, col);
      EXPECT_TRUE(v.typeId() == QMetaType::Bool && !v.toBool()) << row << "," << col;
    }
  }
  EXPECT_EQ(to_int(a.value(1, provider_array::kProId)), 1);
  EXPECT_EQ(a.value(1, provider_array::kProName).toString(), "Ann");
  EXPECT_EQ(a.value(1, provider_array::kProInitial).toString(), "AB   ");  // as stored
  // The padding shows the width of the stored field: "AnnS" is filled up to twenty characters, as
  // "AB" is to five. Code that compares these cells has to allow for the blanks.
  EXPECT_EQ(a.value(1, provider_array::kProShort).toString(), QString("AnnS").leftJustified(20));
  EXPECT_EQ(to_int(a.value(1, provider_array::kPageColour)), 255);
  EXPECT_EQ(to_int(a.value(1, provider_array::kTimeInterval)), 10);
  EXPECT_EQ(to_int(a.value(1, provider_array::kApTypeId)), 7);
  EXPECT_TRUE(a.value(1, provider_array::kActive).toBool());
  EXPECT_EQ(to_int(a.value(1, provider_array::kCashnum)), 1);
  EXPECT_EQ(to_int(a.value(1, provider_array::kSideBySide)), 0);
  EXPECT_FALSE(a.value(1, provider_array::kHideSched).toBool());
  EXPECT_TRUE(a.value(2, provider_array::kHideSched).toBool());
  EXPECT_FALSE(a.value(5, provider_array::kActive).toBool());
  EXPECT_EQ(to_int(a.value(5, provider_array::kCashnum)), 3);

  ASSERT_TRUE(s.aDoctors.has_value());
  // Eve is inactive and left out. Bob is hidden from the schedule but still active, so he stays.
  // Positions here count from 0 and have no gaps, unlike the rows of the array.
  ASSERT_EQ(s.aDoctors->size(), 2);
  EXPECT_EQ(s.aDoctors->at(0).pro_name, "Ann");
  EXPECT_EQ(s.aDoctors->at(1).pro_id, 2);

  // The load leaves no work table behind.
  EXPECT_TRUE(s.data.names().isEmpty()) << s.data.names().join(",").toStdString();
}

TEST_F(ProvidersTest, ReloadDropsProvidersThatAreGone) {
  provider(1, "Ann");
  provider(3, "Cy");
  s.ocProviders.load_providers(s.oProviders, s.aProviders, s.aDoctors);
  ASSERT_EQ(s.ocProviders.count(), 2);
  clinic.db().exec("DELETE FROM providers WHERE pro_id = 3");
  // The second load has to replace what the first one left, not add to it. With provider 3 gone
  // the highest id is 1, so the array shrinks to a single row.
  s.ocProviders.load_providers(s.oProviders, s.aProviders, s.aDoctors);
  EXPECT_EQ(s.ocProviders.count(), 1);
  EXPECT_EQ(s.aProviders.rows(), 1);
  EXPECT_FALSE(s.aDoctors.has_value());  // not declared: never made
}

TEST_F(ProvidersTest, EmptyTableGivesEmptyCollectionAndArray) {
  // With no providers the highest number is 0. The call also leaves its work table cpro_id in the
  // session.
  EXPECT_EQ(s.oProviders.get_max_pro_id(), 0);
  ASSERT_TRUE(s.data.has("cpro_id"));
  EXPECT_EQ(s.data.table("cpro_id")->column("max_id"), 0);
  s.ocProviders.load_providers(s.oProviders, s.aProviders, s.aDoctors);
  EXPECT_EQ(s.ocProviders.count(), 0);
  EXPECT_EQ(s.aProviders.rows(), 0);
  // A cell outside the array reads as an invalid QVariant, which differs from a gap row, where the
  // cell is a valid false.
  EXPECT_FALSE(s.aProviders.value(1, 1).isValid());
  EXPECT_EQ(s.ocProviders.nproactive, 0);
  EXPECT_EQ(s.ocProviders.nprovisible, 0);
}

TEST_F(ProvidersTest, MaxProIdIsTheHighestNumber) {
  provider(4, "Dee");
  // Inactive providers count as well: Ian is inactive and his 9 is still the highest number.
  provider(9, "Ian", {{"inactive", true}});
  EXPECT_EQ(s.oProviders.get_max_pro_id(), 9);
}

TEST_F(ProvidersTest, ActiveProvidersWithAndWithoutTheNoProviderRow) {
  provider(1, "Bob");
  provider(2, "Ann");
  provider(3, "Cy", {{"inactive", true}});
  provider(4, "Ann");  // a second Ann stays: rows are combined without removing duplicates

  // The return value is the row count of the work table. The second call below reuses the name
  // cList and replaces its rows.
  EXPECT_EQ(s.oProviders.get_active_providers("cList"), 3);
  EXPECT_EQ(column("cList", "pro_name"), QStringList({"Ann", "Ann", "Bob"}));

  EXPECT_EQ(s.oProviders.get_active_providers("cList", true), 4);
  // A blank comes before the letters in plain character order, so the leading blanks suit a row
  // that has to head a list sorted by name.
  EXPECT_EQ(column("cList", "pro_name"),
            QStringList({"          No Provider", "Ann", "Ann", "Bob"}));
  EXPECT_EQ(column("cList", "pro_id").value(0), "0");
  ASSERT_NE(s.data.table("cList"), nullptr);
  // Fifty characters is much wider than the No Provider text, so the width of the column is not
  // taken from that first row.
  EXPECT_EQ(s.data.table("cList")->columns()[0].width, 50);
  EXPECT_EQ(s.data.names().size(), 1);  // no temporary table left
}

TEST_F(ProvidersTest, ActiveProvidersWhenAllAreInactiveGivesOnlyTheNoProviderRow) {
  provider(1, "Bob", {{"inactive", true}});
  EXPECT_EQ(s.oProviders.get_active_providers("cList", true), 1);
  EXPECT_EQ(column("cList", "pro_name"), QStringList({"          No Provider"}));
}

TEST_F(ProvidersTest, ProvidersByNameWithEveryField) {
  provider(1, "Cy", {{"license_no", "L-1"}});
  provider(2, "Ann");
  EXPECT_EQ(s.oProviders.get_providers("cAll"), 2);
  EXPECT_EQ(column("cAll", "pro_name"), QStringList({"Ann", "Cy"}));
  // Ann has no license number and reads back as empty text. The values follow the name order,
  // which shows that each field stays with its own row.
  EXPECT_EQ(column("cAll", "license_no"), QStringList({"", "L-1"}));
}

TEST_F(ProvidersTest, MenuOrderIsInactiveHiddenDisplayOrderName) {
  provider(1, "Zed", {{"disp_order", 1}});
  provider(2, "Amy", {{"disp_order", 1}});
  provider(3, "Bea", {{"disp_order", 0}});
  provider(4, "Cal", {{"hide_sched", true}, {"disp_order", 0}});
  provider(5, "Dan", {{"inactive", true}, {"disp_order", 0}});
  provider(6, "Eli", {{"inactive", true}, {"hide_sched", true}});
  EXPECT_EQ(s.oProviders.get_providers_menu("cMenu"), 6);
  // Bea (3) has display order 0 and leads. Amy and Zed tie on 1, so the name puts 2 before 1. Cal
  // (4) is hidden and follows them in spite of his order of 0. Inactive weighs more than hidden,
  // so Dan and Eli come last, and Eli comes after Dan because he is hidden too.
  EXPECT_EQ(column("cMenu", "pro_id"), QStringList({"3", "2", "1", "4", "5", "6"}));
  EXPECT_TRUE(s.data.table("cMenu")->has_column("page_colour"));
}

TEST_F(ProvidersTest, ProDefaultsGiveOneRowPerDefaultTypeAndZeroWithout) {
  provider(1, "Ann", {{"pro_short", "A"}});
  provider(2, "Bob", {{"pro_short", "B"}});
  provider(3, "Cy", {{"inactive", true}});
  provider(4, "Dee", {{"hide_sched", true}});
  clinic.insert("pro_ap_types", {{"pro_id", 1}, {"ap_type_id", 11}, {"is_default", true}});
  clinic.insert("pro_ap_types", {{"pro_id", 1}, {"ap_type_id", 12}, {"is_default", true}});
  clinic.insert("pro_ap_types", {{"pro_id", 1}, {"ap_type_id", 13}, {"is_default", false}});
  clinic.insert("pro_ap_types", {{"pro_id", 2}, {"ap_type_id", 14}, {"is_default", false}});
  clinic.insert("pro_ap_types", {{"pro_id", 3}, {"ap_type_id", 15}, {"is_default", true}});
  clinic.insert("pro_ap_types", {{"pro_id", 4}, {"ap_type_id", 16}, {"is_default", true}});
  EXPECT_EQ(s.oProviders.get_pro_defaults("cDef"), 3);
  // Cy is inactive and Dee is hidden, so both drop out although they have default types. Ann has
  // two defaults and gets two rows. Bob's only type is no default, and he still gets one row.
  EXPECT_EQ(column("cDef", "pro_id"), QStringList({"1", "1", "2"}));
  // In spite of its name, def_count holds the ap_type_id of the default type and not a count: 11
  // and 12 for Ann, and 0 for Bob, who has none.
  EXPECT_EQ(column("cDef", "def_count"), QStringList({"11", "12", "0"}));
  EXPECT_EQ(column("cDef", "pro_short"), QStringList({"A", "A", "B"}));
}

TEST_F(ProvidersTest, PinsTakenByOtherProviders) {
  provider(1, "Ann", {{"pin_code", "1234"}});
  provider(2, "Bob", {{"pin_code", "5678"}});
  provider(3, "Cy");                           // no PIN
  provider(4, "Dee", {{"pin_code", "12  "}});  // stored padded, as older programs leave it
  struct Case {
    // The provider whose own PIN does not count as taken. No provider here has the id 0, so 0
    // checks the PIN against all of them.
    qint64 leave_out;
    QString pin;
    // The pro_ids expected in cPins. Their number is also the expected return value.
    QStringList taken_by;
  };
  // A stored PIN is padded to the field's width and compared over the given PIN's length.
  const Case cases[] = {
      {1, "1234", {}},     // the provider's own PIN; "12" is no match
      {2, "1234", {"1"}},  // another provider's PIN
      {0, "1234", {"1"}},
      {2, "1235", {}},        // equal length, one digit off
      {2, "12", {"1", "4"}},  // over the given PIN's length
      {1, "123", {}},
      {2, "123456", {}},  // longer than the stored PIN "12", "1234"
      {2, "1234  ", {"1"}},
      {1, "12 ", {"4"}},       // blanks match the padding
      {2, "12345678901", {}},  // cut to the field's width
      {2, "9999", {}},         // a provider without a PIN takes none
      {2, "", {}},             // no PIN is never taken
      {2, "   ", {}},
      {2, "1' OR '1'='1", {}},  // a value, never query text
  };
  for (const Case& c : cases) {
    // Matching works in one direction: "12" finds both Ann's "1234" and Dee's "12", but "1234"
    // does not find Dee, whose third character is a blank. Every case reuses cPins, so a search
    // without matches has to clear the rows of the case before it.
    const int n = s.oProviders.get_pro_pins("cPins", c.leave_out, c.pin);
    EXPECT_EQ(n, c.taken_by.size()) << c.pin.toStdString();
    EXPECT_EQ(column("cPins", "pro_id"), c.taken_by) << c.pin.toStdString();
  }
  // The last case carries quotes and SQL words. The table still has its four rows afterwards.
  EXPECT_EQ(clinic.count("providers"), 4);
}

TEST_F(ProvidersTest, ComboWithNoProviderRowOrderedByHiddenAndDisplayOrder) {
  provider(1, "Amy", {{"disp_order", 1}});
  provider(2, "Bea", {{"hide_sched", true}, {"disp_order", 0}});
  provider(3, "Zed", {{"disp_order", 0}});
  provider(4, "Dan", {{"inactive", true}, {"disp_order", 2}});

  EXPECT_EQ(s.oProviders.get_providers_combo("cCombo"), 4);
  // Unlike the menu, this order ignores inactive: Dan sits between Amy and Bea by his display
  // order of 2. Hidden is compared first, so Bea comes last although her display order is 0.
  EXPECT_EQ(column("cCombo", "pro_id"), QStringList({"3", "1", "4", "2"}));

  EXPECT_EQ(s.oProviders.get_providers_combo("cCombo", true), 5);
  EXPECT_EQ(column("cCombo", "pro_name"),
            QStringList({"   <no provider>", "Zed", "Amy", "Dan", "Bea"}));
  const auto t = s.data.table("cCombo");
  ASSERT_NE(t, nullptr);
  // field() reads the current record, so the table has to stand on its first row, the added one,
  // before the values are checked.
  t->go_top();
  EXPECT_EQ(to_int(t->field("pro_id")), 0);
  EXPECT_FALSE(to_bool(t->field("inactive")));
  EXPECT_FALSE(to_bool(t->field("hide_sched")));
  EXPECT_EQ(to_number(t->field("disp_order")), 0.0);
}

// The added row depends on there being providers at all. An empty table gives no rows even with
// the flag, but the work table is still made with its columns.
TEST_F(ProvidersTest, ComboOnEmptyTableHasNoRowsEvenWithTheFlag) {
  EXPECT_EQ(s.oProviders.get_providers_combo("cCombo", true), 0);
  ASSERT_TRUE(s.data.has("cCombo"));
  EXPECT_TRUE(s.data.table("cCombo")->has_column("pro_name"));
}

TEST_F(ProvidersTest, DisciplineRowsWithTheRowOfZeros) {
  clinic.insert("sysinfo", {{"co_name", "Clinic"}});
  provider(1, "Ann", {{"disc_id", 3}});
  provider(2, "Bob", {{"disc_id", 4}});
  provider(3, "Cy", {{"disc_id", 3}});

  // Discipline 0 means no filter: three providers and the row of zeros make 4. Discipline 3 keeps
  // Ann and Cy beside that row, and 9 matches nobody, so the row of zeros stands alone.
  EXPECT_EQ(s.oProviders.get_pro_discipline("cDisc", 0), 4);
  EXPECT_EQ(column("cDisc", "pro_id"), QStringList({"0", "1", "2", "3"}));
  EXPECT_EQ(s.oProviders.get_pro_discipline("cDisc", 3), 3);
  EXPECT_EQ(column("cDisc", "pro_id"), QStringList({"0", "1", "3"}));
  EXPECT_EQ(s.oProviders.get_pro_discipline("cDisc", 9), 1);
  EXPECT_EQ(column("cDisc", "disc_id"), QStringList({"0"}));
}

// Six providers cover the reasons for being named or left out. Ann and Fay have active types and
// no default, so they are named. Bob has a default, Cy is inactive, Dee is hidden and Eve has no
// types.
class NoApptTypeTest : public ProvidersTest {
 protected:
  void SetUp() override {
    provider(1, "Ann", {{"pro_short", "AnnS"}});
    provider(2, "Bob", {{"pro_short", "BobS"}});
    provider(3, "Cy", {{"pro_short", "CyS"}, {"inactive", true}});
    provider(4, "Dee", {{"pro_short", "DeeS"}, {"hide_sched", true}});
    provider(5, "Eve", {{"pro_short", "EveS"}});  // offers no types
    provider(6, "Fay", {{"pro_short", "FayS"}});
    type(1, 11, false, true);
    type(1, 12, false, false);
    type(2, 13, true, false);  // only a default type, and it is not active
    type(3, 14, false, true);
    type(4, 15, false, true);
    type(6, 16, false, true);
  }
  // The two flags are neighbouring bools, default first and active second. Swapped arguments would
  // compile without a word.
  void type(qint64 pro, qint64 ap_type, bool is_default, bool is_active) {
    clinic.insert("pro_ap_types", {{"pro_id", pro},
                                   {"ap_type_id", ap_type},
                                   {"is_default", is_default},
                                   {"is_active", is_active}});
  }
};

TEST_F(NoApptTypeTest, ListsActiveVisibleProvidersWithTypesButNoDefault) {
  // The names are pro_short values joined by a comma and a blank, not pro_name.
  EXPECT_EQ(s.oProviders.get_no_appt_type(), "AnnS, FayS");
  EXPECT_FALSE(s.data.has("ctNames"));
}

TEST_F(NoApptTypeTest, EmptyWhenEveryProviderWithTypesHasADefault) {
  // Types 11 and 16 belong to Ann and Fay, the two providers the test above finds, so a default
  // for each leaves nobody to name.
  clinic.db().exec("UPDATE pro_ap_types SET is_default = TRUE WHERE ap_type_id IN (11, 16)");
  EXPECT_EQ(s.oProviders.get_no_appt_type(), "");
}

TEST_F(NoApptTypeTest, ReadsTheTypesBeingEditedInTheSession) {
  // A provider screen's edited rows: Ann's rows deleted, a first type for Eve, Fay unchanged.
  ASSERT_GT(s.oProviders.Query("SELECT * FROM pro_ap_types", "pro_ap_types"), 0);
  // The query above copied the stored types into a session table of the same name. While that
  // table is open, get_no_appt_type takes the providers' types from it.
  const auto edited = s.data.table("pro_ap_types");
  // The loop relies on remove_row not moving later rows to lower indexes. If it did, the second of
  // two neighbouring rows of Ann's would be skipped.
  for (int r = 0; r < edited->physical_count(); ++r)
    if (to_int(edited->value(r, "pro_id")) == 1) edited->remove_row(r);
  edited->append({{"pro_id", 5}, {"ap_type_id", 17}, {"is_default", true}});
  // Default marks count only once stored, so Eve is listed until the rows are saved.
  EXPECT_EQ(s.oProviders.get_no_appt_type(), "EveS, FayS");
  EXPECT_TRUE(s.data.has("pro_ap_types"));  // the editor's rows stay as they were
  // Six stored rows, less Ann's two, plus the new one for Eve make 5.
  EXPECT_EQ(s.data.table("pro_ap_types")->row_count(), 5);
}

}  // namespace
}  // namespace orx
