#pragma once
// Two workstations on one clinic database: two connections to the same database, each with its
// own claims (and so its own token), on clocks the test sets.
#include <gtest/gtest.h>

#include <QDateTime>

#include "classes/conversion/patient_claims.h"
#include "db/database.h"
#include "test_clinic.h"

namespace orx::test {

inline const QDateTime kT(QDate(2026, 3, 10), QTime(10, 42));

inline QDateTime minutes_after(int minutes, int seconds = 0) {
  return kT.addSecs(minutes * 60 + seconds);
}

struct TwoWorkstations : TestClinic {
  TwoWorkstations() {
    EXPECT_TRUE(second_db.open_like(db())) << second_db.last_error().toStdString();
  }
  // The stored claim on a patient, "token|user|workstation|claimed_at|heartbeat"; empty if none.
  QString stored(qint64 patient_id) {
    return db()
        .scalar(
            "SELECT claim_token || '|' || user_name || '|' || comp_name || '|' || claimed_at "
            "|| '|' || heartbeat FROM patient_claims WHERE patient_id = ?",
            {patient_id})
        .toString();
  }
  QString holder_of(qint64 patient_id) { return stored(patient_id).section('|', 2, 2); }

  QDateTime front_clock = kT;
  QDateTime back_clock = kT;
  Database second_db;
  PatientClaims front{db(), "MARY", "FRONT-2", [this] { return front_clock; }};
  PatientClaims back{second_db, "JOHN", "BACK-1", [this] { return back_clock; }};
};

}  // namespace orx::test
