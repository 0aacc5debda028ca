#include "db/database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/dates.h"
#include "db/schema.h"
#include "support/test_backend.h"
#include "test_clinic.h"

using namespace orx;

TEST(Database, MissingFolderIsAnErrorAndCreatesNothing) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("nope");
  Database db;
  EXPECT_FALSE(db.open(missing));
  EXPECT_TRUE(db.last_error().contains(missing));
  EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(Database, ForeignFileIsRefusedAndLeftUntouched) {
  QTemporaryDir dir;
  QFile f(dir.filePath("orxdb.db"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Content without SQLite's file header, so it cannot pass for a database. Comparing all 4096
  // bytes later, and finding no "-wal" file, shows that the refusal came before any write or
  // journal change.
  const QByteArray junk(4096, 'x');
  f.write(junk);
  f.close();
  Database db;
  EXPECT_FALSE(db.open(dir.path()));
  EXPECT_TRUE(db.last_error().contains("orxdb.db"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), junk);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("orxdb.db-wal")));
}

// SQLite itself takes a zero-length file for a valid empty database, so the refusal has to come
// from open(), which must know whether the file was there before it.
TEST(Database, AnEmptyFileIsANewDatabaseOnlyWhenThisOpenMadeIt) {
  const struct {
    const char* what;
    bool empty_file_there;
    bool opens;
  } cases[] = {{"no file yet", false, true}, {"an empty file found", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString file = dir.filePath("orxdb.db");
    if (c.empty_file_there) {
      // Opening for writing creates the file with no bytes, and the QFile closes at the end of
      // this block, before the database looks at it.
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Database db;
    EXPECT_EQ(db.open(dir.path()), c.opens) << db.last_error().toStdString();
    if (c.opens) {
      EXPECT_TRUE(db.scalar("SELECT count(*) FROM patients").isValid());
    } else {
      EXPECT_TRUE(db.last_error().contains("orxdb.db")) << db.last_error().toStdString();
      EXPECT_TRUE(db.last_error().contains("empty")) << db.last_error().toStdString();
      EXPECT_EQ(QFileInfo(file).size(), 0);
      EXPECT_FALSE(QFileInfo::exists(file + "-wal"));
    }
  }
}

TEST(Database, CreatesEveryTableAndAddsMissingColumnsWithoutDropping) {
  QTemporaryDir dir;
  {
    // A database made by another program, with fewer columns and its own row.
    QProcess p;
    // Needs the sqlite3 command-line program on the path; if it cannot start, waitForFinished() is
    // false and the test stops. As a separate process it has let go of the file once it exits.
    p.start("sqlite3",
            {dir.filePath("orxdb.db"),
             "CREATE TABLE diagnostics (diag_id INTEGER PRIMARY KEY, diag_code CHAR(10));"
             "INSERT INTO diagnostics VALUES (7, '7242      ');"
             "CREATE TABLE oddity (x INTEGER);"});
    ASSERT_TRUE(p.waitForFinished());
    ASSERT_EQ(p.exitCode(), 0);
  }
  Database db;
  ASSERT_TRUE(db.open(dir.path())) << db.last_error().toStdString();
  // count(*) gives a valid value, 0, even for an empty table, so an invalid one means that the
  // select failed.
  for (const TableDef& t : practice_tables())
    EXPECT_TRUE(db.scalar("SELECT count(*) FROM \"" + t.name + "\"").isValid())
        << t.name.toStdString();
  // The code comes back with its six padding blanks: adding columns must not trim or rewrite the
  // rows already there.
  EXPECT_EQ(db.scalar("SELECT diag_code FROM diagnostics WHERE diag_id = 7").toString(),
            "7242      ");
  EXPECT_EQ(db.scalar("SELECT count(icd10) FROM diagnostics").toInt(), 0);  // the added column
  EXPECT_TRUE(db.scalar("SELECT count(*) FROM oddity").isValid());
  db.close();
  ASSERT_TRUE(db.open(dir.path()));  // a second open changes nothing
}

namespace {

// A second connection to a clinic's file, as another workstation holds it.
class OtherWorkstation {
 public:
  // The connection has its own name, so SQLite sees a separate party with its own locks. The name
  // is fixed: a second object alive at the same time would replace the first one's connection.
  explicit OtherWorkstation(const QString& folder) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
    db.setDatabaseName(QDir(folder).filePath("orxdb.db"));
    EXPECT_TRUE(db.open());
  }
  ~OtherWorkstation() {
    // The handle is a temporary that is gone by the next statement, because Qt wants no copy of a
    // connection in use when it is removed. The false keeps database() from opening it again.
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
  }
  // Records the test failure itself, so callers may ignore the result.
  bool run(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name_, false));
    const bool ok = q.exec(sql);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return ok;
  }
  // Holds the write lock, as a preparation does, until release().
  void hold() {
    // IMMEDIATE takes the write lock now; a plain BEGIN would take it only at the first write.
    run("BEGIN IMMEDIATE");
    // Stays uncommitted until release(), so a count of 1 in clinic afterwards shows that this work
    // survived.
    run("INSERT INTO clinic (country_id) VALUES (1)");
  }
  void release() { run("COMMIT"); }

 private:
  QString name_ = "other-workstation";
};

