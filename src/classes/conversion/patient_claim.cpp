#include "classes/conversion/patient_claim.h"

namespace orx {

PatientClaim::Taken PatientClaim::take(PatientClaims& claims, qint64 patient_id, QObject* parent) {
  Taken taken;
  taken.result = claims.claim(patient_id);
  taken.ok = taken.result.ok();
  if (taken.ok) taken.claim.reset(new PatientClaim(claims, patient_id, parent));
  return taken;
}

PatientClaim::PatientClaim(PatientClaims& claims, qint64 patient_id, QObject* parent)
    : QObject(parent), claims_(claims), patient_id_(patient_id) {
  timer_.setInterval(default_interval);
  connect(&timer_, &QTimer::timeout, this, &PatientClaim::beat);
  timer_.start();
}

PatientClaim::~PatientClaim() {
  if (held_) claims_.release(patient_id_);
}

void PatientClaim::released() {
  held_ = false;
  timer_.stop();
}

void PatientClaim::beat() {
  if (!held_) return;
  if (claims_.heartbeat(patient_id_) != Heartbeat::Lost) return;
  held_ = false;
  timer_.stop();
  emit lost();
}

}  // namespace orx
