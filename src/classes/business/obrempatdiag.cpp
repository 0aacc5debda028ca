#include "classes/business/obrempatdiag.h"

namespace orx {

obrempatdiag::obrempatdiag(Database& db, DataSession& session)
    : orxitemlist(db, session, "remainingpatdiag", "rempat_id") {
  lfreetable = true;
}

int obrempatdiag::get_rem_pat(const QString& cursor) {
  return Query(
      "SELECT patient_id, MAX(lastname) AS lastname, MAX(firstname) AS firstname, "
      "MIN(COALESCE(converted, 0)) AS converted FROM remainingpatdiag GROUP BY patient_id",
      cursor);
}

int obrempatdiag::get_pat_diag(const QString& cursor, qint64 patient_id) {
  return Query("SELECT * FROM remainingpatdiag WHERE patient_id = ? ORDER BY rempat_id", cursor,
               {patient_id});
}

int obrempatdiag::get_unique_codes(const QString& cursor) {
  return Query("SELECT DISTINCT upper(trim(org_diag)) AS diag_code FROM remainingpatdiag", cursor);
}

}  // namespace orx