// Locks of the clinic's file: a server has no file to lock.
class DatabaseLock : public ::testing::Test {
 protected:
  void SetUp() override {
    if (orx::test::on_server()) GTEST_SKIP() << "the practice database is no file on a server";
  }
};

// A clinic whose file lacks a table, so the next open must change the schema.
QString clinic_lacking_a_table(orx::test::TestClinic& clinic) {
  EXPECT_GE(clinic.db().exec("DROP TABLE cashctrl"), 0);
  // Closed here so that the open under test, and not this connection, finds the table missing.
  clinic.db().close();
  return clinic.folder();
}

}  // namespace

TEST_F(DatabaseLock, OpenOfACompleteSchemaTakesNoWriteLock) {
  orx::test::TestClinic clinic;
  clinic.db().close();
  OtherWorkstation other(clinic.folder());
  other.hold();
  Database db;
  db.set_lock_wait(0, 0);  // any wait for the lock would fail the open at once
  QList<LockWait> notices;
  db.set_wait_notice([&](LockWait w) { notices << w; });
  EXPECT_TRUE(db.open(clinic.folder())) << db.last_error().toStdString();
  EXPECT_TRUE(notices.isEmpty());
  other.release();
  EXPECT_EQ(db.scalar("SELECT count(*) FROM clinic").toInt(), 1);
}

TEST_F(DatabaseLock, OpenThatChangesTheSchemaWaitsForTheLockAndSaysSo) {
  orx::test::TestClinic clinic;
  const QString folder = clinic_lacking_a_table(clinic);
  OtherWorkstation other(folder);
  other.hold();
  Database db;
  db.set_lock_wait(Database::kLockTimeoutMs, 0);
  QList<LockWait> notices;
  db.set_wait_notice([&](LockWait w) {
    if (notices.isEmpty()) other.release();  // the other workstation finishes meanwhile
    notices << w;
  });
  ASSERT_TRUE(db.open(folder)) << db.last_error().toStdString();
  ASSERT_GE(notices.size(), 2);
  EXPECT_EQ(notices.first(), LockWait::started);
  EXPECT_EQ(notices.last(), LockWait::ended);
  EXPECT_EQ(notices.count(LockWait::started), 1);
  EXPECT_TRUE(db.scalar("SELECT count(*) FROM cashctrl").isValid());
  EXPECT_EQ(db.scalar("SELECT count(*) FROM clinic").toInt(), 1);  // the other's work is kept
}

TEST_F(DatabaseLock, LockedBeyondTheWaitIsOneClearError) {
  orx::test::TestClinic clinic;
  const QString folder = clinic_lacking_a_table(clinic);
  OtherWorkstation other(folder);
  other.hold();
  Database db;
  db.set_lock_wait(0, 0);
  EXPECT_FALSE(db.open(folder));
  EXPECT_TRUE(db.last_error().contains("orxdb.db"));
  EXPECT_TRUE(db.last_error().contains("locked")) << db.last_error().toStdString();
  other.release();
}

TEST(Database, NestedTransactionsRollBackAsOne) {
  orx::test::TestClinic clinic;
  Database& db = clinic.db();
  {
    Transaction outer(db);
    clinic.diag("A", "a");
    {
      // Never committed, so its destructor rolls back. That dooms the outer transaction too: its
      // commit() returns false and row "A" is lost along with "B".
      Transaction inner(db);
      clinic.diag("B", "b");
    }  // inner rolls back: the whole must
    EXPECT_FALSE(outer.commit());
  }
  EXPECT_EQ(clinic.count("diagnostics"), 0);
  {
    // The failed round must leave no mark on the connection: a new outermost transaction commits
    // as usual.
    Transaction outer(db);
    clinic.diag("A", "a");
    ASSERT_TRUE(outer.commit());
  }
  EXPECT_EQ(clinic.count("diagnostics"), 1);
}

