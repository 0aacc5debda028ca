// A real server stopped and started under an open connection, a row held by another
// workstation, and a statement that runs too long: each is told in plain words, nothing is
// half-stored, and the connection comes back when the server does.
#include <gtest/gtest.h>

#include <QSqlDatabase>

#include "db/database.h"
#include "postgres/pg_suite.h"

namespace orx {
namespace {

using ServerFailures = test::PgSuite;

const QString kLost =
    "The connection to the server was lost; nothing of the last choice was stored.";

qint64 count_patients(Database& db) {
  return db.scalar("SELECT count(*) FROM patients").toLongLong();
}

TEST_F(ServerFailures, ALostConnectionIsToldAndTheNextStepConnectsAgain) {
  test::PgServer own;
  ASSERT_TRUE(own.start()) << own.error().toStdString();
  Database db;
  ASSERT_TRUE(db.open_server(own.login())) << db.last_error().toStdString();
  ASSERT_EQ(db.exec("INSERT INTO patients (last_name) VALUES ('Before')"), 1);

  own.stop();
  EXPECT_EQ(db.exec("INSERT INTO patients (last_name) VALUES ('While away')"), -1);
  EXPECT_EQ(db.last_error(), kLost);
  EXPECT_TRUE(db.connection_lost());
  EXPECT_EQ(db.select("SELECT * FROM patients", {}, "cPat", "patients"), nullptr);
  EXPECT_EQ(db.last_error(), kLost);
  EXPECT_FALSE(db.exec_batch("INSERT INTO patients (last_name) VALUES (?)", {{"Batch"}}));
  EXPECT_EQ(db.last_error(), kLost);

  ASSERT_TRUE(own.start_again()) << own.error().toStdString();
  EXPECT_EQ(count_patients(db), 1) << db.last_error().toStdString();  // nothing retried
  EXPECT_FALSE(db.connection_lost());
  ASSERT_EQ(db.exec("INSERT INTO patients (last_name) VALUES (?)", {"After"}), 1);

  // Lost inside a transaction: the transaction is gone with it, and nothing connects again
  // until it has been ended.
  ASSERT_TRUE(db.begin());
  ASSERT_EQ(db.exec("INSERT INTO patients (last_name) VALUES ('In a transaction')"), 1);
  own.stop();
  EXPECT_EQ(db.exec("UPDATE patients SET first_name = 'x'"), -1);
  EXPECT_EQ(db.last_error(), kLost);
  ASSERT_TRUE(own.start_again()) << own.error().toStdString();
  EXPECT_EQ(db.exec("UPDATE patients SET first_name = 'y'"), -1);
  EXPECT_FALSE(db.commit());
  EXPECT_EQ(count_patients(db), 2) << db.last_error().toStdString();
  EXPECT_EQ(db.scalar("SELECT count(*) FROM patients WHERE first_name IS NOT NULL").toInt(), 0);
}

// A server whose processes are stopped, as on a hung machine, keeps its connections open and
// answers nothing: the step gives up after the limit, and the workstation goes on once the
// server does.
TEST_F(ServerFailures, AServerThatStoppedAnsweringIsToldAfterTheLimit) {
  test::PgServer own;
  ASSERT_TRUE(own.start()) << own.error().toStdString();
  ServerLogin login = own.login();
  login.answer_timeout_ms = 4000;
  Database db;
  ASSERT_TRUE(db.open_server(login)) << db.last_error().toStdString();
  ASSERT_EQ(db.exec("INSERT INTO patients (last_name) VALUES ('Before')"), 1);

  // A server that answers is waited for, however long its statement takes.
  EXPECT_EQ(db.scalar("SELECT 7 FROM pg_sleep(6)").toInt(), 7) << db.last_error().toStdString();
  EXPECT_FALSE(db.connection_lost());

  // Inside a transaction: the transaction ends with the connection.
  ASSERT_TRUE(db.begin());
  ASSERT_EQ(db.exec("INSERT INTO patients (last_name) VALUES ('In a transaction')"), 1);
  ASSERT_TRUE(own.pause()) << own.error().toStdString();
  EXPECT_EQ(db.exec("UPDATE patients SET first_name = 'x'"), -1);
  EXPECT_EQ(db.last_error(), kLost);
  EXPECT_TRUE(db.connection_lost());
  EXPECT_FALSE(db.commit());
  // Connecting again while the server is still stopped gives up too.
  EXPECT_EQ(db.exec("INSERT INTO patients (last_name) VALUES ('Never sent')"), -1);
  EXPECT_EQ(db.last_error(), kLost);
  own.resume();
  EXPECT_EQ(count_patients(db), 1) << db.last_error().toStdString();
  EXPECT_FALSE(db.connection_lost());

  // A write on its own reached the stopped server, which may still do it when it goes on.
  ASSERT_TRUE(own.pause()) << own.error().toStdString();
  EXPECT_EQ(db.exec("INSERT INTO patients (last_name) VALUES ('While stopped')"), -1);
  EXPECT_TRUE(db.last_error().contains("may still be stored")) << db.last_error().toStdString();
  EXPECT_TRUE(db.connection_lost());
  own.resume();
  // So may a commit.
  ASSERT_TRUE(db.begin()) << db.last_error().toStdString();
  ASSERT_EQ(db.exec("INSERT INTO patients (last_name) VALUES ('Committed while stopped')"), 1);
  ASSERT_TRUE(own.pause()) << own.error().toStdString();
  EXPECT_FALSE(db.commit());
  EXPECT_TRUE(db.last_error().contains("may still be stored")) << db.last_error().toStdString();
  EXPECT_TRUE(db.connection_lost());
  own.resume();
  ASSERT_EQ(db.exec("INSERT INTO patients (last_name) VALUES (?)", {"After"}), 1)
      << db.last_error().toStdString();
  EXPECT_EQ(db.scalar("SELECT count(*) FROM patients WHERE last_name IN ('In a transaction', "
                      "'Never sent')")
                .toInt(),
            0);
}

TEST_F(ServerFailures, TheConnectionsProtectionIsTheSettingsNeverLess) {
  // The test cluster offers no TLS: asking for it must refuse to connect, not fall back.
  struct Case {
    QString sslmode, sslrootcert;
    bool opens;
    const char* says;
  } const cases[] = {
      {"", "", true, ""},
      {"disable", "", true, ""},
      {"prefer", "", true, ""},
      {"require", "", false, "SSL"},
      {"verify-full", "/nonexistent/root.crt", false, ""},
      {"verify-everything", "", false, "sslmode \"verify-everything\" is not one of"},
      {"require", "/tmp/a;sslmode=disable", false, "sslrootcert names a file with"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.sslmode + " " + c.sslrootcert).toStdString());
    ServerLogin login = server->login();
    login.sslmode = c.sslmode;
    login.sslrootcert = c.sslrootcert;
    Database db;
    EXPECT_EQ(db.open_server(login), c.opens) << db.last_error().toStdString();
    EXPECT_TRUE(db.last_error().contains(c.says)) << db.last_error().toStdString();
    EXPECT_FALSE(db.last_error().contains(server->password()));
  }
}

class RowHeldElsewhere : public test::PgSuite {
 protected:
  void SetUp() override {
    test::PgSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(db.open_server(server->login())) << db.last_error().toStdString();
    ASSERT_GE(db.exec("DELETE FROM patients"), 0);
    ASSERT_EQ(db.exec("INSERT INTO patients (patient_id, last_name) VALUES (1, 'Held'), "
                      "(2, 'Free')"),
              2);
    ASSERT_TRUE(other.open_like(db)) << other.last_error().toStdString();
    ASSERT_TRUE(other.begin());
    ASSERT_EQ(other.exec("UPDATE patients SET first_name = 'other' WHERE patient_id = 1"), 1);
    db.set_lock_wait(1500, 200);
    db.set_wait_notice([this](LockWait w) {
      said.push_back(w);
      if (w == LockWait::waiting && release_while_waiting && other.transaction_depth() > 0)
        other.commit();
    });
  }
  void TearDown() override {
    if (other.transaction_depth() > 0) other.rollback();
  }
  Database db, other;
  std::vector<LockWait> said;
  bool release_while_waiting = false;
};

TEST_F(RowHeldElsewhere, TheWaitIsToldAndEndsInAPlainMessage) {
  ASSERT_TRUE(db.begin());
  EXPECT_EQ(db.exec("UPDATE patients SET first_name = 'mine' WHERE patient_id = 1"), -1);
  const QString error = db.last_error();
  EXPECT_TRUE(error.contains("Another workstation")) << error.toStdString();
  for (const char* raw : {"55P03", "CONTEXT", "tuple", "lock timeout"})
    EXPECT_FALSE(error.contains(raw)) << error.toStdString();
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said.front(), LockWait::started);
  EXPECT_EQ(said.back(), LockWait::ended);
  // The transaction is still whole: the other row can be written and committed.
  EXPECT_EQ(db.exec("UPDATE patients SET first_name = 'mine' WHERE patient_id = 2"), 1);
  EXPECT_TRUE(db.commit()) << db.last_error().toStdString();
  EXPECT_EQ(db.scalar("SELECT first_name FROM patients WHERE patient_id = 2").toString(), "mine");
}

