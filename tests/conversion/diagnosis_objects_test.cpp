/*
 * Runs the diagnosis, work-list, plan, gem and code-list classes against a small clinic database
 * that each test fills itself. A test inserts rows through TestClinic, builds the class from the
 * clinic's database and usually a DataSession of its own, and checks what comes back. List calls
 * take a cursor name, return the row count and leave their rows in the session under that name,
 * where s.table() fetches them. Rows must therefore be inserted before the call that should see
 * them, and a cursor fetched after the call that fills it.
 */
#include <gtest/gtest.h>

#include "classes/business/obdiagnostics.h"
#include "classes/business/obgem.h"
#include "classes/business/obicd.h"
#include "classes/business/obrempatdiag.h"
#include "classes/business/obtreatment_diag.h"
#include "classes/business/obtreatment_plans.h"
#include "core/value.h"
#include "test_clinic.h"

using namespace orx;

namespace {
// Keeps the column order, so comparing the list with an expected one also catches a moved, extra
// or missing column.
QStringList column_names(const WorkTable& t) {
  QStringList out;
  for (const Column& c : t.columns()) out << c.name;
  return out;
}
}  // namespace

TEST(obdiagnostics, GetDiagIdIsExactButIgnoresSurroundingBlanks) {
  test::TestClinic clinic;
  DataSession s;
  const qint64 padded = clinic.diag("M545   ", "Low back pain", true);
  // Gives a lookup that ignores case a wrong row to find. The lower-case search below may return
  // this row's id, but not the padded one's.
  clinic.diag("m545", "lower case twin", true);
  obdiagnostics d(clinic.db(), s);
  EXPECT_EQ(d.get_diag_id("M545"), padded);
  EXPECT_EQ(d.get_diag_id("  M545 "), padded);
  EXPECT_NE(d.get_diag_id("m545"), padded);
  // A mere prefix of M545 is no match, and 0 is the answer for a code that is not found.
  EXPECT_EQ(d.get_diag_id("M54"), 0);
  EXPECT_EQ(d.get_diag_id(""), 0);
  // Taken as a plain value this text equals no code. Joined into the SQL, its OR 1=1 would hold
  // for every row.
  EXPECT_EQ(d.get_diag_id("' OR 1=1 --"), 0);
  // The code comes back with its three trailing blanks, so a caller that compares it must trim it
  // first.
  EXPECT_EQ(d.get_diag_code(padded), "M545   ");
  EXPECT_EQ(d.get_diag_code(0), "");
  EXPECT_EQ(d.get_diag_code(999), "");
}

TEST(obdiagnostics, SelectorAndCodeLists) {
  test::TestClinic clinic;
  DataSession s;
  clinic.diag("7242", "Lumbago");
  clinic.diag(" m545 ", "Low back pain", true);
  clinic.diag("R51", "Headache", true, true);
  obdiagnostics d(clinic.db(), s);
  // Both lists hold one of the three rows. The code list shows it to be 7242, the one inserted
  // without flags.
  EXPECT_EQ(d.get_diagnosis_selector("cSel"), 1);
  auto sel = s.table("cSel");
  EXPECT_EQ(column_names(*sel),
            (QStringList{"diag_id", "diag_code", "diag_desc", "icd10", "inactive", "is_selected"}));
  // SQLite has no boolean storage type, so the computed is_selected column must be given its
  // Logical type explicitly. It starts out false.
  EXPECT_EQ(sel->columns()[5].type, FieldType::Logical);
  EXPECT_FALSE(sel->field("is_selected").toBool());
  EXPECT_EQ(d.get_codes("cCodes"), 1);
  EXPECT_EQ(s.table("cCodes")->field("diag_code").toString(), "7242");
}

TEST(obrempatdiag, PatientIsConvertedOnlyWhenAllRowsAre) {
  test::TestClinic clinic;
  DataSession s;
  // Patient 5 gets two converted rows and one open row. The patient's flag must hold for all
  // three, so "any row converted" would wrongly give true here.
  for (bool done : {true, true, false})
    clinic.insert(
        "remainingpatdiag",
        {{"patient_id", 5}, {"lastname", "Ng"}, {"converted", done}, {"org_diag", " 7242 "}});
  clinic.insert("remainingpatdiag", {{"patient_id", 6}, {"converted", true}, {"org_diag", "8470"}});
  obrempatdiag rem(clinic.db(), s);
  ASSERT_EQ(rem.get_rem_pat("cP"), 2);
  auto p = s.table("cP");
  // Makes patient 5 the current row for the field() reads below, so the test relies on no row
  // order.
  ASSERT_TRUE(
      p->locate([](const WorkTable& t, int r) { return t.value(r, "patient_id").toInt() == 5; }));
  EXPECT_FALSE(p->field("converted").toBool());
  EXPECT_EQ(p->field("lastname").toString(), "Ng");
  clinic.db().exec("UPDATE remainingpatdiag SET converted = TRUE");
  rem.get_rem_pat("cP");
  // All rows are converted now, so whichever patient is current must read true. The table is
  // fetched again because p was taken before this call.
  EXPECT_TRUE(s.table("cP")->field("converted").toBool());
  EXPECT_EQ(rem.get_unique_codes("cU"), 2);
  EXPECT_EQ(rem.get_pat_diag("cD", 5), 3);
  // A patient without rows still yields a cursor with the full set of columns, so an empty list
  // can be loaded and appended to.
  EXPECT_EQ(rem.get_pat_diag("cE", 0), 0);
  EXPECT_EQ(s.table("cE")->column_count(), s.table("cD")->column_count());
  EXPECT_TRUE(s.table("cE")->has_column("newtrtdiag"));
}

