#pragma once
// One diagnosis row of a treatment plan; its saves are logged.
#include "db/orxbusiness.h"

namespace orx {

class obtreatment_diag : public orxbusiness {
 public:
  obtreatment_diag(Database& db, DataSession& session)
      : orxbusiness(db, session, "treatment_diag", "trtdiag_id") {
    llogchanges = true;
  }

 protected:
  // A plan diagnosis has no patient of its own: it is the plan's patient.
  qint64 log_patient_id(const Record& row) override;
};

}  // namespace orx