// Statements are kept prepared between calls; one left unfinished would keep this connection's
// transaction open, and what it writes after would not reach other workstations.
TEST(Database, KeptStatementsLeaveNoTransactionOpen) {
  orx::test::TestClinic clinic;
  Database& db = clinic.db();
  for (const char* code : {"A", "B", "C"}) clinic.diag(code, "d");
  Database other;
  ASSERT_TRUE(other.open_like(clinic.db()));
  const QString first = "SELECT diag_code FROM diagnostics WHERE diag_id > ? ORDER BY diag_id";
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(db.scalar(first, {0}).toString().trimmed().toStdString(),
              "A");  // more rows left unread
    EXPECT_EQ(db.exec("UPDATE diagnostics SET diag_desc = ? WHERE diag_code = ?",
                      {QString("round %1").arg(round), "B"}),
              1);
    EXPECT_EQ(other.scalar("SELECT diag_desc FROM diagnostics WHERE diag_code = 'B'")
                  .toString()
                  .toStdString(),
              "round " + std::to_string(round));
  }
}

TEST(Database, SelectTypesColumnsFromTheSchemaAndReadsStoredFormsTolerantly) {
  orx::test::TestClinic clinic;
  if (clinic.db().is_server()) GTEST_SKIP() << "the server's date and logical columns hold no text";
  Database& db = clinic.db();
  db.exec(
      "INSERT INTO treatment_diag (trtdiag_id, effective_date, ended_date, entered_date) "
      "VALUES (1, '2015-10-01T00:00:00', '', '2015-10-01 08:30:00')");
  db.exec("INSERT INTO remainingpatdiag (converted, org_diag) VALUES ('T', '7242  ')");
  auto t = db.select("SELECT * FROM treatment_diag", {}, "c", "treatment_diag");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->field("effective_date").toDate(), QDate(2015, 10, 1));
  EXPECT_FALSE(t->field("ended_date").toDate().isValid());
  EXPECT_EQ(t->field("entered_date").toDateTime(), wall_time(QDate(2015, 10, 1), QTime(8, 30)));
  auto r = db.select("SELECT converted, org_diag, 1 + 1 AS two FROM remainingpatdiag", {}, "r");
  EXPECT_TRUE(r->field("converted").toBool());
  EXPECT_EQ(r->field("org_diag").toString(), "7242  ");
  EXPECT_EQ(r->columns()[2].type, FieldType::Integer);
  EXPECT_EQ(db.scalar("SELECT strpos('M5414', '54')").toInt(), 2);
}

TEST(Database, ErrorsReachTheTrap) {
  orx::test::TestClinic clinic;
  QStringList trapped;
  clinic.db().set_error_trap([&](const QString&, const QString& m) { trapped << m; });
  EXPECT_EQ(clinic.db().exec("UPDATE nosuchtable SET x = 1"), -1);
  EXPECT_FALSE(clinic.db().select("SELECT nope FROM diagnostics", {}, "c"));
  EXPECT_EQ(trapped.size(), 2);
}

TEST(Database, ErrorTextsLeaveTheStatementToDevelopersAndSayDiskFull) {
  orx::test::TestClinic clinic;
  Database& db = clinic.db();
  qunsetenv("ORX_DEBUG_SQL");
  EXPECT_EQ(db.exec("UPDATE nosuchtable SET x = 1"), -1);
  EXPECT_TRUE(db.last_error().contains("nosuchtable")) << db.last_error().toStdString();
  EXPECT_FALSE(db.last_error().contains("UPDATE")) << db.last_error().toStdString();

  qputenv("ORX_DEBUG_SQL", "1");
  EXPECT_EQ(db.exec("UPDATE nosuchtable SET x = 1"), -1);
  qunsetenv("ORX_DEBUG_SQL");
  EXPECT_TRUE(db.last_error().contains("[UPDATE nosuchtable SET x = 1]"))
      << db.last_error().toStdString();

  // The file may not grow: the same error as a full disk. (A test cannot fill a server's disk.)
  if (db.is_server()) return;
  const qint64 pages = db.scalar("PRAGMA page_count").toLongLong();
  ASSERT_GE(db.exec(QString("PRAGMA max_page_count = %1").arg(pages)), 0);
  QVector<QVariantList> rows;
  for (int n = 0; n < 2000; ++n) rows.push_back({QString(200, 'x')});
  EXPECT_FALSE(db.exec_batch("INSERT INTO icd10_import (diag_desc) VALUES (?)", rows));
  EXPECT_TRUE(db.last_error().startsWith("disk full")) << db.last_error().toStdString();
  EXPECT_FALSE(db.last_error().contains("INSERT")) << db.last_error().toStdString();
}

