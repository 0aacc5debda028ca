/*
 * Checks the object that holds a patient's claim for as long as it lives: it takes the claim,
 * beats the heartbeat from a timer and gives the claim up when destroyed. Two workstations compete
 * for one claims table, and the tests move front_clock by hand because a beat stores that clock's
 * time. The stored row and the lost signal then show what a beat did.
 */
#include "classes/conversion/patient_claim.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "claims_fixture.h"
#include "core/dates.h"

using namespace orx;
using namespace std::chrono_literals;
using orx::test::kT;
using orx::test::minutes_after;
using orx::test::TwoWorkstations;

TEST(PatientClaim, HoldsThePatientForItsLifetime) {
  TwoWorkstations w;
  {
    auto taken = PatientClaim::take(w.front, 12);
    ASSERT_TRUE(taken.ok) << taken.result.error.toStdString();
    ASSERT_TRUE(taken.claim);
    EXPECT_TRUE(taken.claim->beating());
    EXPECT_EQ(taken.claim->interval(), 60s);

    auto refused = PatientClaim::take(w.back, 12);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.claim);
    EXPECT_EQ(refused.result.status, ClaimResult::HeldElsewhere);
    EXPECT_EQ(refused.result.holder.comp_name, "FRONT-2");
  }
  // The claim went out of scope with the block above, so its row must be gone by now.
  EXPECT_EQ(w.count("patient_claims"), 0);
  EXPECT_TRUE(PatientClaim::take(w.back, 12).ok);
}

TEST(PatientClaim, TimerBeatsTheHeartbeat) {
  TwoWorkstations w;
  auto taken = PatientClaim::take(w.front, 12);
  ASSERT_TRUE(taken.ok);
  w.front_clock = minutes_after(4);
  taken.claim->set_interval(0ms);  // due at once: the next pass of the event loop beats
  const QString beaten = format_datetime(minutes_after(4).toUTC());
  // The limit of 100 passes makes a timer that never fires fail the check below instead of hanging
  // the run.
  for (int pass = 0; pass < 100 && w.stored(12).section('|', 4) != beaten; ++pass)
    QCoreApplication::processEvents();
  EXPECT_EQ(w.stored(12).section('|', 4), beaten);
}

TEST(PatientClaim, SignalsLostOnceWhenAnotherWorkstationTookItOver) {
  TwoWorkstations w;
  auto taken = PatientClaim::take(w.front, 12);
  ASSERT_TRUE(taken.ok);
  QSignalSpy lost(taken.claim.get(), &PatientClaim::lost);

  taken.claim->beat();
  EXPECT_EQ(lost.count(), 0);
  // Six minutes is past the 300 seconds a heartbeat stays good for, so the claim changes hands.
  ASSERT_TRUE(w.back.claim(12, minutes_after(6)).took_over);
  w.front_clock = minutes_after(6);
  taken.claim->beat();
  taken.claim->beat();
  EXPECT_EQ(lost.count(), 1);
  EXPECT_FALSE(taken.claim->held());
  EXPECT_FALSE(taken.claim->beating());

  // Destroying an object whose claim is lost must leave the new holder's row alone.
  taken.claim.reset();
  EXPECT_EQ(w.holder_of(12), "BACK-1");
}

TEST(PatientClaim, DatabaseErrorKeepsTheClaimBeating) {
  TwoWorkstations w;
  auto taken = PatientClaim::take(w.front, 12);
  ASSERT_TRUE(taken.ok);
  QSignalSpy lost(taken.claim.get(), &PatientClaim::lost);
  // Without the table the beat fails, which says nothing about who holds the patient.
  w.second_db.exec("ALTER TABLE patient_claims RENAME TO claims_away");
  taken.claim->beat();
  EXPECT_EQ(lost.count(), 0);
  EXPECT_TRUE(taken.claim->held());
  EXPECT_TRUE(taken.claim->beating());

  w.second_db.exec("ALTER TABLE claims_away RENAME TO patient_claims");
  w.front_clock = minutes_after(1);
  taken.claim->beat();
  EXPECT_EQ(lost.count(), 0);
  EXPECT_EQ(w.stored(12).section('|', 4), format_datetime(minutes_after(1).toUTC()));
}
