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
};

}  // namespace orx