TEST_F(RowHeldElsewhere, ARowLetGoDuringTheWaitIsWritten) {
  release_while_waiting = true;
  ASSERT_TRUE(db.begin());
  EXPECT_EQ(db.exec("UPDATE patients SET first_name = 'mine' WHERE patient_id = 1"), 1)
      << db.last_error().toStdString();
  EXPECT_TRUE(db.commit());
  EXPECT_EQ(db.scalar("SELECT first_name FROM patients WHERE patient_id = 1").toString(), "mine");
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.front(), LockWait::started);
  EXPECT_EQ(said.back(), LockWait::ended);
}

TEST_F(RowHeldElsewhere, ReadsDoNotWaitAndNoStatementRunsWithoutEnd) {
  EXPECT_EQ(db.scalar("SELECT last_name FROM patients WHERE patient_id = 1").toString(), "Held");
  EXPECT_TRUE(said.empty());
  db.set_statement_timeout(300);
  EXPECT_FALSE(db.scalar("SELECT pg_sleep(30)").isValid());
  EXPECT_TRUE(db.last_error().contains("did not finish")) << db.last_error().toStdString();
  EXPECT_FALSE(db.connection_lost());
  db.set_statement_timeout(Database::kStatementTimeoutMs);
  EXPECT_EQ(db.scalar("SELECT 7").toInt(), 7);
}

}  // namespace
}  // namespace orx
