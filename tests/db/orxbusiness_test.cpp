/*
 * Runs the business objects through load, edit, save, delete and query against a clinic database
 * set up anew in each test. A record enters oData through Load or GetBlankRecord, is changed with
 * set and goes back through Save. The tests then mostly ask the tables themselves, so they judge
 * what was stored and not what the object remembers. Queries and cursors leave their rows in the
 * DataSession under the name the caller gave. For obtreatment_diag, Save and Delete also write
 * userlog rows, and the logging tests count those together with the data they describe.
 */
#include "db/orxbusiness.h"

#include <gtest/gtest.h>

#include "classes/business/obdiagnostics.h"
#include "classes/business/obrempatdiag.h"
#include "classes/business/obtreatment_diag.h"
#include "core/dates.h"
#include "test_clinic.h"

using namespace orx;

TEST(orxbusiness, AddReadsTheNewKeyBackAndLoadRoundTrips) {
  test::TestClinic clinic;
  DataSession session;
  obdiagnostics d(clinic.db(), session);
  d.GetBlankRecord();
  d.oData.set("diag_code", "M545");
  d.oData.set("diag_desc", "Low back pain");
  d.oData.set("icd10", true);
  ASSERT_TRUE(d.Save()) << d.cErrorMsg.toStdString();
  // The test never sets diag_id and a blank record holds 0 there, so a positive number shows that
  // Save put the inserted row's key back into oData.
  const qint64 key = d.oData["diag_id"].toLongLong();
  EXPECT_GT(key, 0);
  obdiagnostics again(clinic.db(), session);
  ASSERT_TRUE(again.Load(key));
  EXPECT_EQ(again.oData["diag_desc"].toString(), "Low back pain");
  EXPECT_TRUE(again.oData["icd10"].toBool());
  // The table holds one row, so key + 100 finds none. The same object is used again on purpose: it
  // still held a good record, which a failed load must not leave behind.
  EXPECT_FALSE(again.Load(key + 100));
  EXPECT_TRUE(again.lError);
  EXPECT_EQ(again.oData["diag_id"].toLongLong(), 0);  // blank after a failed load
}

// Both objects load the row before either saves, so mine still holds "Lumbago" when it is saved. A
// save of the whole record would put that text back over the other's "Low back pain"; both edits
// survive because only inactive is written.
TEST(orxbusiness, CompareUpdatesWritesOnlyChangedFields) {
  test::TestClinic clinic;
  DataSession session;
  const qint64 id = clinic.diag("7242", "Lumbago");
  obdiagnostics mine(clinic.db(), session), theirs(clinic.db(), session);
  ASSERT_TRUE(mine.Load(id));
  ASSERT_TRUE(theirs.Load(id));
  theirs.oData.set("diag_desc", "Low back pain");
  ASSERT_TRUE(theirs.Save());
  mine.oData.set("inactive", true);
  ASSERT_TRUE(mine.Save());
  EXPECT_EQ(clinic.db().scalar("SELECT diag_desc FROM diagnostics").toString(), "Low back pain");
  EXPECT_EQ(clinic.db().scalar("SELECT inactive FROM diagnostics").toInt(), 1);
}

TEST(orxbusiness, LoggedSavesWriteOneChangeRowPerField) {
  test::TestClinic clinic;
  DataSession session;
  clinic.db().log_user_id = 9;
  const qint64 id = clinic.diagnosis(clinic.plan(clinic.patient("A", "B")), 1);
  obtreatment_diag td(clinic.db(), session);
  ASSERT_TRUE(td.Load(id));
  td.oData.set("ended_date", QDate(2015, 9, 30));
  td.oData.set("disp_order", 3);
  ASSERT_TRUE(td.Save());
  // Two fields were set, so one Save gives two 'Chg' rows, both with the record's key and the user
  // number set on the database above.
  EXPECT_EQ(clinic.count("userlog", "user_action = 'Chg' AND user_id = 9 AND rec_id = ?", {id}), 2);
  ASSERT_TRUE(td.Delete(id));
  EXPECT_FALSE(td.Load(id));
  EXPECT_EQ(clinic.count("userlog", "user_action = 'Del' AND rec_id = ?", {id}), 1);
}

