/*
 * Carries a conversion chosen for one patient over to the other patients with the same original
 * code. others_to_convert lists their open rows, sorted so that a patient's rows stand together;
 * apply_to_others walks that list patient by patient, claiming, writing in one transaction and
 * releasing. A patient that cannot be claimed or written is noted in the summary under its reason,
 * and the run goes on with the next.
 */
#include "classes/conversion/apply_to_others.h"

#include "classes/conversion/patient_claims.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

// Both sides of the code comparison are trimmed and upper-cased, and a null converted counts as
// open. On failure out is left empty and error is set; on success error is not touched.
bool others_to_convert(Database& db, const QString& org_diag, qint64 except_patient,
                       QVector<OtherDiagnosis>* out, QString* error) {
  out->clear();
  // Only rows still open: the compare and set would refuse any other anyway.
  auto t = db.select(
      "SELECT r.rempat_id, r.trtplan_id, r.trtdiag_id, r.org_diag, r.new_id, r.new_diag, "
      "r.newtrtdiag, r.patient_id, r.firstname, r.lastname, td.effective_date, "
      "(SELECT count(*) FROM remainingpatdiag o WHERE o.patient_id = r.patient_id) AS rows_of "
      "FROM remainingpatdiag r LEFT JOIN treatment_diag td ON td.trtdiag_id = r.trtdiag_id "
      "WHERE upper(trim(r.org_diag)) = ? AND coalesce(r.converted, FALSE) = ? "
      "AND r.patient_id <> ? "
      "ORDER BY r.lastname, r.firstname, r.patient_id, r.rempat_id",
      {upper(alltrim(org_diag)), false, except_patient}, "_others", "remainingpatdiag");
  if (!t) {
    *error = orx::i("The work list cannot be read: %1").arg(db.last_error());
    return false;
  }
  out->reserve(t->physical_count());
  for (int r = 0; r < t->physical_count(); ++r) {
    OtherDiagnosis o;
    o.row.rempat_id = to_int(t->value(r, 0));
    o.row.trtplan_id = to_int(t->value(r, 1));
    o.row.trtdiag_id = to_int(t->value(r, 2));
    o.row.org_diag = to_text(t->value(r, 3));
    o.row.converted = false;
    o.row.new_id = to_int(t->value(r, 4));
    o.row.new_diag = rtrim(to_text(t->value(r, 5)));
    o.row.newtrtdiag = to_int(t->value(r, 6));
    o.patient_id = to_int(t->value(r, 7));
    o.row.patient_id = o.patient_id;
    o.patient = alltrim(to_text(t->value(r, 8))) + " " + alltrim(to_text(t->value(r, 9)));
    o.start = to_date(t->value(r, 10));
    // rows_of counts all of the patient's work list rows, converted ones and other codes included,
    // not just those returned here.
    o.order_offset = int(to_int(t->value(r, 11)));
    out->push_back(o);
  }
  return true;
}

ApplySummary apply_to_others(ConversionWriter& writer, PatientClaims& claims,
                             const QVector<OtherDiagnosis>& rows, qint64 diag_id,
                             const QString& code, qint64 user_id, const ApplyProgress& progress,
                             const QDateTime& now) {
  ApplySummary s;
  Database& db = claims.db();
  int done = 0;
  for (qsizetype from = 0; from < rows.size();) {
    // Finds the end of one patient's run: patients 7, 7, 9 give rows 0 to 1, then row 2. A
    // patient's rows must be adjacent, or that patient would be claimed and committed more than
    // once.
    qsizetype to = from;
    while (to < rows.size() && rows[to].patient_id == rows[from].patient_id) ++to;
    const OtherDiagnosis& first = rows[from];
    const QString who = QString("%1 (%2)").arg(first.patient).arg(first.patient_id);
    // The patient is reserved while written, so that no workstation opens it half done.
    const ClaimResult claim = claims.claim(first.patient_id);
    // Only a claim that succeeded is released: the first two branches write nothing and just
    // record the patient.
    if (claim.status == ClaimResult::HeldElsewhere) {
      s.held << orx::i("%1, open on %2 by %3")
                    .arg(who, claim.holder.comp_name, claim.holder.user_name);
    } else if (claim.status == ClaimResult::Failed) {
      s.failed << QString("%1: %2").arg(who, claim.error);
    } else {
      Transaction tx(db);
      bool ok = tx.ok();
      QString why = ok ? QString() : db.last_error();
      bool moved_on = false;
      // Stops at the first row that fails, so moved_on and why describe that row, and the commit
      // is tried only when every row of the patient was written.
      for (qsizetype i = from; ok && i < to; ++i) {
        const WriteResult w =
            writer.convert(rows[i].row, diag_id, code, rows[i].order_offset, user_id, now);
        ok = w.ok;
        moved_on = w.moved_on;
        why = w.error;
      }
      if (ok && !tx.commit()) {
        ok = false;
        why = db.last_error();
      }
      if (ok) {
        s.applied += int(to - from);
        ++s.patients;
        s.written << first.patient_id;
      } else if (moved_on) {
        s.changed << who;
      } else {
        // Line breaks in the error become blanks, which keeps each entry on one line.
        s.failed << QString("%1: %2").arg(who, alltrim(why).replace('\n', ' '));
      }
      claims.release(first.patient_id);
    }
    // Patients that were held or failed count too, so done reaches rows.size() when the run is not
    // stopped.
    done += int(to - from);
    from = to;
    // progress is also called after the last patient, but a false then does not set stopped, since
    // nothing was left to do.
    if (progress && !progress(done, int(rows.size())) && from < rows.size()) {
      s.stopped = true;
      break;
    }
  }
  return s;
}

}  // namespace orx
