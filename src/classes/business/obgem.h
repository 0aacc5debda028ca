#pragma once
// The GEM pairs between ICD-9 and ICD-10 codes.
#include "db/orxitemlist.h"

namespace orx {

class obgem : public orxitemlist {
 public:
  obgem(Database& db, DataSession& session);

  // The ICD-10 codes the GEM maps the code to that the diagnosis list holds: new_id, new_diag,
  // new_desc, one row per GEM row and diagnosis, unordered, duplicates included.
  int get_matching_codes(const QString& cursor, const QString& icd9);
  // The matches for a person to choose from, in the order of ranked_candidates (gem_candidates.h):
  // the code's own GEM entries, its backward GEM entries, the codes refining them, then those
  // found only by containment; only codes the diagnosis list holds, one row per diagnosis. Adds
  // same_code (a forward entry of the code itself), the GEM row's icd9 and flags, whether the
  // code is billable, how it was found (found: a short name; how: in words); then each match
  // that is not current with the code set loaded says why and is followed by its successors
  // (current, why, replaces: add_successor_rows).
  int get_ranked_matches(const QString& cursor, const QString& icd9);
};

// The GEM's flag digits in words: "Approximate", "No map", "Combination: scenario 1, choice 2";
// "Identical" for an exact one-to-one entry. Empty for flags not in the GEM's form.
QString gem_flags_text(const QString& flags);

}  // namespace orx
