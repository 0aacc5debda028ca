/*
 * Reads the conversion work list as one row per patient and turns such rows into totals.
 * patients_sql supplies the grouped select to both get_rem_pat and get_rem_pat_of, so a patient's
 * row read alone has the same columns as in the full list. progress_of totals a whole list;
 * count_row corrects those totals by one row without another pass.
 */
#include "classes/business/obrempatdiag.h"

#include "core/datasession.h"
#include "core/value.h"
#include "core/worktable.h"

namespace orx {

obrempatdiag::obrempatdiag(Database& db, DataSession& session)
    : orxitemlist(db, session, "remainingpatdiag", "rempat_id") {
  lfreetable = true;
}

namespace {
// One row per patient; a patient is converted when every one of its rows is. The counts of its
// rows come along, so that how far the clinic is follows from the same rows.
QString patients_sql(const QString& where) {
  // A null converted falls to the ELSE branch and counts as open. A patient with three rows, two
  // of them converted, gets converted 0, diagnoses 3 and diagnoses_done 2.
  return "SELECT patient_id, MAX(lastname) AS lastname, MAX(firstname) AS firstname, "
         "MIN(CASE WHEN converted THEN 1 ELSE 0 END) AS converted, count(*) AS diagnoses, "
         "sum(CASE WHEN converted THEN 1 ELSE 0 END) AS diagnoses_done "
         "FROM remainingpatdiag " +
         where + " GROUP BY patient_id";
}
}  // namespace

int obrempatdiag::get_rem_pat(const QString& cursor) { return Query(patients_sql({}), cursor); }

int obrempatdiag::get_rem_pat_of(const QString& cursor, qint64 patient_id,
                                 const Database::Write& along) {
  return Query(patients_sql("WHERE patient_id = ?"), cursor, {patient_id}, along);
}

int obrempatdiag::get_pat_diag(const QString& cursor, qint64 patient_id) {
  return Query("SELECT * FROM remainingpatdiag WHERE patient_id = ? ORDER BY rempat_id", cursor,
               {patient_id});
}

int obrempatdiag::get_unique_codes(const QString& cursor) {
  return Query("SELECT DISTINCT upper(trim(org_diag)) AS diag_code FROM remainingpatdiag", cursor);
}

// For a changed patient, take the row away with -1 while it still holds the old values, then add
// the new one with 1: going from 2 of 3 done to 3 of 3 raises patients_done and diagnoses_done by
// 1 and leaves the others.
void obrempatdiag::Progress::count_row(const WorkTable& list, int row, int sign) {
  patients += sign;
  if (to_bool(list.value(row, "converted"))) patients_done += sign;
  diagnoses += sign * to_int(list.value(row, "diagnoses"));
  diagnoses_done += sign * to_int(list.value(row, "diagnoses_done"));
}

obrempatdiag::Progress obrempatdiag::progress_of(const WorkTable& patients) {
  Progress p;
  const int converted = patients.column("converted"), diagnoses = patients.column("diagnoses"),
            done = patients.column("diagnoses_done");
  for (int r = 0; r < patients.physical_count(); ++r) {
    // physical_count takes in rows marked deleted, which must not count.
    if (patients.is_deleted(r)) continue;
    ++p.patients;
    if (to_bool(patients.value(r, converted))) ++p.patients_done;
    p.diagnoses += to_int(patients.value(r, diagnoses));
    p.diagnoses_done += to_int(patients.value(r, done));
  }
  return p;
}

}  // namespace orx
