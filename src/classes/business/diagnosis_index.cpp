/*
 * Groups the diagnoses by code in two hashes, one keyed by packed number and one by text. Building
 * and look-up both strip trailing blanks and apply the same packed_code test, so a code is sought
 * in the hash where it was filed; change one side and the other must follow.
 */
#include "classes/business/diagnosis_index.h"

#include "classes/business/packed_code.h"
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
        if (!t) return nullptr;
        auto index = std::make_shared<DiagnosisIndex>();
        // Rows arrive by diag_id, so appending keeps diagnoses that share a code in that order.
        for (int r = 0; r < t->physical_count(); ++r) {
          const QString code = rtrim(t->value(r, 1).toString());
          const Entry e{t->value(r, 0).toLongLong(), t->value(r, 2).toString()};
          if (const auto packed = packed_code(code))
            index->by_packed_[*packed].push_back(e);
          else
            index->by_code_[code].push_back(e);
        }
        return index;
      });
}

QVector<DiagnosisIndex::Entry> DiagnosisIndex::with_code(const QString& code) const {
  const QString c = rtrim(code);
  // An unknown code gives an empty list.
  if (const auto packed = packed_code(c)) return by_packed_.value(*packed);
  return by_code_.value(c);
}

}  // namespace orx
