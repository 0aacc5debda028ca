// Claims between two processes on one database file: the workstations of a clinic.
#include <gtest/gtest.h>

#include <QProcess>

#include "claims_fixture.h"

using namespace orx;
using orx::test::kT;
using orx::test::minutes_after;
using orx::test::TwoWorkstations;

namespace {

// The helper program claim_holder, one command a line, one answer a line.
class OtherProcess {
 public:
  // On the database the clinic's first connection has open.
  OtherProcess(const Database& db, const QString& user, const QString& comp) {
    QString where = db.folder();
    if (db.is_server()) {
      const ServerLogin& login = db.server_login();
      where = QString("server:%1:%2:%3:%4")
                  .arg(login.host)
                  .arg(login.port)
                  .arg(login.database, login.user);
      // The password goes by the environment, as a command line shows in process lists. What is
      // set here replaces the inherited environment, so it begins as a copy, and it must be set
      // before the start.
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("ORX_HOLDER_PASSWORD", login.password());
      process_.setProcessEnvironment(env);
    }
    process_.start(ORX_CLAIM_HOLDER_BIN, {where, user, comp});
  }
  ~OtherProcess() {
    // The end of its input ends the helper, which does not release its claims.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
  }
  QString next_line() {
    // Output can arrive in pieces, so this waits for a whole line. After 10 seconds of silence the
    // text returned matches no expected answer, and the check fails showing it.
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(10000)) return "(no answer: " + process_.errorString() + ")";
    return QString::fromUtf8(process_.readLine()).trimmed();
  }
  QString ask(const QString& command) {
    process_.write((command + "\n").toUtf8());
    return next_line();
  }
  void crash() {
    // Killed, the helper cannot release anything, so its claim stays in the database.
    process_.kill();
    process_.waitForFinished();
  }

 private:
  QProcess process_;
};

// UTC, so both processes mean the same moment; the form has no space, at which the helper splits
// its commands.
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
  // BACK-1 holds 12 by now, so the helper's heartbeat finds its claim gone.
  EXPECT_EQ(other.ask("beat 12 " + at(minutes_after(2))), "lost");
}

TEST(ClaimsAcrossProcesses, ACrashedProcessesClaimExpires) {
  TwoWorkstations w;
  OtherProcess other(w.db(), "MARY", "FRONT-2");
  ASSERT_EQ(other.next_line(), "ready");
  ASSERT_EQ(other.ask("claim 12 " + at(kT)), "claimed");
  ASSERT_EQ(other.ask("beat 12 " + at(minutes_after(3))), "kept");
  other.crash();

  // A claim lasts five minutes from the last heartbeat, not from the claim: beaten at minute 3, it
  // still holds at exactly 8 and can be taken one second later. The times are passed in, so
  // nothing waits.
  EXPECT_EQ(w.back.claim(12, minutes_after(8)).status, ClaimResult::HeldElsewhere);
  const ClaimResult r = w.back.claim(12, minutes_after(8, 1));
  EXPECT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_TRUE(r.took_over);
  EXPECT_EQ(w.holder_of(12), "BACK-1");
}
