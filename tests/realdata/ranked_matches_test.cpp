// The picker's matches on the real GEM files of 2016, both directions: the GEM's entry for the
// code itself comes first, then what the backward file names, the codes refining them (right
// and left, the later encounters), and last what containment adds (neck sprain 8470 also finds
// 470, deviated nasal septum; lumbago 7242 also finds V7242), marked with the entry it came
// from.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMap>

#include "classes/business/obgem.h"
#include "classes/conversion/preparation.h"
#include "classes/reference/gem_import.h"
#include "classes/reference/icd10_import_file.h"
#include "core/datasession.h"
#include "core/value.h"
#include "test_clinic.h"

namespace orx::test {
namespace {

QString shared(const char* relative) { return QString(ORX_SHARED_DATA) + "/" + relative; }

// "code found" for each row before the containment hits, then "code entry" of each containment
// hit, the entry naming the ICD-9 code it was found in.
struct Listed {
  QStringList leading;
  QStringList contained;
};

// A clinic on the 2016 GEMs and the given code list, prepared with a diagnosis of each code: the
// matches of each code.
QMap<QString, Listed> listed(const char* order_file, const QStringList& icd9s, QString* error) {
  const QStringList files = {shared("cdc/2016/2016_I9gem.txt"), shared("cdc/2016/2016_I10gem.txt"),
                             shared(order_file)};
  for (const QString& f : files)
    if (!QFileInfo::exists(f)) {
      *error = "real CMS data not found: " + f;
      return {};
    }
  TestClinic clinic;
  EXPECT_TRUE(import_gem(clinic.db(), files[0]).ok);
  EXPECT_TRUE(import_gem(clinic.db(), files[1]).ok);
  EXPECT_TRUE(import_icd10(clinic.db(), files[2]).ok);
  const qint64 plan = clinic.plan(clinic.patient("Smith", "Ann"));
  for (const QString& icd9 : icd9s) clinic.diagnosis(plan, clinic.diag(icd9, "old code"));
  DataSession session;
  EXPECT_TRUE(prepare_conversion(clinic.db(), session).ok);
  QMap<QString, Listed> out;
  for (const QString& icd9 : icd9s) {
    obgem gem(clinic.db(), session);
    gem.get_ranked_matches("cMatch", icd9);
    auto t = session.table("cMatch");
    Listed& l = out[icd9];
    for (int r : t->visible_rows()) {
      const QString code = to_text(t->value(r, "new_diag"));
      const QString found = to_text(t->value(r, "found"));
      if (found == "contained")
        l.contained << code + " " + to_text(t->value(r, "gem_icd9"));
      else
        EXPECT_TRUE(l.contained.isEmpty()) << code.toStdString() << " after a containment hit";
      if (found != "contained") l.leading << code + " " + found;
    }
  }
  return out;
}

TEST(RealGemMatches, BackwardEntriesAndRefinementsFollowTheCodesOwnContainmentLast) {
  const struct {
    const char* order_file;
    const char* icd9;
    QStringList leading;
    const char* contained;  // one of the containment hits with its entry, or none
  } cases[] = {
      {"cdc/2016/icd10cm_order_2016.txt",
       "3540",
       {"G5600 same", "G5601 backward", "G5602 backward"},
       nullptr},
      // Today's list has the bilateral code, which no 2016 GEM names.
      {"cdc/2026/icd10cm-order-2026.txt",
       "3540",
       {"G5600 same", "G5601 backward", "G5602 backward", "G5603 specific"},
       nullptr},
      {"cdc/2016/icd10cm_order_2016.txt",
       "7243",
       {"M5430 same", "M5431 backward", "M5432 backward", "M5440 backward", "M5441 backward",
        "M5442 backward"},
       nullptr},
      {"cdc/2016/icd10cm_order_2016.txt",
       "8470",
       {"S134XXA same", "S134XXD seventh", "S134XXS seventh", "S138XXA same", "S138XXD seventh",
        "S138XXS seventh", "S161XXA backward", "S161XXD seventh", "S161XXS seventh"},
       "J342 470"},
      {"cdc/2016/icd10cm_order_2016.txt", "7242", {"M545 same"}, "Z3201 V7242"},
      // Nothing new of these stages; M545 is a category today, followed by its successors.
      {"cdc/2026/icd10cm-order-2026.txt",
       "7242",
       {"M545 same", "M5450 successor", "M5451 successor", "M5459 successor"},
       "Z3201 V7242"},
  };
  QMap<QString, QMap<QString, Listed>> by_list;  // one clinic for each code list
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.icd9) + " with " + c.order_file);
    if (!by_list.contains(c.order_file)) {
      QString error;
      by_list[c.order_file] = listed(c.order_file, {"3540", "7243", "8470", "7242"}, &error);
      if (!error.isEmpty()) GTEST_SKIP() << error.toStdString();
    }
    const Listed l = by_list[c.order_file].value(c.icd9);
    EXPECT_EQ(l.leading, c.leading);
    if (c.contained) {
      EXPECT_TRUE(l.contained.contains(c.contained)) << l.contained.join(" ").toStdString();
    }
  }
}

// Aftercare of a healing fracture is a later encounter by itself: its 533 forward and 1,159
// backward entries are all subsequent encounters, and no initial-encounter or sequela code of
// the same fractures is offered beside them.
TEST(RealGemMatches, AftercareOffersNoOtherEncounterOfItsFractures) {
  QString error;
  const Listed l = listed("cdc/2016/icd10cm_order_2016.txt", {"V5412"}, &error).value("V5412");
  if (!error.isEmpty()) GTEST_SKIP() << error.toStdString();
  QMap<QString, int> found;
  for (const QString& row : l.leading) {
    const QString code = row.section(' ', 0, 0);
    ++found[row.section(' ', 1)];
    EXPECT_FALSE(code.size() == 7 && (code.endsWith('A') || code.endsWith('S')))
        << row.toStdString();
  }
  EXPECT_EQ(found.value("same"), 533);
  EXPECT_EQ(found.value("backward"), 1159);
  EXPECT_EQ(found.value("seventh"), 0);
}

}  // namespace
}  // namespace orx::test
