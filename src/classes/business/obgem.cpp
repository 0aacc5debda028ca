#include "classes/business/obgem.h"

#include "classes/business/diagnosis_index.h"
#include "classes/business/gem_index.h"
#include "core/text.h"

namespace orx {

obgem::obgem(Database& db, DataSession& session) : orxitemlist(db, session, "icdgem", "gem_id") {
  lfreetable = true;
}

int obgem::get_matching_codes(const QString& cursor, const QString& icd9) {
  SetError();
  auto out = session().create(cursor, {{"new_id", FieldType::Integer},
                                       {"new_diag", FieldType::Text, 7},
                                       {"new_desc", FieldType::Text, 250}});
  auto gem = GemIndex::of(db());
  auto diagnoses = DiagnosisIndex::of(db());
  if (!gem || !diagnoses) {
    fail(db().last_error());
    return 0;
  }
  for (int r : gem->matching(alltrim(icd9), GemIndex::Form::Stored)) {
    const QString& icd10 = gem->rows()[r].icd10;
    for (const DiagnosisIndex::Entry& d : diagnoses->with_code(icd10))
      out->append_row({d.diag_id, icd10, d.diag_desc});
  }
  out->go_top();
  return out->row_count();
}

}  // namespace orx
