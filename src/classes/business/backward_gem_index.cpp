/*
 * Loads the icdgem_backward table once through the database's table cache and answers look-ups by
 * ICD-9 code from a hash of row numbers.
 */
#include "classes/business/backward_gem_index.h"

#include "core/text.h"
#include "db/database.h"

namespace orx {

std::shared_ptr<const BackwardGemIndex> BackwardGemIndex::of(Database& db) {
  return db.cached_table<BackwardGemIndex>(
      "icdgem-backward-index", "icdgem_backward", "gemb_id",
      [&db]() -> std::shared_ptr<const BackwardGemIndex> {
        QVector<Row> rows;
        const bool read = db.select_each(
            "SELECT icd10, icd9, flags FROM icdgem_backward ORDER BY gemb_id", {},
            "icdgem_backward", [](const QList<Column>&) {},
            [&rows](WorkTable::Row& r) {
              rows.push_back({r[0].toString(), r[1].toString(), r[2].toString()});
            });
        // A failed read gives null rather than an index of the rows read so far.
        if (!read) return nullptr;
        return std::make_shared<BackwardGemIndex>(std::move(rows));
      });
}

BackwardGemIndex::BackwardGemIndex(QVector<Row> rows) : rows_(std::move(rows)) {
  for (int r = 0; r < rows_.size(); ++r) by_icd9_[upper(alltrim(rows_[r].icd9))].push_back(r);
}

// Dots count: " v70.0" finds V70.0, but V700 does not. An unknown code gives an empty list.
QVector<int> BackwardGemIndex::naming(const QString& icd9) const {
  return by_icd9_.value(upper(alltrim(icd9)));
}

}  // namespace orx
