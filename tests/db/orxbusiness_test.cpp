#include <gtest/gtest.h>

#include "classes/business/obdiagnostics.h"
#include "classes/business/obrempatdiag.h"
#include "classes/business/obtreatment_diag.h"
#include "db/orxbusiness.h"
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
  const qint64 key = d.oData["diag_id"].toLongLong();
  EXPECT_GT(key, 0);
  obdiagnostics again(clinic.db(), session);
  ASSERT_TRUE(again.Load(key));
  EXPECT_EQ(again.oData["diag_desc"].toString(), "Low back pain");
  EXPECT_TRUE(again.oData["icd10"].toBool());
  EXPECT_FALSE(again.Load(key + 100));
  EXPECT_TRUE(again.lError);
  EXPECT_EQ(again.oData["diag_id"].toLongLong(), 0);  // blank after a failed load
}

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
  EXPECT_EQ(clinic.count("userlog", "user_action = 'Chg' AND user_id = 9 AND rec_id = ?", {id}), 2);
  EXPECT_EQ(clinic.count("userlog", "mod_field = 'ended_date' AND new_val = '20150930'"), 1);
  ASSERT_TRUE(td.Delete(id));
  EXPECT_FALSE(td.Load(id));
}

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
  EXPECT_EQ(d.Query("SELECT diag_code WHERE icd10 = 1", "cX"), 1);
  EXPECT_EQ(session.table("cX")->field("diag_code").toString(), "M545");
  EXPECT_EQ(d.Query("SELECT diag_id, diag_code WHERE diag_code = ? ORDER BY diag_id", "cY", {"none"}), 0);
  EXPECT_EQ(session.table("cY")->column_count(), 2);
  EXPECT_EQ(d.Query("SELECT nonsense FROM", "cZ"), 0);
  EXPECT_TRUE(d.lError);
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
  t->replace("converted", true);
  t->append({{"patient_id", 2}, {"org_diag", "8470"}});
  ASSERT_TRUE(rem.loadfromcursor("cRem"));
  ASSERT_TRUE(rem.savetocursor()) << rem.cErrorMsg.toStdString();
  EXPECT_EQ(clinic.count("remainingpatdiag"), 2);
  EXPECT_EQ(clinic.count("remainingpatdiag", "converted = 1 AND org_diag = '7242'"), 1);
  EXPECT_GT(rem.items()->value(1, "rempat_id").toLongLong(), 1);
  ASSERT_TRUE(rem.savetocursor());  // the second store adds nothing
  EXPECT_EQ(clinic.count("remainingpatdiag"), 2);
}