TEST(obtreatment_plans, RemDiagTakesActivePatientsDiagnosesInEffect) {
  test::TestClinic clinic;
  DataSession s;
  // The day is passed to the queries, which keeps the results independent of the clock.
  const QDate today(2026, 3, 10);
  const qint64 lumbago = clinic.diag(" 7242  ", "Lumbago"),
               neck = clinic.diag("8470", "Sprain of neck");
  const qint64 active = clinic.plan(clinic.patient("Adams", "Ann"));
  const qint64 inactive = clinic.plan(clinic.patient("Baker", "Bob", 2));
  clinic.diagnosis(active, lumbago);                      // open at both ends
  clinic.diagnosis(active, neck, today, today);           // exactly today
  clinic.diagnosis(active, neck, today.addDays(1));       // starts later
  clinic.diagnosis(active, neck, {}, today.addDays(-1));  // ended
  clinic.diagnosis(active, 999);                          // diagnosis missing
  clinic.diagnosis(inactive, lumbago);
  // Forms older programs store in a file; a server's date column holds only dates.
  clinic.db().exec(
      clinic.db().is_server()
          ? "INSERT INTO treatment_diag (trtplan_id, diag_id, effective_date, ended_date, "
            "disp_order) VALUES (?, ?, NULL, '2026-03-10', 1)"
          : "INSERT INTO treatment_diag (trtplan_id, diag_id, effective_date, ended_date, "
            "disp_order) VALUES (?, ?, '', '2026-03-10 00:00:00', 1)",
      {active, lumbago});
  obtreatment_plans plans(clinic.db(), s);
  // Of seven rows three remain: the open one, the one for today alone, since both end dates are
  // inclusive, and the one inserted by SQL. The later, the ended, the one with diagnosis 999 and
  // Baker's drop out.
  ASSERT_EQ(plans.get_rem_diag("cR", today), 3);
  auto r = s.table("cR");
  EXPECT_EQ(column_names(*r), (QStringList{"org_code", "diag_desc", "diag_id", "trtdiag_id",
                                           "firstname", "lastname", "patient_id", "trtplan_id"}));
  EXPECT_EQ(r->field("org_code").toString(), "7242");  // ordered by description: Lumbago first
  EXPECT_EQ(r->field("firstname").toString(), "Ann");
  // Ann's three rows in effect hold two different diagnoses, 7242 and 8470. Unlike org_code, exp_1
  // loses only the trailing blanks of the stored " 7242  ".
  EXPECT_EQ(plans.get_pat_diag("cPD", 1, today), 2);
  EXPECT_EQ(s.table("cPD")->field("exp_1").toString(), " 7242");
}

