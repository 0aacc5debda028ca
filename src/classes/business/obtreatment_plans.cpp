#include "classes/business/obtreatment_plans.h"

#include "core/dates.h"

namespace orx {

obtreatment_plans::obtreatment_plans(Database& db, DataSession& session)
    : orxbusiness(db, session, "treatment_plans", "trtplan_id") {}

QString in_effect_condition(const QString& a) {
  // Dates may carry a time part or be stored as blanks by older programs. Read as text, a
  // server's date is YYYY-MM-DD as well.
  return QString(
             "(%1.effective_date IS NULL OR trim(CAST(%1.effective_date AS TEXT)) = '' OR "
             "substr(CAST(%1.effective_date AS TEXT), 1, 10) <= ?) AND "
             "(%1.ended_date IS NULL OR trim(CAST(%1.ended_date AS TEXT)) = '' OR "
             "substr(CAST(%1.ended_date AS TEXT), 1, 10) >= ?)")
      .arg(a);
}

QString rem_diag_source(const QString& join) {
  // Rows of one description in the order they were added, the same on every back end.
  return "FROM treatment_diag td "
         "JOIN treatment_plans tp ON tp.trtplan_id = td.trtplan_id "
         "JOIN patients p ON p.patient_id = tp.patient_id "
         "JOIN diagnostics d ON d.diag_id = td.diag_id " +
         (join.isEmpty() ? QString() : join + " ") + "WHERE p.status_id = 1 AND " +
         in_effect_condition("td") + " ORDER BY d.diag_desc, td.trtdiag_id";
}

int obtreatment_plans::get_rem_diag(const QString& cursor, const QDate& day) {
  const QString d = format_date(day);
  return Query(
      "SELECT trim(d.diag_code) AS org_code, d.diag_desc, d.diag_id, td.trtdiag_id, "
      "p.first_name AS firstname, p.last_name AS lastname, p.patient_id, tp.trtplan_id " +
          rem_diag_source(),
      cursor, {d, d});
}

int obtreatment_plans::get_pat_diag(const QString& cursor, qint64 patient_id, const QDate& day) {
  const QString d = format_date(day);
  return Query(
      "SELECT DISTINCT rtrim(d.diag_code) AS exp_1, td.disp_order, d.diag_desc, d.diag_id "
      "FROM treatment_diag td "
      "JOIN treatment_plans tp ON tp.trtplan_id = td.trtplan_id "
      "JOIN diagnostics d ON d.diag_id = td.diag_id "
      "WHERE tp.patient_id = ? AND " +
          in_effect_condition("td") + " ORDER BY td.disp_order",
      cursor, {patient_id, d, d});
}

}  // namespace orx
