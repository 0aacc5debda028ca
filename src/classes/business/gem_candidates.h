#pragma once
// The ICD-10 codes offered for an ICD-9 code, in the one order in which the picker lists them
// and the preparation adds them to the diagnosis list:
//   1. the forward GEM's entries of the code itself, in stored order;
//   2. the backward GEM's entries naming the code, where the forward file does not give them;
//   3. beside the codes of 1 and 2 that they refine: after an initial-encounter code (7th
//      character A), the codes differing only in it that give a later encounter (D subsequent,
//      S sequela), right after the code; and the more specific codes of an unspecified code's
//      category after the last listed code of that category;
//   4. the forward GEM's entries found only by containment (an ICD-9 code within the other).
// Stages 2 and 3 add a code only once, and not when it is listed already.
#include <QString>
#include <QVector>

#include "classes/business/gem_index.h"

namespace orx {

class BackwardGemIndex;
class Icd10Index;

enum class FoundBy { SameCode, Backward, SeventhCharacter, MoreSpecific, Contained };

struct Candidate {
  QString icd10;  // as written in the GEM, or for a refinement in the code list
  FoundBy found_by = FoundBy::SameCode;
  QString gem_icd9;   // the GEM row's ICD-9 code; empty for a refinement
  QString flags;      // the GEM row's flags; empty for a refinement
  QString refines;    // a refinement's code refined
  QString encounter;  // a 7th character's meaning in words ("subsequent encounter")
};

// What the order is made from; a null backward GEM or code list adds no rows of its stages.
struct CandidateSources {
  const GemIndex& gem;
  const BackwardGemIndex* backward = nullptr;
  const Icd10Index* icd10 = nullptr;
};

// form: how the forward GEM's ICD-9 codes are compared (the picker as stored, the preparation
// trimmed and upper-cased).
QVector<Candidate> ranked_candidates(const CandidateSources& from, const QString& icd9,
                                     GemIndex::Form form = GemIndex::Form::Stored);

// How a candidate was found, in words: "same code", "backward GEM", "GEM entry 470",
// "more specific than G5600", "7th character: subsequent encounter". The words are translated
// once for a whole list: an aftercare code lists thousands.
class FoundByWords {
 public:
  FoundByWords();
  QString text(const Candidate& c) const;

 private:
  QString same_, backward_, seventh_, specific_, contained_;
};
QString found_by_text(const Candidate& c);
// A short stable name of each way: same, backward, seventh, specific, contained.
QString found_by_key(FoundBy found_by);

}  // namespace orx
