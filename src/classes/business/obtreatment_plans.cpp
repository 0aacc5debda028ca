/*
 * Queries the treatment plan diagnoses that are in effect on a given day. Both queries share
 * in_effect_condition, whose two placeholders come after any others in the statement, so the day
 * is bound twice at the end of the parameters.
 */
#include "classes/business/obtreatment_plans.h"

#include "core/dates.h"
#include "db/dialect.h"

namespace orx {

obtreatment_plans::obtreatment_plans(Database& db, DataSession& session)
    : orxbusiness(db, session, "treatment_plans", "trtplan_id") {}

QString in_effect_condition(const Dialect& dialect, const QString& a) {
  // Both bounds are inclusive: a row effective on the 1st and ended on the 31st is in effect on
  // both days.
  return dialect.empty_or_date(a + ".effective_date", "<=") + " AND " +
         dialect.empty_or_date(a + ".ended_date", ">=");
}

// The joins are inner, so a plan row whose diag_id is not in the given diagnoses source drops out.
QString rem_diag_source(const Dialect& dialect, const QString& diagnoses) {
  // Rows of one description in the order they were added, the same on every back end.
  return QString(
             "FROM treatment_diag td "
             "JOIN treatment_plans tp ON tp.trtplan_id = td.trtplan_id "
             "JOIN patients p ON p.patient_id = tp.patient_id "
             "JOIN %1 d ON d.diag_id = td.diag_id "
             "WHERE p.status_id = 1 AND %2 ORDER BY d.diag_desc, td.trtdiag_id")
      .arg(diagnoses, in_effect_condition(dialect, "td"));
}

int obtreatment_plans::get_rem_diag(const QString& cursor, const QDate& day) {
  const QString d = format_date(day);
  return Query(
      "SELECT trim(d.diag_code) AS org_code, d.diag_desc, d.diag_id, td.trtdiag_id, "
      "p.first_name AS firstname, p.last_name AS lastname, p.patient_id, tp.trtplan_id " +
          rem_diag_source(db().dialect()),
      cursor, {d, d});
}

// DISTINCT takes in disp_order as well: one diagnosis on two plans comes once when both have order
// 1, but twice with orders 1 and 3.
int obtreatment_plans::get_pat_diag(const QString& cursor, qint64 patient_id, const QDate& day) {
  const QString d = format_date(day);
  return Query(
      "SELECT DISTINCT rtrim(d.diag_code) AS exp_1, td.disp_order, d.diag_desc, d.diag_id "
      "FROM treatment_diag td "
      "JOIN treatment_plans tp ON tp.trtplan_id = td.trtplan_id "
      "JOIN diagnostics d ON d.diag_id = td.diag_id "
      "WHERE tp.patient_id = ? AND " +
          in_effect_condition(db().dialect(), "td") + " ORDER BY td.disp_order",
      cursor, {patient_id, d, d});
}

}  // namespace orx
