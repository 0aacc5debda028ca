#pragma once
// One claim on a patient held for as long as this object lives: taken by take(), kept alive
// by a heartbeat on a timer, released when the object goes. The picker holds one while it is
// open, so that another workstation selecting the same patient is told who has it.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>

#include "classes/conversion/patient_claims.h"

namespace orx {

class patient_claim : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds default_interval{60 * 1000};

  struct Taken {
    bool ok = false;
    ClaimResult result;                    // on failure: HeldElsewhere with the holder, or Failed
    std::unique_ptr<patient_claim> claim;  // set exactly when ok
  };

  // Claims the patient now. claims must outlive the object it returns.
  static Taken take(patient_claims& claims, qint64 patient_id, QObject* parent = nullptr);
  ~patient_claim() override;  // releases the claim unless it was lost

  qint64 patient_id() const { return patient_id_; }
  bool held() const { return held_; }  // false once a heartbeat found the claim gone
  void set_interval(std::chrono::milliseconds interval) { timer_.setInterval(interval); }
  std::chrono::milliseconds interval() const { return timer_.intervalAsDuration(); }
  bool beating() const { return timer_.isActive(); }
  // The delete that gives the claim back, for a caller that sends it along with a read; once
  // it went through, released() says so and the object deletes nothing more.
  Database::Write release_write() const { return claims_.release_write(patient_id_); }
  void released();

 public slots:
  // One heartbeat now. A database error keeps the claim and tries again at the next beat.
  void beat();

 signals:
  // Another workstation took the patient over (ours had expired) or the claim was deleted.
  void lost();

 private:
  patient_claim(patient_claims& claims, qint64 patient_id, QObject* parent);

  patient_claims& claims_;
  qint64 patient_id_;
  bool held_ = true;
  QTimer timer_;
};

}  // namespace orx
