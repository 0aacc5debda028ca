// What is read from a table is kept exactly as long as the table stays as it was: the diagnosis
// index survives a conversion written elsewhere, and goes the moment another workstation edits
// a diagnosis in place. The program's own look-ups use the indexes the open creates.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "classes/business/diagnosis_index.h"
#include "classes/business/obgem.h"
#include "core/datasession.h"
#include "core/value.h"
#include "db/database.h"
#include "support/test_backend.h"
#include "test_clinic.h"

namespace orx::test {
namespace {

TEST(TableVersions, TheDiagnosisIndexLivesUntilTheDiagnosisListChanges) {
  TestClinic clinic;
  clinic.diag("M545", "Low back pain", true);
  clinic.gem("7242", "M545");
  auto first = DiagnosisIndex::of(clinic.db());
  ASSERT_TRUE(first);
  // Writes to other tables, as every choice in the picker makes.
  clinic.insert("remainingpatdiag", {{"patient_id", 1}, {"org_diag", "7242"}});
  clinic.db().exec("UPDATE remainingpatdiag SET converted = TRUE");
  EXPECT_EQ(DiagnosisIndex::of(clinic.db()), first);

  // Another workstation renames the description in place: no key moves, yet the index goes.
  {
    Database other;
    ASSERT_TRUE(other.open_like(clinic.db()));
    ASSERT_EQ(other.exec("UPDATE diagnostics SET diag_desc = 'Lumbago with pain' "
                         "WHERE diag_code = 'M545'"),
              1);
  }
  auto second = DiagnosisIndex::of(clinic.db());
  EXPECT_NE(second, first);
  ASSERT_EQ(second->with_code("M545").size(), 1);
  EXPECT_EQ(second->with_code("M545")[0].diag_desc, "Lumbago with pain");
  DataSession s;
  obgem gem(clinic.db(), s);
  ASSERT_EQ(gem.get_matching_codes("cMatch", "7242"), 1);
  EXPECT_EQ(to_text(s.table("cMatch")->value(0, "new_desc")), "Lumbago with pain");
  // And a deleted one, by our own connection.
  clinic.db().exec("DELETE FROM diagnostics");
  EXPECT_EQ(gem.get_matching_codes("cMatch", "7242"), 0);
}

TEST(TableVersions, LookUpsUseTheirIndexes) {
  if (test::on_server()) GTEST_SKIP() << "the plans read here are SQLite's";
  TestClinic clinic;
  const struct {
    const char* sql;
    const char* index;
  } cases[] = {
      {"SELECT * FROM remainingpatdiag WHERE patient_id = 1", "remainingpatdiag_patient"},
      {"SELECT diag_id FROM diagnostics WHERE rtrim(diag_code) = 'M545'", "diagnostics_code"},
      {"SELECT * FROM treatment_diag WHERE trtplan_id = 3", "treatment_diag_plan"},
      {"SELECT * FROM treatment_plans WHERE patient_id = 3", "treatment_plans_patient"},
  };
  for (const auto& c : cases) {
    QSqlQuery q(clinic.db().connection());
    ASSERT_TRUE(q.exec(QString("EXPLAIN QUERY PLAN ") + c.sql));
    QString plan;
    while (q.next()) plan += q.value(3).toString() + "; ";
    EXPECT_TRUE(plan.contains(c.index)) << c.sql << ": " << plan.toStdString();
  }
}

}  // namespace
}  // namespace orx::test
