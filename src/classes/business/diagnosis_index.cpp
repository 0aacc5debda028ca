/*
 * Builds a lookup from diagnosis code to the diagnoses that carry it, through the database's table
 * cache, and answers from it by code. Building and looking up both strip trailing blanks from the
 * code, so the two must keep the same trimming.
 */
#include "classes/business/diagnosis_index.h"

#include "core/text.h"
#include "db/database.h"

namespace orx {

std::shared_ptr<const DiagnosisIndex> DiagnosisIndex::of(Database& db) {
  // Kept until the diagnosis list itself changes: a choice in the picker writes elsewhere.
  return db.cached_table<DiagnosisIndex>(
      "diagnostics-by-code", "diagnostics", "diag_id",
      [&db]() -> std::shared_ptr<const DiagnosisIndex> {
        auto t = db.select("SELECT diag_id, diag_code, diag_desc FROM diagnostics ORDER BY diag_id",
                           {}, "_diag", "diagnostics");
        // A failed read yields a null index, so callers test the pointer before they use it.
        if (!t) return nullptr;
        auto index = std::make_shared<DiagnosisIndex>();
        for (int r = 0; r < t->physical_count(); ++r)
          index->by_code_[rtrim(t->value(r, 1).toString())].push_back(
              {t->value(r, 0).toLongLong(), t->value(r, 2).toString()});
        return index;
      });
}

QVector<DiagnosisIndex::Entry> DiagnosisIndex::with_code(const QString& code) const {
  return by_code_.value(rtrim(code));
}

}  // namespace orx
