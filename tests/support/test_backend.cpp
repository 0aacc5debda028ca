/*
 * Keeps one PostgreSQL cluster for the whole test process and copies each test database from a
 * template on it. started() does the slow set-up once and remembers the outcome in cluster(), the
 * state the other functions share.
 */
#include "support/test_backend.h"

#include <memory>

#include "db/database.h"
#include "support/pg_server.h"

namespace orx::test {

namespace {

struct Cluster {
  std::unique_ptr<PgServer> server;
  QString failure;
  bool tried = false;
  int made = 0;
};

Cluster& cluster() {
  static Cluster c;
  return c;
}

// The cluster, started on first use with a template database whose schema the program made.
PgServer* started() {
  Cluster& c = cluster();
  if (c.tried) return c.server.get();
  // Set before the attempt, so after a failure later tests get null and the same reason at once
  // instead of trying again.
  c.tried = true;
  if (!PgServer::binaries_present()) {
    c.failure = PgServer::absent_message();
    return nullptr;
  }
  auto pg = std::make_unique<PgServer>();
  if (!pg->start() || !pg->exec("CREATE DATABASE orx_template", "postgres")) {
    c.failure = "The test's PostgreSQL cluster did not start: " + pg->error();
    return nullptr;
  }
  {
    // The block closes this connection, because PostgreSQL refuses to copy a template that others
    // are connected to.
    Database db;
    if (!db.open_server(pg->login("orx_template"))) {
      c.failure = "The template database has no schema: " + db.last_error();
      return nullptr;
    }
  }
  // Handed over only when the template is ready; on the earlier returns pg is destroyed, which
  // stops the server.
  c.server = std::move(pg);
  return c.server.get();
}

}  // namespace

bool on_server() { return qEnvironmentVariable("ORX_TEST_BACKEND") == QLatin1String("postgres"); }

QString server_unavailable() {
  if (!on_server()) return {};
  started();
  return cluster().failure;
}

bool open_fresh_server_database(Database& db, QString* error) {
  PgServer* pg = started();
  if (!pg) {
    *error = cluster().failure;
    return false;
  }
  // Gives orx_test_1, orx_test_2 and so on; a failed creation still uses up its number.
  const QString name = QString("orx_test_%1").arg(++cluster().made);
  if (!pg->exec(QString("CREATE DATABASE %1 TEMPLATE orx_template").arg(name), "postgres")) {
    *error = pg->error();
    return false;
  }
  if (!db.open_server(pg->login(name))) {
    *error = db.last_error();
    return false;
  }
  return true;
}

QString location_of(const Database& db, QProcessEnvironment* env) {
  if (!db.is_server()) return db.folder();
  const ServerLogin& login = db.server_login();
  env->insert("ORX_HOLDER_PASSWORD", login.password());
  return QString("server:%1:%2:%3:%4")
      .arg(login.host)
      .arg(login.port)
      .arg(login.database, login.user);
}

// tried stays set, so a later started() returns null and does not start a second cluster.
void stop_test_server() { cluster().server.reset(); }

}  // namespace orx::test
