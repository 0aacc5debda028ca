#include "classes/business/gem_candidates.h"

#include <QHash>
#include <QSet>

#include "classes/business/backward_gem_index.h"
#include "classes/business/gem_index.h"
#include "classes/business/icd10_index.h"
#include "classes/util/translate.h"
#include "core/text.h"

namespace orx {

namespace {

using List = QVector<Candidate>;

// The category whose codes refine an unspecified code: its stem less one character; none for a
// three-character code, which heads its own category.
QString category_of(const QString& key) {
  const Icd10Index::Shape s = Icd10Index::shape_of(key);
  return s.stem.size() >= 4 ? s.stem.chopped(1) : QString();
}

bool gives_encounter(QChar c) { return c == 'A' || c == 'D' || c == 'S'; }

QString encounter_words(const Icd10Index::Entry& e) {
  // The list's own words say most (a fracture's healing, say): the part after the last comma.
  const qsizetype comma = e.desc.lastIndexOf(", ");
  const QString tail = comma < 0 ? QString() : e.desc.mid(comma + 2);
  if (tail.contains("encounter", Qt::CaseInsensitive) ||
      tail.contains("sequela", Qt::CaseInsensitive))
    return tail;
  switch (e.key.back().unicode()) {
    case 'A':
      return orx::i("initial encounter");
    case 'D':
      return orx::i("subsequent encounter");
    case 'S':
      return orx::i("sequela");
  }
  return orx::i("7th character %1").arg(e.key.back());
}

// Stage 1: the forward GEM's entries of the code itself, duplicates kept, each as one row.
void same_code_entries(const GemIndex& gem, const QVector<int>& found, const QString& wanted,
                       List& out) {
  for (int r : found) {
    const GemIndex::Row& g = gem.rows()[r];
    if (upper(alltrim(g.icd9)) == wanted)
      out.push_back({g.icd10, FoundBy::SameCode, alltrim(g.icd9), g.flags, {}, {}});
  }
}

// Stage 2: the backward GEM's entries naming the code that no earlier row lists.
void backward_entries(const BackwardGemIndex& backward, const QString& wanted,
                      QSet<QString>& listed, List& out) {
  for (int r : backward.naming(wanted)) {
    const BackwardGemIndex::Row& b = backward.rows()[r];
    const QString key = Icd10Index::key_of(b.icd10);
    if (key.isEmpty() || listed.contains(key)) continue;
    listed.insert(key);
    out.push_back({alltrim(b.icd10), FoundBy::Backward, alltrim(b.icd9), b.flags, {}, {}});
  }
}

// After an initial-encounter entry, the billable codes that differ from it only in the 7th
// character where that gives a later encounter (subsequent, sequela). Only the initial one is
// refined: the GEMs give it for an injury code, which says nothing of the encounter, while a
// subsequent encounter or a sequela comes from a code that says which (aftercare such as V5412,
// a late effect), so that its other letters would contradict it; with them V5412 listed its 512
// fractures twice more. A fracture's other letters (open, delayed healing) are left to its GEM
// entries.
void seventh_characters(const Icd10Index& list, const Candidate& of, const QString& key,
                        QSet<QString>& listed, List& out) {
  if (key.size() != 7 || key[6] != 'A') return;
  for (const Icd10Index::Entry& e : list.starting_with(key.left(6))) {
    if (!e.billable || e.key.size() != 7 || !gives_encounter(e.key[6]) || listed.contains(e.key))
      continue;
    listed.insert(e.key);
    out.push_back({e.code, FoundBy::SeventhCharacter, {}, {}, of.icd10, encounter_words(e)});
  }
}

// The billable codes of an unspecified entry's category, with its 7th character if it has one.
// A category and 7th character gone through once leave nothing more to add: V5412 names the
// same category for hundreds of its codes.
void more_specific(const Icd10Index& list, const Candidate& of, const QString& key,
                   const QString& category, QSet<QString>& listed, QSet<QString>& scanned,
                   List& out) {
  const Icd10Index::Entry* self = list.find(key);
  if (!self || !self->unspecified) return;
  const QChar seventh = Icd10Index::shape_of(key).seventh;
  const QString scan = category + '/' + seventh;
  if (scanned.contains(scan)) return;
  scanned.insert(scan);
  auto seventh_of = [](const QString& k) { return k.size() == 7 ? k[6] : QChar(); };
  for (const Icd10Index::Entry& e : list.starting_with(category)) {
    if (!e.billable || seventh_of(e.key) != seventh || listed.contains(e.key)) continue;
    listed.insert(e.key);
    out.push_back({e.code, FoundBy::MoreSpecific, {}, {}, of.icd10, {}});
  }
}

// Stage 3: the refinements of the entries so far, each beside the code it refines.
List with_refinements(const Icd10Index& list, const List& direct, QSet<QString>& listed) {
  QVector<QString> keys, categories;
  keys.reserve(direct.size());
  categories.reserve(direct.size());
  QHash<QString, int> last_of_category;
  for (int i = 0; i < direct.size(); ++i) {
    keys << Icd10Index::key_of(direct[i].icd10);
    categories << category_of(keys.back());
    if (!categories.back().isEmpty()) last_of_category[categories.back()] = i;
  }
  QHash<QString, List> waiting;  // more specific codes, until their category's last entry
  QSet<QString> scanned;
  List out;
  out.reserve(2 * direct.size());
  for (int i = 0; i < direct.size(); ++i) {
    const Candidate& d = direct[i];
    out.push_back(d);
    seventh_characters(list, d, keys[i], listed, out);
    const QString& category = categories[i];
    if (category.isEmpty()) continue;
    more_specific(list, d, keys[i], category, listed, scanned, waiting[category]);
    if (last_of_category.value(category) == i) out += waiting.take(category);
  }
  return out;
}

// Stage 4: the forward GEM's entries found only by containment, duplicates kept.
void contained_entries(const GemIndex& gem, const QVector<int>& found, const QString& wanted,
                       List& out) {
  for (int r : found) {
    const GemIndex::Row& g = gem.rows()[r];
    if (upper(alltrim(g.icd9)) != wanted)
      out.push_back({g.icd10, FoundBy::Contained, alltrim(g.icd9), g.flags, {}, {}});
  }
}

}  // namespace

QVector<Candidate> ranked_candidates(const CandidateSources& from, const QString& icd9,
                                     GemIndex::Form form) {
  const QString wanted = upper(alltrim(icd9));
  const QVector<int> found = from.gem.matching(alltrim(icd9), form);
  List direct;
  same_code_entries(from.gem, found, wanted, direct);
  QSet<QString> listed;
  for (const Candidate& c : direct) listed.insert(Icd10Index::key_of(c.icd10));
  if (from.backward) backward_entries(*from.backward, wanted, listed, direct);
  List out = from.icd10 ? with_refinements(*from.icd10, direct, listed) : direct;
  contained_entries(from.gem, found, wanted, out);
  return out;
}

FoundByWords::FoundByWords()
    : same_(orx::i("same code")),
      backward_(orx::i("backward GEM")),
      seventh_(orx::i("7th character: %1")),
      specific_(orx::i("more specific than %1")),
      contained_(orx::i("GEM entry %1")) {}

QString FoundByWords::text(const Candidate& c) const {
  switch (c.found_by) {
    case FoundBy::SameCode:
      return same_;
    case FoundBy::Backward:
      return backward_;
    case FoundBy::SeventhCharacter:
      return seventh_.arg(c.encounter);
    case FoundBy::MoreSpecific:
      return specific_.arg(c.refines);
    case FoundBy::Contained:
      return contained_.arg(c.gem_icd9);
  }
  return {};
}

QString found_by_text(const Candidate& c) { return FoundByWords().text(c); }

QString found_by_key(FoundBy found_by) {
  switch (found_by) {
    case FoundBy::SameCode:
      return "same";
    case FoundBy::Backward:
      return "backward";
    case FoundBy::SeventhCharacter:
      return "seventh";
    case FoundBy::MoreSpecific:
      return "specific";
    case FoundBy::Contained:
      return "contained";
  }
  return {};
}

}  // namespace orx