// A logged save is its change rows as well: when they cannot be written, nothing of it is
// stored and the save says so.
TEST(orxbusiness, ALoggedSaveWhoseChangeRowFailsStoresNothing) {
  test::TestClinic clinic;
  DataSession session;
  const qint64 plan = clinic.plan(clinic.patient("A", "B"));
  const qint64 id = clinic.diagnosis(plan, 1);
  ASSERT_TRUE(clinic.refuse_inserts("userlog", "the log is full"));
  obtreatment_diag td(clinic.db(), session);
  ASSERT_TRUE(td.Load(id));
  td.oData.set("disp_order", 3);
  EXPECT_FALSE(td.Save());
  EXPECT_TRUE(td.lError);
  // The count asks for the new value: 0 means the update was undone along with its failed change
  // row.
  EXPECT_EQ(clinic.count("treatment_diag", "trtdiag_id = ? AND disp_order = 3", {id}), 0);
  // The same rule for an insert: the added row must vanish too, which leaves the one row the
  // clinic helper made.
  td.GetBlankRecord();
  td.oData.set("trtplan_id", plan);
  td.oData.set("diag_id", 1);
  EXPECT_FALSE(td.Save());
  EXPECT_EQ(clinic.count("treatment_diag"), 1);
  EXPECT_EQ(clinic.count("userlog"), 0);
}

// A plan diagnosis has no patient field: its change rows carry the plan's patient, and its dates
// in the stored form, like the table they describe.
TEST(orxbusiness, PlanDiagnosisChangeRowsCarryThePatientAndStoredDates) {
  test::TestClinic clinic;
  DataSession session;
  clinic.patient("Other", "Patient");  // so that the patient's id is not the plan's
  const qint64 patient = clinic.patient("Smith", "Ann");
  const qint64 plan = clinic.plan(patient);
  const qint64 old_row = clinic.diagnosis(plan, 1, QDate(2014, 2, 3));
  ASSERT_NE(patient, plan);
  clinic.db().log_comp_name = QString(40, 'W');  // wider than the log's field

  obtreatment_diag td(clinic.db(), session);
  ASSERT_TRUE(td.Load(old_row));
  td.oData.set("effective_date", QDate(2014, 2, 4));
  td.oData.set("ended_date", QDate(2015, 9, 30));
  td.oData.set("entered_date", wall_time(QDate(2015, 10, 1), QTime(8, 30, 5)));
  ASSERT_TRUE(td.Save());
  td.GetBlankRecord();
  td.oData.set("trtplan_id", plan);
  td.oData.set("diag_id", 2);
  ASSERT_TRUE(td.Save());
  // The key is kept here because both the 'New' and the 'Del' row are looked up by it below.
  const qint64 added = td.oData["trtdiag_id"].toLongLong();
  ASSERT_TRUE(td.Delete(added));

  struct Row {
    const char* action;
    qint64 rec_id;
    const char* field;
    QString old_val, new_val;
  };
  // Three changed fields, one add and one delete make five rows. A date that was null is logged as
  // an empty text, and a key is padded on the left to ten characters, so 2 becomes nine blanks and
  // "2".
  const Row rows[] = {
      {"Chg", old_row, "effective_date", "2014-02-03", "2014-02-04"},
      {"Chg", old_row, "ended_date", "", "2015-09-30"},
      {"Chg", old_row, "entered_date", "", "2015-10-01 08:30:05"},
      {"New", added, "trtdiag_id", "", QString::number(added).rightJustified(10)},
      {"Del", added, "trtdiag_id", QString::number(added).rightJustified(10), ""},
  };
  // Every column is part of the condition, so a count of 1 proves the whole row. The computer name
  // of 40 letters must have been cut to 30.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.action) + " " + r.field);
    EXPECT_EQ(clinic.count(
                  "userlog",
                  "user_action = ? AND rec_id = ? AND mod_field = ? AND old_val = ? AND "
                  "new_val = ? AND patient_id = ? AND form_name = 'treatment_diag' AND "
                  "comp_name = ?",
                  {r.action, r.rec_id, r.field, r.old_val, r.new_val, patient, QString(30, 'W')}),
              1);
  }
  // The total catches surplus rows, such as a change row for a field that kept its value.
  EXPECT_EQ(clinic.count("userlog"), 5);
}

