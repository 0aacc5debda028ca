/*
 * Ties a stored claim to an object's lifetime through held_, which starts true and, once cleared
 * by a lost beat or released(), stays false.
 */
#include "classes/conversion/patient_claim.h"

namespace orx {

patient_claim::Taken patient_claim::take(patient_claims& claims, qint64 patient_id,
                                         QObject* parent) {
  Taken taken;
  taken.result = claims.claim(patient_id);
  taken.ok = taken.result.ok();
  if (taken.ok) taken.claim.reset(new patient_claim(claims, patient_id, parent));
  return taken;
}

patient_claim::patient_claim(patient_claims& claims, qint64 patient_id, QObject* parent)
    : QObject(parent), claims_(claims), patient_id_(patient_id) {
  // One beat per 60 s against the 300 s claim_expiry leaves room for a few failed ones.
  timer_.setInterval(default_interval);
  connect(&timer_, &QTimer::timeout, this, &patient_claim::beat);
  timer_.start();
}

patient_claim::~patient_claim() {
  if (held_) claims_.release(patient_id_);
}

void patient_claim::released() {
  held_ = false;
  timer_.stop();
}

void patient_claim::beat() {
  if (!held_) return;
  if (claims_.heartbeat(patient_id_) != Heartbeat::Lost) return;
  // Cleared before the signal, so slots see held() false and destruction sends no delete.
  held_ = false;
  timer_.stop();
  emit lost();
}

}  // namespace orx
