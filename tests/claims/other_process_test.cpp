// Claims between two processes on one database file: the workstations of a clinic.
#include "other_process.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "claims_fixture.h"

using namespace orx;
using orx::test::kT;
using orx::test::minutes_after;
using orx::test::OtherProcess;
using orx::test::TwoWorkstations;

namespace {

// Sets a workstation in this process against one in a child process on the same database, with
// times passed in instead of waited for. The child's "ready" is read first, because each command
// is then paired with the next line it prints. Times go to it in UTC, as it reads ISO text.
QString at(const QDateTime& t) { return t.toUTC().toString(Qt::ISODate); }

}  // namespace

TEST(ClaimsAcrossProcesses, APatientOpenInAnotherProcessIsRefusedUntilReleased) {
  TwoWorkstations w;
  OtherProcess other(w.db(), "MARY", "FRONT-2");
  ASSERT_EQ(other.next_line(), "ready");
  ASSERT_EQ(other.ask("claim 12 " + at(kT)), "claimed");

  const ClaimResult r = w.back.claim(12, minutes_after(1));
  ASSERT_EQ(r.status, ClaimResult::HeldElsewhere);
  EXPECT_EQ(r.holder.user_name, "MARY");
  EXPECT_EQ(r.holder.comp_name, "FRONT-2");
  EXPECT_EQ(r.holder.since, kT);

  ASSERT_TRUE(w.back.claim(13, kT).ok());
  EXPECT_EQ(other.ask("claim 13 " + at(minutes_after(1))), "held JOHN BACK-1 " + at(kT));

  EXPECT_EQ(other.ask("release 12"), "released");
  EXPECT_TRUE(w.back.claim(12, minutes_after(1)).ok());
  // The first holder learns only from its next heartbeat that the patient has passed to someone
  // else.
  EXPECT_EQ(other.ask("beat 12 " + at(minutes_after(2))), "lost");
}

TEST(ClaimsAcrossProcesses, ACrashedProcessesClaimExpires) {
  TwoWorkstations w;
  OtherProcess other(w.db(), "MARY", "FRONT-2");
  ASSERT_EQ(other.next_line(), "ready");
  ASSERT_EQ(other.ask("claim 12 " + at(kT)), "claimed");
  ASSERT_EQ(other.ask("beat 12 " + at(minutes_after(3))), "kept");
  other.crash();

  // Expiry counts from the last heartbeat, at minute 3, not from the claim. At minute 8, exactly
  // five minutes later, the claim still holds; one second more and it can be taken over.
  EXPECT_EQ(w.back.claim(12, minutes_after(8)).status, ClaimResult::HeldElsewhere);
  const ClaimResult r = w.back.claim(12, minutes_after(8, 1));
  EXPECT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_TRUE(r.took_over);
  EXPECT_EQ(w.holder_of(12), "BACK-1");
}
