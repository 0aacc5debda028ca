// The picker's matches on the real 2016 GEM: the GEM's entry for the code itself comes first,
// and what containment adds (neck sprain 8470 also finds 470, deviated nasal septum; lumbago
// 7242 also finds V7242) follows, marked with the entry it came from.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "classes/business/obgem.h"
#include "classes/conversion/preparation.h"
#include "classes/reference/gem_import.h"
#include "classes/reference/icd10_import_file.h"
#include "core/datasession.h"
#include "core/value.h"
#include "test_clinic.h"

namespace orx::test {
namespace {

TEST(RealGemMatches, TheCodesOwnEntryFirstContainmentAfterAndMarked) {
  const QString gem = QString(ORX_SHARED_DATA) + "/cdc/2016/2016_I9gem.txt";
  const QString order = QString(ORX_SHARED_DATA) + "/cdc/2016/icd10cm_order_2016.txt";
  if (!QFileInfo::exists(gem) || !QFileInfo::exists(order))
    GTEST_SKIP() << "real CMS data not found under " << ORX_SHARED_DATA;
  TestClinic clinic;
  ASSERT_TRUE(import_gem(clinic.db(), gem).ok);
  ASSERT_TRUE(import_icd10(clinic.db(), order).ok);
  const qint64 plan = clinic.plan(clinic.patient("Smith", "Ann"));
  clinic.diagnosis(plan, clinic.diag("8470", "Sprain of neck"));
  clinic.diagnosis(plan, clinic.diag("7242", "Lumbago"));
  DataSession session;
  ASSERT_TRUE(prepare_conversion(clinic.db(), session).ok);

  const struct {
    const char* icd9;
    QStringList same_code;  // in the GEM's order
    QString contained, via;
  } cases[] = {{"8470", {"S134XXA", "S138XXA"}, "J342", "470"},
               {"7242", {"M545"}, "Z3201", "V7242"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icd9);
    obgem g(clinic.db(), session);
    ASSERT_GT(g.get_ranked_matches("cMatch", c.icd9), c.same_code.size());
    auto t = session.table("cMatch");
    const QVector<int> rows = t->visible_rows();
    QStringList first;
    for (int i = 0; i < c.same_code.size(); ++i) {
      EXPECT_TRUE(to_bool(t->value(rows[i], "same_code")));
      first << to_text(t->value(rows[i], "new_diag"));
    }
    EXPECT_EQ(first, c.same_code);
    bool found = false;
    for (int i = int(c.same_code.size()); i < rows.size(); ++i) {
      EXPECT_FALSE(to_bool(t->value(rows[i], "same_code")));
      if (to_text(t->value(rows[i], "new_diag")) == c.contained) {
        found = true;
        EXPECT_EQ(to_text(t->value(rows[i], "gem_icd9")), c.via);
      }
    }
    EXPECT_TRUE(found) << c.contained.toStdString() << " is not among the containment hits";
  }
}

}  // namespace
}  // namespace orx::test
