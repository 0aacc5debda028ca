#include "classes/conversion/patient_claims.h"

#include <gtest/gtest.h>

#include "claims_fixture.h"
#include "core/dates.h"

using namespace orx;
using orx::test::kT;
using orx::test::minutes_after;
using orx::test::TwoWorkstations;

TEST(PatientClaims, SecondWorkstationIsToldWhoHasThePatientOpen) {
  TwoWorkstations w;
  const ClaimResult first = w.front.claim(12, kT);
  ASSERT_EQ(first.status, ClaimResult::Claimed) << first.error.toStdString();
  EXPECT_FALSE(first.took_over);

  const ClaimResult refused = w.back.claim(12, minutes_after(1));
  ASSERT_EQ(refused.status, ClaimResult::HeldElsewhere);
  EXPECT_EQ(refused.holder.user_name, "MARY");
  EXPECT_EQ(refused.holder.comp_name, "FRONT-2");
  EXPECT_EQ(refused.holder.since, kT);
  EXPECT_EQ(held_claim_message(12, "Ann Smith", refused.holder, minutes_after(1)),
            "Patient 12 (Ann Smith) is open on workstation FRONT-2 by MARY since 10:42.\n"
            "Try again when it is closed.");

  // Our own claim is refreshed, not refused; another patient is free.
  EXPECT_EQ(w.front.claim(12, minutes_after(2)).status, ClaimResult::Claimed);
  // A repeated claim must update the existing row, not add a second one for the patient.
  EXPECT_EQ(w.count("patient_claims"), 1);
  EXPECT_EQ(w.back.claim(13, kT).status, ClaimResult::Claimed);
}

// Opening the patient again moves the heartbeat on; the others are still told since when.
TEST(PatientClaims, RefreshingOurClaimKeepsWhenItWasTaken) {
  TwoWorkstations w;
  ASSERT_TRUE(w.front.claim(12, kT).ok());
  const ClaimResult again = w.front.claim(12, minutes_after(4));
  ASSERT_TRUE(again.ok()) << again.error.toStdString();
  EXPECT_FALSE(again.took_over);
  // Alive by the new heartbeat, five minutes after the first.
  const ClaimResult refused = w.back.claim(12, minutes_after(6));
  ASSERT_EQ(refused.status, ClaimResult::HeldElsewhere);
  EXPECT_EQ(refused.holder.since, kT);
}

TEST(PatientClaims, ReleaseFreesThePatientButOnlyOurOwnClaim) {
  TwoWorkstations w;
  ASSERT_TRUE(w.front.claim(12, kT).ok());
  EXPECT_TRUE(w.back.release(12));  // not its claim: nothing deleted
  EXPECT_EQ(w.holder_of(12), "FRONT-2");
  EXPECT_EQ(w.back.claim(12, kT).status, ClaimResult::HeldElsewhere);

  EXPECT_TRUE(w.front.release(12));
  EXPECT_EQ(w.count("patient_claims"), 0);
  EXPECT_EQ(w.back.claim(12, kT).status, ClaimResult::Claimed);
}

// The limit is inclusive in both directions: 300 seconds still counts as alive, and 301 seconds,
// or 301 seconds in the future, does not.
TEST(PatientClaims, ClaimWithAStaleHeartbeatIsTakenOver) {
  struct Case {
    int seconds_later;  // when the second workstation asks, after the first one's heartbeat
    bool taken_over;
  };
  // A heartbeat far in the future is a crashed workstation's wrong clock, not a live claim.
  const Case cases[] = {{299, false},  {300, false}, {301, true},
                        {-299, false}, {-301, true}, {24 * 3600, true}};
  TwoWorkstations w;
  qint64 patient_id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds_later);
    // A fresh patient for each case keeps the row left by the case before out of the result.
    ++patient_id;
    ASSERT_TRUE(w.front.claim(patient_id, kT).ok());
    const ClaimResult r = w.back.claim(patient_id, minutes_after(0, c.seconds_later));
    EXPECT_EQ(r.status, c.taken_over ? ClaimResult::Claimed : ClaimResult::HeldElsewhere);
    EXPECT_EQ(r.took_over, c.taken_over);
    EXPECT_EQ(w.holder_of(patient_id), c.taken_over ? "BACK-1" : "FRONT-2");
  }
  // A row that says nothing about its holder blocks nobody.
  w.insert("patient_claims", {{"patient_id", 200}});
  EXPECT_TRUE(w.back.claim(200, kT).took_over);
}

TEST(PatientClaims, HeartbeatKeepsTheClaimAlive) {
  TwoWorkstations w;
  ASSERT_TRUE(w.front.claim(12, kT).ok());
  EXPECT_EQ(w.front.heartbeat(12, minutes_after(4)), Heartbeat::Kept);
  EXPECT_EQ(w.front.heartbeat(12, minutes_after(8)), Heartbeat::Kept);
  // The claim is 12 minutes old, but its last heartbeat at minute 8 is 240 seconds old, so it is
  // alive.
  const ClaimResult r = w.back.claim(12, minutes_after(12));
  ASSERT_EQ(r.status, ClaimResult::HeldElsewhere);
  EXPECT_EQ(r.holder.since, kT);  // the claim's start, not its last heartbeat
  // Minute 13 and one second is 301 seconds after the heartbeat at minute 8. The refused attempt
  // at minute 12 must not have refreshed it.
  EXPECT_TRUE(w.back.claim(12, minutes_after(13, 1)).took_over);
}

