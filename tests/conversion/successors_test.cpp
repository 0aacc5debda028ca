// Codes that stopped being billable: a category's billable codes below it, a deleted code's
// replacements followed through the Conversion Table, the preparation adding them, the match list
// showing them after the code they replace, and the audit of plans that still use such codes.
#include <gtest/gtest.h>

#include "classes/business/code_successors.h"
#include "classes/business/obgem.h"
#include "classes/conversion/code_audit.h"
#include "classes/conversion/preparation.h"
#include "core/datasession.h"
#include "core/value.h"
#include "test_clinic.h"

namespace orx::test {
namespace {

// Passed in as the date wherever one is needed, so no result hangs on the clock.
const QDate kToday(2027, 1, 2);

// A code set of today: M545 and R51 became categories; M4806 was deleted for M48061/M48062;
// Q0001 was replaced by Q0002, itself replaced later by the category Q003; G5601 and G5602
// were merged into G5609; codes H3520-H3523 were replaced by H359.
class Successors : public ::testing::Test {
 protected:
  void SetUp() override {
    // Valid 0 marks a category. The deleted codes M4806, Q0001, Q0002, G5601 and G5602 have no row
    // here at all, which is what tells a replaced code from a category, which is still listed.
    for (auto [code, valid] : {std::pair{"M545", 0},
                               {"M5450", 1},
                               {"M5451", 1},
                               {"M5459", 1},
                               {"M542", 1},
                               {"R51", 0},
                               {"R510", 1},
                               {"R519", 1},
                               {"M48061", 1},
                               {"M48062", 1},
                               {"Q003", 0},
                               {"Q0031", 1},
                               {"Q0032", 1},
                               {"G5609", 1},
                               {"H359", 1}})
      clinic.icd10(code, QString("desc of %1").arg(code), valid);
    // Each row reads new code, fiscal year, old code and the end of a range, empty where a single
    // code was replaced. The range H3520 to H3523 covers H3521, and also H35231 because it begins
    // with the last code, but not H3524.
    for (auto [code, year, from, to] : {std::tuple{"M48061", 2018, "M4806", ""},
                                        {"M48062", 2018, "M4806", ""},
                                        {"Q0002", 2019, "Q0001", ""},
                                        {"Q003", 2023, "Q0002", ""},
                                        {"G5609", 2021, "G5601", ""},
                                        {"G5609", 2021, "G5602", ""},
                                        {"H359", 2020, "H3520", "H3523"}})
      clinic.insert(
          "icd10_conversion",
          {{"diag_code", code}, {"fiscal_year", year}, {"prev_code", from}, {"prev_to", to}});
  }
  // Asks for the successors afresh on each call, so a test may change the tables between two
  // calls. If loading fails, the database's error is reported and a default status returned, so no
  // empty result is read.
  CodeStatus status(const QString& code) {
    auto s = CodeSuccessors::of(clinic.db());
    EXPECT_TRUE(s) << clinic.db().last_error().toStdString();
    return s ? s->status(code) : CodeStatus{};
  }
  TestClinic clinic;
  DataSession session;
};

TEST_F(Successors, EachCodeSaysWhetherItIsCurrentAndWhatReplacesIt) {
  using K = CodeStatus::Kind;
  // Case, outer blanks and the dot do not count, so " m54.2 " answers as M542. Q0001 shows which
  // year is named: its codes come from the 2023 step, Q0002 to Q003 and down to Q0031 and Q0032,
  // yet the text keeps FY2019, the year Q0001 itself was replaced.
  const struct {
    const char* code;
    K kind;
    QStringList successors;
    const char* why;
  } cases[] = {
      {"M542", K::Current, {}, ""},
      {" m54.2 ", K::Current, {}, ""},
      {"M545", K::Category, {"M5450", "M5451", "M5459"}, "a category in the code set loaded"},
      {"M54.5", K::Category, {"M5450", "M5451", "M5459"}, "a category in the code set loaded"},
      {"R51", K::Category, {"R510", "R519"}, "a category in the code set loaded"},
      {"M4806", K::Replaced, {"M48061", "M48062"}, "deleted; replaced in FY2018 by M48061, M48062"},
      // Followed through two years, to the billable codes below the category it became.
      {"Q0001", K::Replaced, {"Q0031", "Q0032"}, "deleted; replaced in FY2019 by Q0031, Q0032"},
      {"G5601", K::Replaced, {"G5609"}, "deleted; replaced in FY2021 by G5609"},
      {"G5602", K::Replaced, {"G5609"}, "deleted; replaced in FY2021 by G5609"},
      // Within a range, and its last code's own codes below it.
      {"H3521", K::Replaced, {"H359"}, "deleted; replaced in FY2020 by H359"},
      {"H35231", K::Replaced, {"H359"}, "deleted; replaced in FY2020 by H359"},
      {"H3524", K::Unlisted, {}, "not in the code set loaded"},
      {"Z9999", K::Unlisted, {}, "not in the code set loaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const CodeStatus s = status(c.code);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.current(), c.kind == K::Current);
    EXPECT_EQ(s.successors, c.successors);
    EXPECT_EQ(s.why(), c.why);
  }
}

// With no row saying whether its code is billable, the list cannot show that a code has stopped
// being so. Each code asked for then counts as current, even Z9999, which is not listed, and
// M4806, which the conversion rows still replace. An empty list is treated the same way.
TEST_F(Successors, AListThatNeverSaysWhatIsBillableMarksNothing) {
  // NULL, not 0: a 0 would state that the code is a category.
  clinic.db().exec("UPDATE icd10_import SET valid = NULL");
  EXPECT_TRUE(status("Z9999").current());
  EXPECT_TRUE(status("M4806").current());
  clinic.db().exec("DELETE FROM icd10_import");
  EXPECT_TRUE(status("M545").current());
}

// The plan's three ICD-9 codes lead through the GEM to M545, M4806 and M542. M545 brings its three
// billable codes, M4806 its two replacements and M542, being current, nothing more: 3 targets and
// 5 successors make the 8 codes expected.
TEST_F(Successors, ThePreparationAddsTheSuccessorsOfTheCodesItAdds) {
  clinic.gem("7242", "M545");
  clinic.gem("72402", "M4806");
  clinic.gem("7231", "M542");
  const qint64 plan = clinic.plan(clinic.patient("Smith", "Ann"));
  for (auto code : {"7242", "72402", "7231"}) clinic.diagnosis(plan, clinic.diag(code, code));
  const PreparationResult r = prepare_conversion(clinic.db(), session, kToday);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  QStringList added;
  auto t =
      clinic.db().select("SELECT diag_code FROM diagnostics WHERE icd10 = TRUE ORDER BY diag_code",
                         {}, "c", "diagnostics");
  // If the select fails, t is null and the list stays empty, so the comparison below fails instead
  // of the test crashing.
  for (int i = 0; t && i < t->physical_count(); ++i) added << to_text(t->value(i, 0)).trimmed();
  // The GEM's own targets stay, not current or not.
  EXPECT_EQ(added,
            (QStringList{"M4806", "M48061", "M48062", "M542", "M545", "M5450", "M5451", "M5459"}));
  EXPECT_EQ(r.codes_added, added.size());
  EXPECT_EQ(clinic.count("diagnostics", "diag_code = 'M5451' AND diag_desc = 'desc of M5451'"), 1);
}

// R51 comes in by containment, since V7242 contains 7242. The 8 rows are M545 with three
// successors, M542 alone and R51 with two. A successor takes over the same_code of the row it
// follows: M5450 has 1 like M545, R510 has 0 like R51.
TEST_F(Successors, TheMatchesOfACodeThatIsNotCurrentAreFollowedByItsSuccessors) {
  clinic.gem("7242", "M545");
  clinic.gem("7242", "M542");
  clinic.gem("V7242", "R51");
  for (auto code : {"M545", "M542", "R51", "M5450", "M5451", "R510"}) clinic.diag(code, code, true);
  obgem gem(clinic.db(), session);
  ASSERT_EQ(gem.get_ranked_matches("cMatch", "7242"), 8);
  auto t = session.table("cMatch");
  QStringList rows;
  // Each line reads code, code it replaces, then current, same_code and whether new_id is set, as
  // 0 or 1, then the reason in brackets and the description. A row from the GEM replaces nothing,
  // which leaves two blanks after its code.
  for (int r : t->visible_rows())
    rows << QString("%1 %2 %3 %4 %5 [%6] %7")
                .arg(to_text(t->value(r, "new_diag")), to_text(t->value(r, "replaces")))
                .arg(to_bool(t->value(r, "current")))
                .arg(to_bool(t->value(r, "same_code")))
                .arg(to_int(t->value(r, "new_id")) != 0)
                .arg(to_text(t->value(r, "why")), to_text(t->value(r, "new_desc")));
  // M5459 and R519 are not in the diagnosis list: offered without a diagnosis, with the code
  // list's description.
  EXPECT_EQ(rows, (QStringList{"M545  0 1 1 [a category in the code set loaded] M545",
                               "M5450 M545 1 1 1 [] M5450", "M5451 M545 1 1 1 [] M5451",
                               "M5459 M545 1 1 0 [] desc of M5459", "M542  1 1 1 [] M542",
                               "R51  0 0 1 [a category in the code set loaded] R51",
                               "R510 R51 1 0 1 [] R510", "R519 R51 1 0 0 [] desc of R519"}));
}

// A diagnosis is listed when its ICD-10 code is no longer current, its end date has not passed and
// its patient is active. M542 in Ann's plan is current and so must not appear.
TEST_F(Successors, TheAuditListsPlansInEffectThatUseCodesNoLongerCurrent) {
  const qint64 m545 = clinic.diag("M545", "Low back pain", true);
  const qint64 m542 = clinic.diag("M542", "Cervicalgia", true);
  const qint64 r51 = clinic.diag("R51", "Headache", true);
  const qint64 icd9 = clinic.diag("7242", "Lumbago");  // an ICD-9 code is not audited
  const qint64 ann = clinic.patient("Adams", "Ann");
  const qint64 ann_plan = clinic.plan(ann);
  clinic.diagnosis(ann_plan, m545, QDate(2015, 10, 1));
  clinic.diagnosis(ann_plan, m542, QDate(2015, 10, 1));
  clinic.diagnosis(ann_plan, icd9, QDate(2015, 10, 1));
  const qint64 bob_plan = clinic.plan(clinic.patient("Baker", "Bob"));
  clinic.diagnosis(bob_plan, m545, QDate(2027, 3, 1));          // starts later: still in the plan
  clinic.diagnosis(bob_plan, r51, QDate(2015, 10, 1), kToday);  // ends today
  clinic.diagnosis(bob_plan, r51, QDate(2015, 10, 1), kToday.addDays(-1));  // ended
  clinic.diagnosis(clinic.plan(clinic.patient("Cole", "Cy", 2)), m545);     // inactive patient
  const CodeAuditResult a = audit_codes(clinic.db(), kToday);
  ASSERT_TRUE(a.ok) << a.error.toStdString();
  QStringList rows;
  for (const CodeAuditRow& r : a.rows)
    rows << QString("%1 %2 %3 %4 %5")
                .arg(r.lastname, r.code, r.effective.toString(Qt::ISODate), r.successors.join("/"),
                     r.why);
  EXPECT_EQ(rows, (QStringList{
                      "Adams M545 2015-10-01 M5450/M5451/M5459 a category in the code set loaded",
                      "Baker M545 2027-03-01 M5450/M5451/M5459 a category in the code set loaded",
                      "Baker R51 2015-10-01 R510/R519 a category in the code set loaded"}));
  // Totals count the listed rows only: M545 stands in three plans, but the inactive patient's is
  // left out, giving 2, and the ended R51 is not counted either.
  EXPECT_EQ(a.totals, (QList<std::pair<QString, int>>{{"M545", 2}, {"R51", 1}}));
  EXPECT_EQ(a.rows[0].patient_id, ann);
  EXPECT_EQ(a.rows[0].trtplan_id, ann_plan);
}

}  // namespace
}  // namespace orx::test
