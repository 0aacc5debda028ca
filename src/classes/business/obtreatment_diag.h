#pragma once
// One diagnosis row of a treatment plan; its saves are logged, and write only the fields that
// changed since the row was loaded, so that another workstation's change of another field stays.
#include <QHash>

#include "db/orxbusiness.h"

namespace orx {

class obtreatment_diag : public orxbusiness {
 public:
  obtreatment_diag(Database& db, DataSession& session)
      : orxbusiness(db, session, "treatment_diag", "trtdiag_id") {
    llogchanges = true;
    lcompareupdates = true;
  }
  // The plan's patient as the caller read it, so that the change rows need not ask.
  void know_plan_patient(qint64 plan, qint64 patient) { plan_patients_[plan] = patient; }

 protected:
  // A plan diagnosis has no patient column: its patient is the plan's.
  qint64 log_patient_id(const Record& row) override;

 private:
  // A plan's patient, asked once: a choice logs the old row and the new one of the same plan.
  QHash<qint64, qint64> plan_patients_;
};

}  // namespace orx
