#pragma once
// Another workstation in a process of its own: the helper program claim_holder on the database
// a test's first connection has open.
#include <QProcess>

#include "db/database.h"

namespace orx::test {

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
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("ORX_HOLDER_PASSWORD", login.password());
      process_.setProcessEnvironment(env);
    }
    process_.start(ORX_CLAIM_HOLDER_BIN, {where, user, comp});
  }
  ~OtherProcess() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
  }
  QString next_line() {
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(10000)) return "(no answer: " + process_.errorString() + ")";
    return QString::fromUtf8(process_.readLine()).trimmed();
  }
  QString ask(const QString& command) {
    process_.write((command + "\n").toUtf8());
    return next_line();
  }
  void crash() {
    process_.kill();
    process_.waitForFinished();
  }

 private:
  QProcess process_;
};

}  // namespace orx::test
