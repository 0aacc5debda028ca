// The server's dialect on a real PostgreSQL server: every table, index and change counter of the
// practice database is made from it, keys come back from inserts, a statement of many rows
// moves a counter once, rows read for update stay locked, and the stored forms of logicals and
// dates go in and come out as the server's own types.
#include "db/dialect.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "db/schema.h"
#include "postgres/pg_suite.h"

namespace orx {
namespace {

class PgDialect : public test::PgSuite {
 protected:
  // A connection of its own, named for the test.
  QSqlDatabase connect(const QString& tag) {
    QSqlDatabase db =
        QSqlDatabase::addDatabase("QPSQL", tag + QUuid::createUuid().toString(QUuid::Id128));
    db.setHostName(server->host());
    db.setPort(server->port());
    db.setDatabaseName("orxdb");
    db.setUserName(server->superuser());
    db.setPassword(server->password());
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    names << db.connectionName();
    return db;
  }
  void TearDown() override {
    for (const QString& n : names) {
      QSqlDatabase::database(n, false).close();
      QSqlDatabase::removeDatabase(n);
    }
  }
  static bool run(QSqlQuery& q, const QString& sql) {
    const bool ok = q.exec(sql);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return ok;
  }
  QStringList names;
};

TEST_F(PgDialect, MakesThePracticeDatabaseAndSpeaksItsTypes) {
  const Dialect& d = postgres_dialect();
  EXPECT_EQ(dialect_of_driver("QPSQL"), &d);
  EXPECT_EQ(dialect_of_driver("QSQLITE"), &sqlite_dialect());
  QSqlDatabase db = connect("schema");
  {
    QSqlQuery q(db);
    for (const TableDef& t : practice_tables()) ASSERT_TRUE(run(q, d.create_table(t)));
    for (const IndexDef& i : practice_indexes()) ASSERT_TRUE(run(q, d.create_index(i)));
    for (const QString& t : versioned_tables())
      for (const QString& sql : d.count_changes(t)) ASSERT_TRUE(run(q, sql));
    for (const ViewDef& v : practice_views()) ASSERT_TRUE(run(q, d.create_view(v)));
    // The widths hold on the server: a text one longer than its field is refused.
    ASSERT_TRUE(run(q,
                    "SELECT character_maximum_length FROM information_schema.columns "
                    "WHERE table_name = 'remainingpatdiag' AND column_name = 'org_diag'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 10);
  }

  // A key comes back; the stored forms are the server's own types.
  QSqlQuery q(db);
  ASSERT_TRUE(
      q.prepare("INSERT INTO treatment_diag (trtplan_id, diag_id, effective_date, entered_date) "
                "VALUES (?, ?, ?, ?)" +
                d.returning("trtdiag_id")));
  q.addBindValue(7);
  q.addBindValue(3);
  q.addBindValue(d.stored_date(QDate(2015, 10, 1)));
  q.addBindValue(d.stored_datetime(QDateTime(QDate(2015, 10, 1), QTime(8, 30, 5))));
  ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  ASSERT_TRUE(q.next());
  const qint64 key = q.value(0).toLongLong();
  EXPECT_GT(key, 0);
  ASSERT_TRUE(run(q, QString("SELECT effective_date, entered_date, ended_date FROM "
                             "treatment_diag WHERE trtdiag_id = %1")
                         .arg(key)));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toDate(), QDate(2015, 10, 1));
  EXPECT_EQ(q.value(1).toDateTime(), QDateTime(QDate(2015, 10, 1), QTime(8, 30, 5)));
  EXPECT_TRUE(q.value(2).isNull());
  ASSERT_TRUE(
      q.prepare("INSERT INTO diagnostics (diag_code, icd10, inactive) VALUES (?, ?, ?), "
                "(?, ?, ?)"));
  for (const QVariant& v : {QVariant("M545"), d.stored_logical(true), d.stored_logical(false),
                            QVariant("M546"), d.stored_logical(true), d.stored_logical(false)})
    q.addBindValue(v);
  ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  // One statement of two rows moves the counter once; each further statement once more.
  ASSERT_TRUE(run(q, "UPDATE diagnostics SET diag_desc = 'x'"));
  ASSERT_TRUE(run(q, "SELECT version FROM table_versions WHERE table_name = 'diagnostics'"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), 2);
  ASSERT_TRUE(run(q,
                  "SELECT count(*) FROM diagnostics WHERE icd10 AND NOT inactive AND "
                  "strpos(diag_code, '54') = 2"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST_F(PgDialect, RowsReadForUpdateStayLockedUntilTheWriterCommits) {
  const Dialect& d = postgres_dialect();
  QSqlDatabase a = connect("a"), b = connect("b");
  QSqlQuery qa(a), qb(b);
  ASSERT_TRUE(run(qa, d.create_table(*find_table("remainingpatdiag"))));
  ASSERT_TRUE(run(qa, "INSERT INTO remainingpatdiag (rempat_id, converted) VALUES (1, false)"));
  ASSERT_TRUE(run(qa, d.begin_write()));
  ASSERT_TRUE(
      run(qa, "SELECT converted FROM remainingpatdiag WHERE rempat_id = 1" + d.lock_rows()));
  // The other workstation cannot take the same row meanwhile.
  ASSERT_TRUE(run(qb, "SET lock_timeout = '200ms'"));
  EXPECT_FALSE(qb.exec("UPDATE remainingpatdiag SET converted = true WHERE rempat_id = 1"));
  ASSERT_TRUE(run(qa, "UPDATE remainingpatdiag SET converted = true WHERE rempat_id = 1"));
  ASSERT_TRUE(run(qa, "COMMIT"));
  ASSERT_TRUE(run(qb, "SELECT converted FROM remainingpatdiag WHERE rempat_id = 1"));
  ASSERT_TRUE(qb.next());
  EXPECT_TRUE(qb.value(0).toBool());
}

}  // namespace
}  // namespace orx
