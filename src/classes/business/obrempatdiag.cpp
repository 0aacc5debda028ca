#include "classes/business/obrempatdiag.h"

#include "core/datasession.h"
#include "core/value.h"

namespace orx {

obrempatdiag::obrempatdiag(Database& db, DataSession& session)
    : orxitemlist(db, session, "remainingpatdiag", "rempat_id") {
  lfreetable = true;
}

namespace {
// One row per patient; a patient is converted when every one of its rows is.
QString patients_sql(const QString& where) {
  return "SELECT patient_id, MAX(lastname) AS lastname, MAX(firstname) AS firstname, "
         "MIN(COALESCE(converted, 0)) AS converted FROM remainingpatdiag " +
         where + " GROUP BY patient_id";
}
}  // namespace

int obrempatdiag::get_rem_pat(const QString& cursor) { return Query(patients_sql({}), cursor); }

int obrempatdiag::get_rem_pat_of(const QString& cursor, qint64 patient_id) {
  return Query(patients_sql("WHERE patient_id = ?"), cursor, {patient_id});
}

int obrempatdiag::get_pat_diag(const QString& cursor, qint64 patient_id) {
  return Query("SELECT * FROM remainingpatdiag WHERE patient_id = ? ORDER BY rempat_id", cursor,
               {patient_id});
}

int obrempatdiag::get_unique_codes(const QString& cursor) {
  return Query("SELECT DISTINCT upper(trim(org_diag)) AS diag_code FROM remainingpatdiag", cursor);
}

obrempatdiag::Progress obrempatdiag::get_progress() {
  Progress p;
  if (Query("SELECT count(*) AS diagnoses, coalesce(sum(done), 0) AS diagnoses_done, "
            "count(DISTINCT patient_id) AS patients, "
            "count(DISTINCT patient_id) - count(DISTINCT CASE WHEN done = 0 THEN patient_id END) "
            "AS patients_done FROM (SELECT patient_id, "
            "CASE WHEN coalesce(converted, 0) <> 0 THEN 1 ELSE 0 END AS done "
            "FROM remainingpatdiag) AS w",
            "_progress") != 1)
    return p;
  auto t = session().table("_progress");
  p.diagnoses = to_int(t->value(0, 0));
  p.diagnoses_done = to_int(t->value(0, 1));
  p.patients = to_int(t->value(0, 2));
  p.patients_done = to_int(t->value(0, 3));
  session().close("_progress");
  return p;
}

}  // namespace orx
