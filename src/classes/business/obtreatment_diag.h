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
};

}  // namespace orx