TEST(Database, UnwaitedCommitsOnlyBetweenTransactionsAndOnlyInTheirScope) {
  orx::test::TestClinic clinic;
  orx::Database& db = clinic.db();
  if (db.is_server()) GTEST_SKIP() << "the server's commits wait as its administrator set them";
  auto level = [&db] { return db.scalar("PRAGMA synchronous").toInt(); };
  const int waited = level();
  ASSERT_EQ(waited, 2);  // FULL
  {
    orx::UnwaitedCommits unwaited(db);
    EXPECT_EQ(level(), 1);  // NORMAL: still consistent, only the last commits at risk
    ASSERT_TRUE(db.begin());
    // SQLite cannot change it inside a transaction; nothing is changed then.
    EXPECT_FALSE(db.set_commits_wait(true));
    db.rollback();
  }
  EXPECT_EQ(level(), waited);
  ASSERT_TRUE(db.begin());
  {
    orx::UnwaitedCommits inside(db);
    EXPECT_EQ(level(), waited);
  }
  EXPECT_TRUE(db.commit());
  EXPECT_EQ(level(), waited);
}

// Lists cached on another connection to the same database, as the preparation reads the
// reference lists on one of its own, are used while their table is as it was there and built
// again once it changed; the connection that gave them away has them no more.
TEST(Database, CachesTakenOverCountWhileTheirTableIsTheSame) {
  orx::test::TestClinic clinic;
  clinic.gem("7242", "M545");
  clinic.icd10("M545", "Low back pain");
  Database other;
  ASSERT_TRUE(other.open_like(clinic.db())) << other.last_error().toStdString();
  int built = 0;
  auto list = [&built](Database& db, const QString& table, const QString& key) {
    return db.cached_table<int>("list of " + table, table, key,
                                [&built] { return std::make_shared<const int>(++built); });
  };
  const auto gem = list(other, "icdgem", "gem_id");
  const auto codes = list(other, "icd10_import", "icd_id");
  ASSERT_EQ(built, 2);
  clinic.gem("8470", "S134XXA");  // the GEM changes after the other connection read it
  clinic.db().adopt_caches(other.release_caches());
  EXPECT_EQ(list(clinic.db(), "icd10_import", "icd_id"), codes);
  EXPECT_EQ(built, 2);
  EXPECT_NE(list(clinic.db(), "icdgem", "gem_id"), gem);
  EXPECT_EQ(built, 3);
  list(other, "icd10_import", "icd_id");
  EXPECT_EQ(built, 4);
}

namespace orx {
namespace {

// WAL needs memory every connection shares, which workstations on a network do not have: a
// folder on a network file system keeps the rollback journal, and the open says which.
TEST(Database, NetworkFolderKeepsTheRollbackJournal) {
  // The name the probe returns, empty for a local folder, and the journal mode that SQLite must
  // then report.
  struct Case {
    QString file_system;
    QString journal;
  };
  for (const Case& c : {Case{"", "wal"}, Case{"NFS", "delete"}, Case{"SMB/CIFS", "delete"}}) {
    QTemporaryDir dir;
    Database db;
    // Stands in for the real check, so no network mount is needed. It has to be set before open(),
    // which asks it about the folder.
    db.set_file_system_probe([&](const QString& folder) {
      EXPECT_EQ(folder, dir.path());
      return c.file_system;
    });
    ASSERT_TRUE(db.open(dir.path())) << db.last_error().toStdString();
    EXPECT_EQ(db.network_file_system(), c.file_system);
    EXPECT_EQ(db.scalar("PRAGMA journal_mode").toString(), c.journal)
        << c.file_system.toStdString();
  }
}

}  // namespace
}  // namespace orx