TEST(PatientClaims, TakenOverClaimIsLostAndItsReleaseSparesTheNewHolder) {
  TwoWorkstations w;
  ASSERT_TRUE(w.front.claim(12, kT).ok());
  ASSERT_TRUE(w.back.claim(12, minutes_after(6)).took_over);

  EXPECT_EQ(w.front.heartbeat(12, minutes_after(6)), Heartbeat::Lost);
  // Release reports success though it deletes nothing: the caller no longer holds the patient,
  // which is all it asked for.
  EXPECT_TRUE(w.front.release(12));
  EXPECT_EQ(w.holder_of(12), "BACK-1");
  EXPECT_EQ(w.back.heartbeat(12, minutes_after(7)), Heartbeat::Kept);

  const ClaimResult r = w.front.claim(12, minutes_after(8));
  ASSERT_EQ(r.status, ClaimResult::HeldElsewhere);
  EXPECT_EQ(r.holder.user_name, "JOHN");
  EXPECT_EQ(r.holder.since, minutes_after(6));
  // A patient whose claim was deleted is lost too.
  EXPECT_EQ(w.front.heartbeat(99, kT), Heartbeat::Lost);
}

TEST(PatientClaims, StoresUtcSoSummerTimeDoesNotExpireALiveClaim) {
  TwoWorkstations w;
  // The clocks go forward an hour at 01:59 local time (UTC+1 to UTC+2): two minutes pass.
  const QDateTime before(QDate(2026, 3, 29), QTime(1, 59), Qt::OffsetFromUTC, 3600);
  // In UTC the two times are 00:59 and 01:01, 120 seconds apart. Compared by local clock reading
  // they would be 62 minutes apart, and a live claim would be taken over.
  const QDateTime after(QDate(2026, 3, 29), QTime(3, 1), Qt::OffsetFromUTC, 7200);
  ASSERT_TRUE(w.front.claim(12, before).ok());
  EXPECT_EQ(w.stored(12).section('|', 3), "2026-03-29 00:59:00|2026-03-29 00:59:00");
  EXPECT_EQ(w.back.claim(12, after).status, ClaimResult::HeldElsewhere);
}

TEST(PatientClaims, NamesAreCutToTheirFieldWidths) {
  TwoWorkstations w;
  // The names of 60 and 40 characters are stored as 50 and 30. Ownership has to be compared with
  // the cut names, or this workstation would take its own claim for lost.
  patient_claims wordy(w.db(), QString(60, 'U'), QString(40, 'C'));
  ASSERT_TRUE(wordy.claim(12, kT).ok());
  EXPECT_EQ(w.stored(12).section('|', 1, 2), QString(50, 'U') + "|" + QString(30, 'C'));
  EXPECT_EQ(wordy.heartbeat(12, kT), Heartbeat::Kept);  // the stored token is still ours
}

TEST(PatientClaims, DatabaseErrorsAreResultsWithAClearText) {
  TwoWorkstations w;
  ASSERT_TRUE(w.front.claim(12, kT).ok());
  w.second_db.exec("ALTER TABLE patient_claims RENAME TO claims_away");
  const ClaimResult r = w.front.claim(13, kT);
  EXPECT_EQ(r.status, ClaimResult::Failed);
  EXPECT_TRUE(r.error.startsWith("Patient 13 could not be reserved for this workstation: "))
      << r.error.toStdString();
  EXPECT_EQ(w.front.heartbeat(12, kT), Heartbeat::Failed);  // not Lost: the claim may be there
  EXPECT_FALSE(w.front.release(12));

  // A closed connection must also come back as a Failed result with a text, like a query that
  // fails.
  w.second_db.close();
  const ClaimResult closed = w.back.claim(12, kT);
  EXPECT_EQ(closed.status, ClaimResult::Failed);
  EXPECT_TRUE(closed.error.contains("not open")) << closed.error.toStdString();
}

TEST(PatientClaims, MessageCopesWithWhatTheHolderDidNotLeave) {
  // A claim that began on an earlier day shows its date as well as the time, and a blank patient
  // name drops the brackets.
  const ClaimHolder yesterday{"MARY", "FRONT-2", kT.addDays(-1)};
  EXPECT_EQ(held_claim_message(12, "  ", yesterday, kT),
            "Patient 12 is open on workstation FRONT-2 by MARY since 2026-03-09 10:42.\n"
            "Try again when it is closed.");
  // An empty holder has no start time, so the "since" part is left out, while the two names get
  // substitutes.
  EXPECT_EQ(held_claim_message(12, "Ann Smith", ClaimHolder{}, kT),
            "Patient 12 (Ann Smith) is open on workstation (unnamed) by (unknown user).\n"
            "Try again when it is closed.");
}
