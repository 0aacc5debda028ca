#pragma once
// The conversion work list: one row per treatment-plan diagnosis to convert.
#include "db/orxitemlist.h"

namespace orx {

class obrempatdiag : public orxitemlist {
 public:
  obrempatdiag(Database& db, DataSession& session);

  // One row per patient; converted is true when all of the patient's rows are; diagnoses and
  // diagnoses_done count its rows and those converted or ended.
  int get_rem_pat(const QString& cursor);
  // That patient's row alone; along: a write sent in the same round trip.
  int get_rem_pat_of(const QString& cursor, qint64 patient_id, const Database::Write& along = {});
  int get_pat_diag(const QString& cursor, qint64 patient_id);  // in stored order
  int get_unique_codes(const QString& cursor);  // distinct org_diag, trimmed and upper-cased

  // How far the work list is, from the rows of get_rem_pat.
  struct Progress {
    qint64 diagnoses = 0;
    qint64 diagnoses_done = 0;  // converted or ended
    qint64 patients = 0;
    qint64 patients_done = 0;  // every row done
    // Adds (sign 1) or takes away (sign -1) what one patient's row counts.
    void count_row(const WorkTable& patients, int row, int sign = 1);
  };
  static Progress progress_of(const WorkTable& patients);
};

}  // namespace orx
