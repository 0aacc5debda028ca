#pragma once
// The GEM pairs between ICD-9 and ICD-10 codes.
#include "db/orxitemlist.h"

namespace orx {

class obgem : public orxitemlist {
 public:
  obgem(Database& db, DataSession& session);

  // The ICD-10 codes the GEM maps the code to that the diagnosis list holds: new_id, new_diag,
  // new_desc, one row per GEM row and diagnosis, unordered, duplicates kept.
  int get_matching_codes(const QString& cursor, const QString& icd9);
  // The same matches for a person to choose from: first the GEM rows whose ICD-9 code is the
  // given code itself, then those found only by containment, each in stored order. Adds how
  // each was found (same_code, gem_icd9), the GEM row's flags and whether the ICD-10 code is
  // billable; then each match that is not current with the code set loaded says why and is
  // followed by its successors (current, why, replaces: add_successor_rows).
  int get_ranked_matches(const QString& cursor, const QString& icd9);
};

// The GEM's flag digits in words: "Approximate", "No map", "Combination: scenario 1, choice 2";
// "Identical" for an exact one-to-one entry. Empty for flags not in the GEM's form.
QString gem_flags_text(const QString& flags);

}  // namespace orx
