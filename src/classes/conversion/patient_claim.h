#pragma once
// One claim on a patient for as long as this object lives: taken by take(), renewed by a
// heartbeat on a timer, released when the object is destroyed. The picker has one while it is
// open, so that another workstation selecting the same patient is told who has it.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>

#include "classes/conversion/patient_claims.h"

namespace orx {

class PatientClaim : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds default_interval{60 * 1000};

  struct Taken {
    bool ok = false;
    ClaimResult result;                   // on failure: HeldElsewhere with the holder, or Failed
    std::unique_ptr<PatientClaim> claim;  // set exactly when ok
  };

  // Claims the patient now. claims must outlive the object it returns.
  static Taken take(PatientClaims& claims, qint64 patient_id, QObject* parent = nullptr);
  ~PatientClaim() override;  // releases the claim unless it was lost

  qint64 patient_id() const { return patient_id_; }
  bool held() const { return held_; }  // false once a heartbeat found the claim gone
  void set_interval(std::chrono::milliseconds interval) { timer_.setInterval(interval); }
  std::chrono::milliseconds interval() const { return timer_.intervalAsDuration(); }
  bool beating() const { return timer_.isActive(); }
  // The delete that gives the claim back, for a caller that sends it along with a read; once
  // it has succeeded, call released() so that the object deletes nothing more.
  Database::Write release_write() const { return claims_.release_write(patient_id_); }
  void released();

 public slots:
  // One heartbeat now. On a database error the claim is not given up; the next beat tries again.
  void beat();

 signals:
  // Another workstation took the patient over (ours had expired) or the claim was deleted.
  void lost();

 private:
  PatientClaim(PatientClaims& claims, qint64 patient_id, QObject* parent);

  PatientClaims& claims_;
  qint64 patient_id_;
  bool held_ = true;
  QTimer timer_;
};

}  // namespace orx
