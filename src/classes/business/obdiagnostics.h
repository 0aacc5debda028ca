#pragma once
// The clinic's diagnosis list.
#include "db/orxitemlist.h"

namespace orx {

class obdiagnostics : public orxitemlist {
 public:
  obdiagnostics(Database& db, DataSession& session);

  // Active ICD-10 diagnoses with a false is_selected column, for the keyword search.
  int get_diagnosis_selector(const QString& cursor);
  QString get_diag_code(qint64 diag_id);  // as stored; empty when absent
  // The diagnosis whose stored code (trailing blanks aside) equals the trimmed code exactly.
  qint64 get_diag_id(const QString& code);
  // The diag_id of the code, which is added as an ICD-10 diagnosis with the description when the
  // list lacks it: under the list's write lock, so that two workstations add it once. 0 when it
  // could not be added (cErrorMsg says why).
  qint64 add_icd10(const QString& code, const QString& desc);
  int get_codes(const QString& cursor);  // the older-set codes, trimmed and upper-cased
};

}  // namespace orx