// One insert for every table: the key comes back, texts are cut to the field's width, logicals
// reach the back end in its own form, and a field the table lacks adds nothing.
TEST(Database, InsertStoresFieldFormsAndReturnsTheKey) {
  orx::test::TestClinic clinic;
  Database& db = clinic.db();
  const qint64 first = db.insert("stickynotes", {{"scr_type", "CX"}, {"is_visible", true}});
  const qint64 second = db.insert("stickynotes", {{"scr_type", "D"}, {"is_visible", false}});
  ASSERT_GT(first, 0) << db.last_error().toStdString();
  ASSERT_GT(second, first);
  const auto rows = db.select("SELECT scr_type, is_visible FROM stickynotes WHERE sticky_id = ?",
                              {first}, "cNote");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->physical_count(), 1);
  EXPECT_EQ(rows->value(0, 0).toString(), "C");
  EXPECT_TRUE(rows->value(0, 1).toBool());
  const struct {
    const char* table;
    QVariantMap fields;
  } refused[] = {{"stickynotes", {{"scr_type", "C"}, {"no_such_field", 1}}},
                 {"no_such_table", {{"scr_type", "C"}}}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(db.insert(c.table, c.fields), -1);
    EXPECT_FALSE(db.last_error().isEmpty());
  }
  EXPECT_EQ(clinic.count("stickynotes"), 2);
}

// A row put back under its old number keeps it; many rows at once get their texts cut and keys
// of their own, all in the caller's transaction.
TEST(Database, InsertKeepsAGivenKeyAndInsertAllCutsAndNumbersItsRows) {
  orx::test::TestClinic clinic;
  Database& db = clinic.db();
  EXPECT_EQ(db.insert("stickynotes", {{"sticky_id", 500}, {"scr_type", "C"}}), 500)
      << db.last_error().toStdString();
  EXPECT_EQ(db.scalar("SELECT scr_type FROM stickynotes WHERE sticky_id = 500").toString(), "C");
  {
    Transaction tx(db);
    ASSERT_TRUE(db.insert_all("stickynotes", {"scr_type", "is_visible"},
                              {{"DX", true}, {"E", false}, {QString("F"), true}}))
        << db.last_error().toStdString();
    tx.rollback();
  }
  EXPECT_EQ(clinic.count("stickynotes"), 1);
  ASSERT_TRUE(db.insert_all("stickynotes", {"scr_type", "is_visible"},
                            {{"DX", true}, {"E", false}, {QString("F"), true}}))
      << db.last_error().toStdString();
  const auto rows = db.select(
      "SELECT scr_type, is_visible FROM stickynotes WHERE sticky_id <> 500 ORDER BY scr_type", {},
      "cNotes");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->physical_count(), 3);
  EXPECT_EQ(rows->value(0, 0).toString(), "D");
  EXPECT_TRUE(rows->value(0, 1).toBool());
  EXPECT_FALSE(rows->value(1, 1).toBool());
  EXPECT_EQ(db.scalar("SELECT count(DISTINCT sticky_id) FROM stickynotes").toLongLong(), 4);
  EXPECT_FALSE(db.insert_all("stickynotes", {"no_such_field"}, {{1}}));
  EXPECT_EQ(clinic.count("stickynotes"), 4);
}

// A write sent along with a read: the read sees what was stored before it, and nothing is
// written when the read fails.
TEST(Database, AWriteSentAlongAReadIsNotMadeWhenTheReadFails) {
  test::TestClinic clinic;
  Database& db = clinic.db();
  clinic.patient("Smith", "Ann");
  const qint64 gone = clinic.patient("Jones", "Bob");
  const Database::Write remove{"DELETE FROM patients WHERE patient_id = ?", {gone}};
  auto failed = db.write_and_select(remove, "SELECT no_such_field FROM patients", {}, "r");
  EXPECT_FALSE(failed);
  EXPECT_FALSE(db.last_error().isEmpty());
  EXPECT_EQ(clinic.count("patients"), 2);

  auto rows = db.write_and_select(remove, "SELECT last_name FROM patients ORDER BY patient_id", {},
                                  "r", "patients");
  ASSERT_TRUE(rows) << db.last_error().toStdString();
  ASSERT_EQ(rows->physical_count(), 2);
  EXPECT_EQ(rows->value(1, 0).toString(), "Jones");
  EXPECT_EQ(clinic.count("patients"), 1);
  EXPECT_EQ(clinic.count("patients", "patient_id = ?", {gone}), 0);
}
