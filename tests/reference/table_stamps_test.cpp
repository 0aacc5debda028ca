// The reference tables' stamps read together for a step that only reads: the same answers as
// asked one by one, and a change made meanwhile seen as soon as the step is over.
#include <gtest/gtest.h>

#include <vector>

#include "db/database.h"
#include "test_backend.h"
#include "test_clinic.h"

using namespace orx;
using namespace orx::test;

TEST(HeldTableStamps, AnswerAsAskedAloneAndLetChangesBeSeenOnceReleased) {
  ORX_SKIP_WITHOUT_SERVER();
  TestClinic c;
  c.gem("7242", "M545");
  c.diag("7242", "Lumbago");
  c.icd10("M545", "Low back pain");
  Database& db = c.db();
  const QList<std::pair<QString, QString>> tables{
      {"icdgem", "gem_id"}, {"diagnostics", "diag_id"}, {"icd10_import", "icd_id"}};
  std::vector<qint64> alone;
  for (const auto& [table, key] : tables) alone.push_back(db.table_stamp(table, key));
  {
    HeldTableStamps held(db, tables);
    for (int i = 0; i < tables.size(); ++i)
      EXPECT_EQ(db.table_stamp(tables[i].first, tables[i].second), alone[i]) << i;
    c.diag("8470", "Sprain of neck");
    EXPECT_EQ(db.table_stamp("diagnostics", "diag_id"), alone[1]);
  }
  EXPECT_NE(db.table_stamp("diagnostics", "diag_id"), alone[1]);
  EXPECT_EQ(db.table_stamp("icdgem", "gem_id"), alone[0]);

  // A read that fails holds nothing: each stamp is asked on its own again.
  const qint64 now = db.table_stamp("diagnostics", "diag_id");
  EXPECT_FALSE(db.hold_table_stamps({{"diagnostics", "diag_id"}, {"no_such_table", "id"}}));
  c.diag("7231", "Cervicalgia");
  EXPECT_NE(db.table_stamp("diagnostics", "diag_id"), now);
  db.release_table_stamps();
}