TEST(obgem, MatchingCodesContainmentBothWaysJoinedToDiagnoses) {
  test::TestClinic clinic;
  DataSession s;
  clinic.gem("7242", "M545");
  clinic.gem("72210", "M5126");
  clinic.gem("72210", "M5127");
  clinic.gem("724", "M549");
  clinic.gem("8470", "S134XXA");
  clinic.diag("M545", "Low back pain", true);
  clinic.diag("M5126  ", "Disc lumbar", true);
  clinic.diag("M5127", "Disc lumbosacral", true);
  clinic.diag("M549", "Dorsalgia", true);
  obgem gem(clinic.db(), s);
  struct Case {
    const char* code;
    int rows;
  };
  // 7242 equals one gem code and contains another, 724, which gives 2 rows. 722 and 2210 both lie
  // within the two 72210 rows. 8470 has a gem row, but its target S134XXA is not yet a diagnosis.
  // An empty code must not count as contained in everything, and % is no wildcard.
  for (const Case& c : {Case{"7242", 2}, Case{" 7242 ", 2}, Case{"722", 2}, Case{"2210", 2},
                        Case{"8470", 0}, Case{"", 0}, Case{"9999", 0}, Case{"'%", 0}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(gem.get_matching_codes("cMatch", c.code), c.rows);
    // Holds for the cases with no match too: the cursor is made even when it stays empty.
    EXPECT_EQ(s.table("cMatch")->column_count(), 3);
  }
  gem.get_matching_codes("cMatch", "72210");
  auto m = s.table("cMatch");
  EXPECT_EQ(m->field("new_diag").toString(), "M5126");
  EXPECT_EQ(m->field("new_desc").toString(), "Disc lumbar");
  // A diagnosis added later is found at once.
  clinic.diag("S134XXA", "Sprain", true);
  EXPECT_EQ(gem.get_matching_codes("cMatch", "8470"), 1);
}

TEST(obicd, DescriptionFallsBackToShorterCodesDownToThree) {
  test::TestClinic clinic;
  DataSession s;
  clinic.icd10("M5414 ", "Radiculopathy, thoracic region");
  clinic.icd10("M54", "Dorsalgia");
  clinic.icd10("S13", "Sprains at neck level");
  // Too short to be a fallback: ABC must not reach it, though a search for AB itself finds it.
  clinic.icd10("AB", "two letters");
  obicd icd(clinic.db(), s);
  struct Case {
    const char* code;
    const char* desc;
  };
  // Characters are dropped from the right until a listed code is met: M5414XZ, M5414X, then M5414.
  // S134XXA goes down to S13. A miss at three characters ends the search, and case counts
  // throughout.
  for (const Case& c :
       {Case{"M5414", "Radiculopathy, thoracic region"},
        Case{" M5414XZ ", "Radiculopathy, thoracic region"}, Case{"M549", "Dorsalgia"},
        Case{"S134XXA", "Sprains at neck level"}, Case{"Z999", "Description not available"},
        Case{"ABC", "Description not available"}, Case{"AB", "two letters"},
        Case{"", "Description not available"}, Case{"m5414", "Description not available"}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(icd.get_desc(c.code), c.desc);
  }
  EXPECT_EQ(icd.get_codes("cIcd"), 4);
}

TEST(obicd, OnlyACodeFlaggedZeroIsACategoryHeader) {
  test::TestClinic clinic;
  DataSession s;
  clinic.icd10("M54", "Dorsalgia", 0);
  clinic.icd10("M545 ", "Low back pain", 1);
  clinic.icd10("S13", "Sprains at neck level");  // a codes file carries no flag
  obicd icd(clinic.db(), s);
  struct Case {
    const char* code;
    bool billable;
  };
  // Only a listed code with flag 0 is refused. A code without a flag, an unlisted one and an empty
  // one count as billable.
  for (const Case& c : {Case{"M54", false}, Case{" M54 ", false}, Case{"M545", true},
                        Case{"S13", true}, Case{"Z999", true}, Case{"", true}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(icd.is_billable(c.code), c.billable);
  }
  // The list form answers in the order of its input, one value per code, and ignores padding as
  // well.
  EXPECT_EQ(icd.is_billable(QStringList{"S13", "M54 ", "M545"}), QList<bool>({true, false, true}));
}

// Ending an old diagnosis writes its end date alone: a field another workstation changed since
// the row was loaded keeps that change, and the log names the plan's patient for every row.
TEST(obtreatment_diag, SaveWritesOnlyWhatChangedAndLogsThePlansPatient) {
  test::TestClinic clinic;
  DataSession s;
  const qint64 patient = clinic.patient("Adams", "Ann");
  const qint64 plan = clinic.plan(patient);
  const qint64 row = clinic.diagnosis(plan, clinic.diag("7242", "Lumbago"), {}, {}, 2);
  obtreatment_diag diag(clinic.db(), s);
  ASSERT_TRUE(diag.Load(row));
  // A second connection plays the other workstation. It writes after Load, so diag still holds the
  // old disp_order of 2 when it saves.
  Database other;
  ASSERT_TRUE(other.open_like(clinic.db())) << other.last_error().toStdString();
  ASSERT_EQ(other.exec("UPDATE treatment_diag SET disp_order = 7 WHERE trtdiag_id = ?", {row}), 1);
  diag.oData.set("ended_date", QDate(2015, 9, 30));
  ASSERT_TRUE(diag.Save()) << diag.cErrorMsg.toStdString();
  // Had Save written every column, the loaded 2 would have replaced this 7.
  EXPECT_EQ(clinic.db()
                .scalar("SELECT disp_order FROM treatment_diag WHERE trtdiag_id = ?", {row})
                .toDouble(),
            7);
  EXPECT_EQ(to_date(clinic.db().scalar("SELECT ended_date FROM treatment_diag WHERE trtdiag_id = ?",
                                       {row})),
            QDate(2015, 9, 30));
  // Starts a new record, so the next Save adds a row instead of updating the loaded one.
  diag.GetBlankRecord();
  diag.oData.set("trtplan_id", plan);
  diag.oData.set("diag_id", 1);
  ASSERT_TRUE(diag.Save()) << diag.cErrorMsg.toStdString();
  EXPECT_EQ(clinic.count("userlog", "patient_id = ?", {patient}), clinic.count("userlog", "1 = 1"));
  // Without this, the equality above would also hold for an empty log.
  EXPECT_GE(clinic.count("userlog", "1 = 1"), 2);
}
