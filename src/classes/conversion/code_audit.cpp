/*
 * Selects the ICD-10 diagnoses still in effect for active patients and asks CodeSuccessors for the
 * status of each code. Codes that are current are skipped; the others become result rows with the
 * reason and the successors, and are counted per code for the totals. The result is ok only after
 * the whole pass; a failed read or a code list without billable marks returns early with the
 * error.
 */
#include "classes/conversion/code_audit.h"

#include <QHash>
#include <algorithm>

#include "classes/business/code_successors.h"
#include "core/dates.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"
#include "db/dialect.h"

namespace orx {

CodeAuditResult audit_codes(Database& db, const QDate& today) {
  CodeAuditResult result;
  auto successors = CodeSuccessors::of(db);
  // A null or blank end date counts as still in effect. Otherwise its first ten characters, which
  // leave out a time of day, are compared as text, so a diagnosis ending today is still listed.
  auto t = db.select(
      "SELECT p.patient_id, p.last_name, p.first_name, tp.trtplan_id, d.diag_code, d.diag_desc, "
      "td.effective_date FROM treatment_diag td "
      "JOIN treatment_plans tp ON tp.trtplan_id = td.trtplan_id "
      "JOIN patients p ON p.patient_id = tp.patient_id "
      "JOIN diagnostics d ON d.diag_id = td.diag_id "
      "WHERE p.status_id = 1 AND d.icd10 = ? AND (td.ended_date IS NULL OR "
      "trim(CAST(td.ended_date AS TEXT)) = '' OR substr(CAST(td.ended_date AS TEXT), 1, 10) >= ?) "
      "ORDER BY p.last_name, p.first_name, p.patient_id, tp.trtplan_id, td.disp_order, "
      "td.trtdiag_id",
      {db.dialect().stored_logical(true), format_date(today)}, "cAudit", "treatment_diag");
  if (!t || !successors) {
    result.error = db.last_error();
    return result;
  }
  // Tested before any row is judged, since an empty result would otherwise look like a plan
  // without refused codes.
  if (!successors->states_billable()) {
    result.error =
        "the ICD-10 code list (icd10_import) does not say which codes are billable; load the "
        "code set in force with: orx-icd10 import-icd10 FILE";
    return result;
  }
  // The same code occurs on many plans, so its status is looked up once and kept here.
  QHash<QString, CodeStatus> known;
  QHash<QString, int> counts;
  for (int r = 0; r < t->physical_count(); ++r) {
    const QString code = alltrim(to_text(t->value(r, 4)));
    auto it = known.find(code);
    if (it == known.end()) it = known.insert(code, successors->status(code));
    if (it->current()) continue;
    result.rows.push_back({to_int(t->value(r, 0)), rtrim(to_text(t->value(r, 1))),
                           rtrim(to_text(t->value(r, 2))), to_int(t->value(r, 3)), code,
                           rtrim(to_text(t->value(r, 5))), to_date(t->value(r, 6)), it->why(),
                           it->successors});
    // Counts diagnoses and not patients: a code on two plans of one patient adds 2.
    ++counts[code];
  }
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    result.totals.push_back({it.key(), *it});
  // The hash has no order of its own. Equal counts go by code, so B with 5 comes first, then A and
  // C with 3 each, the same on every run.
  std::sort(result.totals.begin(), result.totals.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  result.ok = true;
  return result;
}

}  // namespace orx
