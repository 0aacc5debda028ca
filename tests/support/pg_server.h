#pragma once
// A throwaway PostgreSQL 15 cluster for tests: its own temporary folder, a free loopback port,
// password authentication on TCP (scram-sha-256), a database orxdb. Stopped and removed with
// the object.
//
//   PgServer pg;
//   if (!PgServer::binaries_present()) GTEST_SKIP() << PgServer::absent_message();
//   ASSERT_TRUE(pg.start()) << pg.error().toStdString();
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

#include "db/database.h"

namespace orx::test {

class PgServer {
 public:
  PgServer();
  ~PgServer();
  PgServer(const PgServer&) = delete;
  PgServer& operator=(const PgServer&) = delete;

  static QString bin_dir();  // /usr/lib/postgresql/15/bin, or $ORX_PG_BIN
  static bool binaries_present();
  static QString absent_message();

  // initdb, start, wait until it accepts connections, create orxdb. False with error() set.
  // settings: more of the server's settings, "name=value" each (a benchmark's statistics).
  bool start(const QStringList& settings = {});
  void stop();
  // Starts the stopped cluster again on the same port, with what it held.
  bool start_again();
  bool running() const { return running_; }
  // Stops the server's processes where they are (SIGSTOP), as a hung machine would leave them:
  // connections stay open and nothing answers. resume() lets them go on; so do stop(), the
  // destructor and, should this process end first, a small guard process of its own.
  bool pause();
  void resume();
  const QString& error() const { return error_; }

  QString host() const { return QStringLiteral("127.0.0.1"); }
  int port() const { return port_; }
  QString superuser() const { return QStringLiteral("postgres"); }
  const QString& password() const { return password_; }
  // The superuser's login to one of the cluster's databases.
  ServerLogin login(const QString& database = QStringLiteral("orxdb")) const;

  // Runs statements as the superuser over TCP (Qt's PostgreSQL driver). False with error() set.
  bool exec(const QString& sql, const QString& database = QStringLiteral("orxdb"));

 private:
  bool run(const QString& program, const QStringList& args, QString* output = nullptr);
  QStringList as_cluster_owner(const QString& program, const QStringList& args) const;
  bool give_to_cluster_owner(const QString& path);
  bool wait_ready();
  void launch();  // the server on port_; running_ says whether it came up

  QTemporaryDir dir_;
  QString data_, sockets_, log_;
  QString password_;
  int port_ = 0;
  QStringList settings_;  // the server's own settings given to start()
  bool as_root_ = false;
  bool running_ = false;
  QProcess server_;
  QString error_;
  std::vector<int> paused_;  // process ids, the postmaster first
  int guard_pipe_ = -1;      // the guard lets them go on when this end closes
  int guard_ = -1;           // the guard's process id
};

}  // namespace orx::test
