#include "classes/business/icd10_index.h"

#include <algorithm>

#include "classes/business/packed_code.h"
#include "core/text.h"
#include "db/database.h"

namespace orx {

std::shared_ptr<const Icd10Index> Icd10Index::of(Database& db) {
  return db.cached_table<Icd10Index>(
      "icd10-index", "icd10_import", "icd_id", [&db]() -> std::shared_ptr<const Icd10Index> {
        QVector<Entry> entries;
        const bool read = db.select_each(
            "SELECT diag_code, diag_desc, valid FROM icd10_import ORDER BY icd_id", {},
            "icd10_import", [](const QList<Column>&) {},
            [&entries](WorkTable::Row& r) {
              const QString code = alltrim(r[0].toString());
              // Only a stated 0 marks a header: a list without flags (a codes file) marks none.
              const bool header = !r[2].isNull() && r[2].toInt() == 0;
              entries.push_back({key_of(code), code, alltrim(r[1].toString()), !header});
            });
        if (!read) return nullptr;
        return std::make_shared<Icd10Index>(std::move(entries));
      });
}

Icd10Index::Icd10Index(QVector<Entry> entries) : entries_(std::move(entries)) {
  // Stable, so that of a code listed twice the first listed row is kept.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.key == b.key; }),
                 entries_.end());
  by_packed_.reserve(entries_.size());
  for (int i = 0; i < entries_.size(); ++i)
    if (const auto packed = packed_code(entries_[i].key)) by_packed_.insert(*packed, i);
  for (Entry& e : entries_) e.unspecified = is_unspecified(e);
}

Icd10Index::Shape Icd10Index::shape_of(const QString& key) {
  if (key.size() != 7) return {key, QChar()};
  QString stem = key.left(6);
  while (stem.endsWith('X')) stem.chop(1);
  return {stem, key[6]};
}

// A 0 or 9 alone is not enough: M9900 is the head region, not an unspecified region of
// segmental dysfunction.
bool Icd10Index::is_unspecified(const Entry& e) const {
  if (e.desc.contains(QLatin1String("unspecified"), Qt::CaseInsensitive)) return true;
  const Shape s = shape_of(e.key);
  if (s.stem.size() < 4 || !s.seventh.isNull()) return false;
  if (s.stem.back() != '0' && s.stem.back() != '9') return false;
  const Entry* header = find(s.stem.chopped(1));
  return header && header->desc.compare(e.desc, Qt::CaseInsensitive) == 0;
}

QString Icd10Index::key_of(const QString& code) {
  // Most codes come as they are compared: then they are taken without a copy.
  bool plain = !code.isEmpty();
  for (QChar c : code) plain = plain && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
  if (plain) return code;
  QString k = upper(alltrim(code));
  k.remove('.');
  return k;
}

const Icd10Index::Entry* Icd10Index::find(const QString& code) const {
  const QString k = key_of(code);
  if (const auto packed = packed_code(k)) {
    const auto at = by_packed_.constFind(*packed);
    return at == by_packed_.cend() ? nullptr : &entries_[*at];
  }
  auto it = std::lower_bound(entries_.begin(), entries_.end(), k,
                             [](const Entry& e, const QString& key) { return e.key < key; });
  return it != entries_.end() && it->key == k ? &*it : nullptr;
}

std::span<const Icd10Index::Entry> Icd10Index::starting_with(const QString& prefix) const {
  const QString k = key_of(prefix);
  if (k.isEmpty()) return {};
  auto from = std::lower_bound(entries_.cbegin(), entries_.cend(), k,
                               [](const Entry& e, const QString& key) { return e.key < key; });
  // The keys that begin with the prefix follow one another from there: a category such as S420
  // holds hundreds.
  auto to = std::partition_point(from, entries_.cend(),
                                 [&k](const Entry& e) { return e.key.startsWith(k); });
  return {from, to};
}

}  // namespace orx
