#include "classes/conversion/preparation.h"

#include <QSet>

#include "classes/business/gem_index.h"
#include "classes/business/obdiagnostics.h"
#include "classes/business/obgem.h"
#include "classes/business/obicd.h"
#include "classes/business/obrempatdiag.h"
#include "classes/business/obtreatment_plans.h"
#include "core/text.h"
#include "db/database.h"

namespace orx {

namespace {

PreparationResult failed(const QString& error) {
  PreparationResult r;
  r.ok = false;
  r.error = error;
  return r;
}

// Step 3: one work-list row per diagnosis to convert.
void fill_work_list(WorkTable& work, const WorkTable& diagnoses) {
  const int c_code = diagnoses.column("org_code"), c_desc = diagnoses.column("diag_desc"),
            c_id = diagnoses.column("diag_id"), c_trtdiag = diagnoses.column("trtdiag_id"),
            c_first = diagnoses.column("firstname"), c_last = diagnoses.column("lastname"),
            c_patient = diagnoses.column("patient_id"), c_plan = diagnoses.column("trtplan_id");
  QVector<QVariant> row(work.column_count());
  auto put = [&](const char* field, const QVariant& v) { row[work.column(field)] = v; };
  for (int r = 0; r < diagnoses.physical_count(); ++r) {
    row.fill(QVariant());
    put("rempat_id", 0);
    put("trtplan_id", diagnoses.value(r, c_plan));
    put("patient_id", diagnoses.value(r, c_patient));
    put("lastname", diagnoses.value(r, c_last));
    put("firstname", diagnoses.value(r, c_first));
    put("org_diag", alltrim(diagnoses.value(r, c_code).toString()));
    put("org_id", diagnoses.value(r, c_id));
    put("diag_desc", diagnoses.value(r, c_desc));
    put("trtdiag_id", diagnoses.value(r, c_trtdiag));
    put("converted", false);
    put("new_id", 0);
    put("new_diag", QString(""));
    put("newtrtdiag", 0);
    work.append_row(row);
  }
}

// Step 6: the distinct ICD-10 codes of every GEM row matching a unique code, in GEM order.
QStringList matched_icd10(const GemIndex& gem, const WorkTable& codes) {
  QVector<int> rows;
  for (int r = 0; r < codes.physical_count(); ++r)
    rows += gem.matching(codes.value(r, 0).toString(), GemIndex::Form::Normalised);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  QStringList out;
  QSet<QString> seen;
  for (int r : rows) {
    const QString& code = gem.rows()[r].icd10;
    if (!seen.contains(code)) {
      seen.insert(code);
      out << code;
    }
  }
  return out;
}

}  // namespace

PreparationResult prepare_conversion(Database& db, DataSession& session, const QDate& today,
                                     const PreparationProgress& progress) {
  auto say = [&](const QString& stage, qint64 done, qint64 total) {
    if (progress) progress(stage, done, total);
  };
  obrempatdiag rem(db, session);
  obtreatment_plans plans(db, session);
  obgem gem(db, session);
  obicd icd(db, session);
  obdiagnostics diagnostics(db, session);

  // Holding the write lock from the first read keeps two workstations from both preparing.
  Transaction tx(db);
  if (!tx.ok()) return failed(db.last_error());

  PreparationResult result;
  say("Reading the work list", 0, 0);
  result.count = rem.get_cursor("cRemPat");
  if (rem.lError) return failed(rem.cErrorMsg);
  if (result.count != 0) {
    result.reused = true;
    session.close("cRemPat");
    return result;
  }

  say("Finding the diagnoses to convert", 0, 0);
  result.count = plans.get_rem_diag("cRemDiag", today);
  if (plans.lError) return failed(plans.cErrorMsg);
  auto work = session.table("cRemPat");
  auto diagnoses = session.table("cRemDiag");
  fill_work_list(*work, *diagnoses);
  session.close("cRemDiag");
  diagnoses.reset();

  say("Writing the work list", 0, result.count);
  if (!rem.loadfromcursor("cRemPat") || !rem.savetocursor()) return failed(rem.cErrorMsg);
  session.close("cRemPat");
  work.reset();

  say("Matching the GEM table", 0, 0);
  rem.get_unique_codes("cCodes");
  if (rem.lError) return failed(rem.cErrorMsg);
  auto index = GemIndex::of(db);
  if (!index) return failed(db.last_error());
  const QStringList codes = matched_icd10(*index, *session.table("cCodes"));
  session.close("cCodes");

  for (int n = 0; n < codes.size(); ++n) {
    say("Adding ICD-10 codes", n, codes.size());
    const QString& code = codes[n];
    const QString desc = icd.get_desc(code);
    if (diagnostics.get_diag_id(code) != 0) continue;
    diagnostics.GetBlankRecord();
    diagnostics.oData.set("diag_code", code);
    diagnostics.oData.set("diag_desc", desc);
    diagnostics.oData.set("icd10", true);
    if (!diagnostics.Save()) return failed(diagnostics.cErrorMsg);
    ++result.codes_added;
  }
  say("Adding ICD-10 codes", codes.size(), codes.size());
  if (!tx.commit()) return failed(db.last_error());
  return result;
}

}  // namespace orx
