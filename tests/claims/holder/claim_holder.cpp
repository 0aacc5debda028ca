// A second workstation for the claims tests: another process holding patient claims on the same
// database, driven by one command a line on standard input and answering one line each.
//   claim_holder FOLDER USER WORKSTATION
// FOLDER may be server:HOST:PORT:DATABASE:USER, the password then in $ORX_HOLDER_PASSWORD.
// prints "ready", then answers "claim ID TIME", "beat ID TIME" and "release ID" (TIME in ISO
// form). It ends at the end of its input without releasing what it holds.
#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QTextStream>

#include "classes/conversion/patient_claims.h"
#include "db/database.h"
#include "support/server_location.h"

using namespace orx;

namespace {

QString answer(PatientClaims& claims, const QStringList& words) {
  const QString command = words.value(0);
  const qint64 patient_id = words.value(1).toLongLong();
  const QDateTime when = QDateTime::fromString(words.value(2), Qt::ISODate);
  if (command == "claim") {
    const ClaimResult r = claims.claim(patient_id, when);
    switch (r.status) {
      case ClaimResult::Claimed:
        return r.took_over ? "took over" : "claimed";
      case ClaimResult::HeldElsewhere:
        return QString("held %1 %2 %3")
            .arg(r.holder.user_name, r.holder.comp_name,
                 r.holder.since.toUTC().toString(Qt::ISODate));
      case ClaimResult::Failed:
        return "failed " + r.error;
    }
  }
  if (command == "beat") {
    switch (claims.heartbeat(patient_id, when)) {
      case Heartbeat::Kept:
        return "kept";
      case Heartbeat::Lost:
        return "lost";
      case Heartbeat::Failed:
        return "failed " + claims.last_error();
    }
  }
  if (command == "release") return claims.release(patient_id) ? "released" : "failed";
  return "unknown command " + command;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  QTextStream out(stdout);
  if (args.size() != 4) {
    out << "usage: claim_holder FOLDER USER WORKSTATION" << Qt::endl;
    return 2;
  }
  Database db;
  const bool opened = test::open_location(db, args[1]);
  if (!opened) {
    out << "failed " << db.last_error() << Qt::endl;
    return 1;
  }
  PatientClaims claims(db, args[2], args[3]);
  out << "ready" << Qt::endl;
  QTextStream in(stdin);
  QString line;
  while (in.readLineInto(&line))
    out << answer(claims, line.split(' ', Qt::SkipEmptyParts)) << Qt::endl;
  return 0;
}
