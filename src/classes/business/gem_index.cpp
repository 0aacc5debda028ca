#include "classes/business/gem_index.h"

#include <QSet>
#include <algorithm>

#include "core/text.h"
#include "db/database.h"

namespace orx {

std::shared_ptr<const GemIndex> GemIndex::of(Database& db) {
  return db.cached<GemIndex>("icdgem-index", [&db]() -> std::shared_ptr<const GemIndex> {
    auto t = db.select("SELECT icd9, icd10 FROM icdgem ORDER BY gem_id", {}, "_gem", "icdgem");
    if (!t) return nullptr;
    QVector<Row> rows;
    rows.reserve(t->row_count());
    for (int r = 0; r < t->physical_count(); ++r)
      rows.push_back({t->value(r, 0).toString(), t->value(r, 1).toString()});
    return std::make_shared<GemIndex>(std::move(rows));
  });
}

GemIndex::GemIndex(QVector<Row> rows) : rows_(std::move(rows)) {
  QVector<QString> stored, normalised;
  stored.reserve(rows_.size());
  normalised.reserve(rows_.size());
  for (const Row& r : rows_) {
    stored.push_back(r.icd9);
    normalised.push_back(upper(alltrim(r.icd9)));
  }
  stored_ = build(stored);
  normalised_ = build(normalised);
}

GemIndex::Keys GemIndex::build(const QVector<QString>& icd9s) {
  Keys k;
  for (int i = 0; i < icd9s.size(); ++i) k.exact[icd9s[i]].push_back(i);
  for (auto it = k.exact.cbegin(); it != k.exact.cend(); ++it) {
    const QString& code = it.key();
    QSet<QString> parts;
    for (qsizetype from = 0; from < code.size(); ++from)
      for (qsizetype len = 1; from + len <= code.size(); ++len) parts.insert(code.mid(from, len));
    for (const QString& p : parts) k.contains[p].push_back(code);
  }
  return k;
}

QVector<int> GemIndex::matching(const QString& code, Form form) const {
  QVector<int> out;
  if (code.isEmpty()) return out;
  const Keys& k = form == Form::Stored ? stored_ : normalised_;
  // icd9 within the code: every part of the code that is some row's icd9.
  for (qsizetype from = 0; from < code.size(); ++from) {
    for (qsizetype len = 1; from + len <= code.size(); ++len) {
      auto it = k.exact.constFind(code.mid(from, len));
      if (it != k.exact.cend()) out += *it;
    }
  }
  // the code within an icd9.
  auto holders = k.contains.constFind(code);
  if (holders != k.contains.cend())
    for (const QString& icd9 : *holders) out += k.exact.value(icd9);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace orx