// The row goes away through plain SQL, so the object still believes in it. An update that meets no
// row is no SQL error, yet Save must report it, or the edit would be lost silently.
TEST(orxbusiness, SaveOfARowDeletedElsewhereFails) {
  test::TestClinic clinic;
  DataSession session;
  const qint64 id = clinic.diag("7242", "Lumbago");
  obdiagnostics d(clinic.db(), session);
  ASSERT_TRUE(d.Load(id));
  clinic.db().exec("DELETE FROM diagnostics");
  d.oData.set("diag_desc", "x");
  EXPECT_FALSE(d.Save());
  EXPECT_TRUE(d.lError);
}

TEST(orxbusiness, QueryWithoutFromReadsOwnTableAndLeavesColumnsWhenEmpty) {
  test::TestClinic clinic;
  DataSession session;
  clinic.diag("7242", "Lumbago");
  clinic.diag("M545", "Low back pain", true);
  obdiagnostics d(clinic.db(), session);
  EXPECT_EQ(d.Query("SELECT diag_code WHERE icd10 = TRUE", "cX"), 1);
  EXPECT_EQ(session.table("cX")->field("diag_code").toString(), "M545");
  // No row matches, but the cursor must still exist with both its columns, so that callers can use
  // it without a special case.
  EXPECT_EQ(
      d.Query("SELECT diag_id, diag_code WHERE diag_code = ? ORDER BY diag_id", "cY", {"none"}), 0);
  EXPECT_EQ(session.table("cY")->column_count(), 2);
  // A failed query returns 0 just as an empty one does; lError is what tells them apart.
  EXPECT_EQ(d.Query("SELECT nonsense FROM", "cZ"), 0);
  EXPECT_TRUE(d.lError);
  // The FROM inside the parentheses and the one in quotes do not count as the statement's own, so
  // the table is still put in before WHERE.
  EXPECT_EQ(with_own_table("SELECT a, (SELECT 1 FROM x) b WHERE 'FROM' = a", "t"),
            "SELECT a, (SELECT 1 FROM x) b  FROM \"t\" WHERE 'FROM' = a");
}

TEST(orxitemlist, SaveToCursorUpdatesKeyedRowsAndAddsNewOnes) {
  test::TestClinic clinic;
  DataSession session;
  obrempatdiag rem(clinic.db(), session);
  clinic.insert("remainingpatdiag", {{"patient_id", 1}, {"org_diag", "7242"}});
  ASSERT_EQ(rem.get_cursor("cRem"), 1);
  auto t = session.table("cRem");
  t->go_top();
  // replace writes to the current row, hence the go_top before it.
  t->replace("converted", true);
  // The appended row has no rempat_id, which marks it as one to insert, while the first row
  // carries its key and is updated.
  t->append({{"patient_id", 2}, {"org_diag", "8470"}});
  ASSERT_TRUE(rem.loadfromcursor("cRem"));
  ASSERT_TRUE(rem.savetocursor()) << rem.cErrorMsg.toStdString();
  EXPECT_EQ(clinic.count("remainingpatdiag"), 2);
  EXPECT_EQ(clinic.count("remainingpatdiag", "converted = TRUE AND org_diag = '7242'"), 1);
  // The new key must come back into the items. Without it the second savetocursor below would take
  // the row for new and insert it again.
  EXPECT_GT(rem.items()->value(1, "rempat_id").toLongLong(), 1);
  ASSERT_TRUE(rem.savetocursor());  // the second store adds nothing
  EXPECT_EQ(clinic.count("remainingpatdiag"), 2);
}
