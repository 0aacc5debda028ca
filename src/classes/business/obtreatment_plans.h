#pragma once
// Treatment plans and the diagnoses in effect on them.
#include <QDate>

#include "db/orxbusiness.h"

namespace orx {

class Dialect;

class obtreatment_plans : public orxbusiness {
 public:
  obtreatment_plans(Database& db, DataSession& session);

  // Every plan diagnosis of an active patient in effect on the day, ordered by description.
  int get_rem_diag(const QString& cursor, const QDate& day = QDate::currentDate());
  // The distinct diagnoses in effect on the day on any plan of the patient, by disp_order.
  int get_pat_diag(const QString& cursor, qint64 patient_id, const QDate& day);
};

// FROM, WHERE and ORDER BY of get_rem_diag over td, tp, p and d; binds the day twice. d is the
// diagnostics table, or a list of its rows with the same diag_id and diag_desc (the preparation
// copies the same rows into the work list in one statement, their texts cleaned once).
QString rem_diag_source(const Dialect& dialect, const QString& diagnoses = "diagnostics");

// The SQL condition "treatment_diag row td in effect on the day bound twice".
QString in_effect_condition(const Dialect& dialect, const QString& alias);

}  // namespace orx
