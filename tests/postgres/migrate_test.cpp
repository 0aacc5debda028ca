// A clinic's database file moved to the server: by the command on the demo clinic, then the
// utility's preparation in server mode; and a file the sqlite3 tool made, with keys missing and
// texts wider than the server's columns.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/demo_clinic.h"
#include "app/migrate_command.h"
#include "db/database.h"
#include "db/schema.h"
#include "postgres/pg_suite.h"

namespace orx {
namespace {

// Moves clinic files made by SQLite to a PostgreSQL server and compares what arrives, either by
// starting the program as a separate process or by calling migrate_database directly. The fixture
// gives each test an empty orxdb and a work folder with the two settings files the program is
// started beside. A run comes back as exit code, output and error text, and the tests then look at
// the server through connections of their own. The order matters: a file must exist before it is
// moved, and the preparation needs the moved tables on the server.
struct Outcome {
  int code;
  QString out, err;
};

class Migration : public test::PgSuite {
 protected:
  void SetUp() override {
    PgSuite::SetUp();
    // A skip or fatal failure inside PgSuite::SetUp only leaves that function, so it has to be
    // checked here before the server is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // Every test starts with the empty orxdb a new server has.
    ASSERT_TRUE(server->exec("DROP DATABASE IF EXISTS orxdb WITH (FORCE)", "postgres"));
    // Both statements run from the postgres database, because PostgreSQL does not drop the
    // database a session is connected to. FORCE ends sessions still open on the old one, which
    // would otherwise block the drop.
    ASSERT_TRUE(server->exec("CREATE DATABASE orxdb", "postgres"));
    // The host goes into this file, and the port and login into installation.ini below, so the two
    // must describe the same server.
    QFile ini(work_.filePath("orx.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(server->host().toUtf8() + "\r\n.t.\r\n");
    ini.close();
    QFile settings(settings_file());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QString("[sql]\nuser=%1\nport=%2\npassword=%3\n[login]\npass_start=3517\n")
                       .arg(server->superuser())
                       .arg(server->port())
                       .arg(server->password())
                       .toUtf8());
    settings.close();
    // The file holds the superuser's password, so only its owner keeps access.
    QFile::setPermissions(settings_file(), QFile::ReadOwner | QFile::WriteOwner);
  }
  QString settings_file() const { return work_.filePath("installation.ini"); }

  // Starts the program in the work folder with the test's settings file ahead of the given
  // arguments and waits up to two minutes. A timeout is reported but does not end the test here,
  // so callers still check the code they get.
  Outcome run(const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(work_.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a display or a chosen Qt platform the commands have to work as they would on a
    // machine with no screen.
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(ORX_ICD10_BIN, QStringList{"--settings", settings_file()} + args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }
  // The login is copied before read_only is set, so one test can hold a writing and a reading
  // connection side by side. On false the reason is in db.last_error().
  bool open_server(Database& db, bool read_only = false) {
    ServerLogin login = server->login();
    login.read_only = read_only;
    return db.open_server(login);
  }
  // Every table's rows, in key order, as text: the same on both sides when nothing was lost.
  static QStringList contents(Database& db, const TableDef& t) {
    QStringList names;
    for (const FieldDef& f : t.fields) names << "\"" + f.name + "\"";
    // The column list is also the sort list, so rows equal in the first column are ordered by the
    // next ones and both databases give the same sequence.
    auto rows =
        db.select(QString("SELECT %1 FROM \"%2\" ORDER BY %1").arg(names.join(", "), t.name), {},
                  "cAll", t.name);
    EXPECT_TRUE(rows) << db.last_error().toStdString();
    QStringList out;
    // A failed select has been reported above; the test on rows keeps it from being read and gives
    // an empty list.
    for (int r = 0; rows && r < rows->physical_count(); ++r) {
      QStringList row;
      for (int c = 0; c < rows->columns().size(); ++c) {
        const QVariant v = rows->value(r, c);
        // Twelve significant digits hide differences in the last bits of a floating point number:
        // 0.30000000000000004 and 0.3 both become "0.3".
        row << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12)
                                                : v.toString());
      }
      out << row.join('|');
    }
    return out;
  }

  // Removed with the fixture, together with the settings, the clinic folders and the lists written
  // into them.
  QTemporaryDir work_;
};

TEST_F(Migration, DemoClinicArrivesWholeAndTheUtilityPreparesOnTheServer) {
  const QString demo = work_.filePath("demo");
  // A folder without a database is refused, not copied as an empty clinic.
  ASSERT_TRUE(QDir().mkpath(demo));
  const Outcome nothing = run({"--data", demo, "migrate-to-server"});
  EXPECT_NE(nothing.code, 0);
  EXPECT_TRUE(nothing.err.contains("no orxdb.db")) << nothing.err.toStdString();
  // The refused command must not leave a new, empty database behind in the folder.
  EXPECT_FALSE(QFileInfo::exists(QDir(demo).filePath("orxdb.db")));
  QString error;
  ASSERT_TRUE(make_demo_clinic(demo, &error)) << error.toStdString();

  const Outcome moved = run({"--data", demo, "migrate-to-server"});
  ASSERT_EQ(moved.code, 0) << moved.err.toStdString();
  EXPECT_TRUE(moved.out.contains("rows of")) << moved.out.toStdString();

  Database file, there;
  ASSERT_TRUE(file.open(demo)) << file.last_error().toStdString();
  ASSERT_TRUE(open_server(there)) << there.last_error().toStdString();
  // Goes through every table of the schema, so a table added there is compared without a change
  // here.
  for (const TableDef& t : practice_tables())
    EXPECT_EQ(contents(there, t), contents(file, t)) << t.name.toStdString();

  // A new row takes a key above every key the file held.
  const qint64 highest = file.scalar("SELECT MAX(patient_id) FROM patients").toLongLong();
  // No key is given, so the server assigns one. This fails if the copy brought the keys over but
  // left the server's own numbering at its start.
  const QVariant key = there.scalar(
      "INSERT INTO patients (last_name, status_id) VALUES ('New', 1) RETURNING patient_id");
  EXPECT_GT(key.toLongLong(), highest) << there.last_error().toStdString();
  // Takes the extra row out again, because the patients of both sides are compared once more
  // below.
  there.exec("DELETE FROM patients WHERE patient_id = ?", {key});

  // A second migration finds practice data and changes nothing.
  const Outcome again = run({"--data", demo, "migrate-to-server"});
  EXPECT_NE(again.code, 0);
  EXPECT_TRUE(again.err.contains("already holds practice data")) << again.err.toStdString();
  EXPECT_EQ(contents(there, *find_table("patients")), contents(file, *find_table("patients")));

  // The utility's preparation runs on the server, with no data folder at all.
  const Outcome prepared = run({"prepare"});
  ASSERT_EQ(prepared.code, 0) << prepared.err.toStdString();
  EXPECT_TRUE(prepared.out.contains("diagnoses to convert")) << prepared.out.toStdString();
  EXPECT_GT(there.scalar("SELECT count(*) FROM remainingpatdiag").toLongLong(), 0);
  // The command ran in the work folder without --data; it must not have made a data folder there.
  EXPECT_FALSE(QDir(work_.filePath("data")).exists());
  // The work list from the first preparation is still there, so the second run reports it instead
  // of building a new one.
  const Outcome reused = run({"prepare"});
  EXPECT_TRUE(reused.out.contains("earlier run")) << reused.out.toStdString();

  // The report reads the server's work list through a connection that cannot write.
  const Outcome report = run({"report"});
  EXPECT_EQ(report.code, 0) << report.err.toStdString();
  EXPECT_TRUE(report.out.contains("7242")) << report.out.toStdString();
  Database reader;
  ASSERT_TRUE(open_server(reader, true)) << reader.last_error().toStdString();
  // A negative result means the statement failed. The count below, read through the writing
  // connection, shows the rows are still there.
  EXPECT_LT(reader.exec("DELETE FROM remainingpatdiag"), 0);
  EXPECT_GT(there.scalar("SELECT count(*) FROM remainingpatdiag").toLongLong(), 0);
}

TEST_F(Migration, TextsWiderThanTheServerAreRefusedOrCutAndListed) {
  const QString folder = work_.filePath("wide");
  ASSERT_TRUE(QDir().mkpath(folder));
  QProcess tool;
  // Patient 5 has a last name of 10240 letters. Patient 6 has "Short" and 40 blanks, 45 characters
  // of which only blanks lie past the width of 30. The user's password holds the character code 0
  // between two letters.
  tool.start("sqlite3", {QDir(folder).filePath("orxdb.db"),
                         "CREATE TABLE patients (patient_id INTEGER PRIMARY KEY, last_name TEXT, "
                         "first_name TEXT);"
                         "INSERT INTO patients VALUES (5, printf('%.10240c', 'N'), 'Ann');"
                         "INSERT INTO patients VALUES (6, 'Short' || printf('%.40c', ' '), "
                         "'Bo');"
                         "CREATE TABLE users (user_id INTEGER PRIMARY KEY, user_code TEXT, "
                         "user_pass TEXT);"
                         "INSERT INTO users VALUES (1, 'FRONT', 'a' || char(0) || 'b');"});
  ASSERT_TRUE(tool.waitForFinished(30000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

  // Without the option to cut, one text that is too wide stops the whole copy, and the message
  // names table, key, column and both lengths.
  const Outcome refused = run({"--data", folder, "migrate-to-server"});
  EXPECT_NE(refused.code, 0);
  EXPECT_TRUE(
      refused.err.contains("patients key 5 last_name: 10240 characters, the server "
                           "holds 30"))
      << refused.err.toStdString();
  EXPECT_FALSE(refused.err.contains("key 6")) << "only blanks past the width";
  Database there;
  ASSERT_TRUE(open_server(there)) << there.last_error().toStdString();
  // No patient may stay behind after the refusal, or the next run would be turned away because the
  // server already holds practice data.
  EXPECT_EQ(there.scalar("SELECT count(*) FROM patients").toInt(), 0);

  const Outcome cut = run({"--data", folder, "migrate-to-server", "--cut-to-width"});
  ASSERT_EQ(cut.code, 0) << cut.err.toStdString();
  EXPECT_TRUE(cut.out.contains("1 text(s) held the character code 0")) << cut.out.toStdString();
  // Part of the file name varies, so it is found by pattern. Exactly one is expected, which also
  // shows that the refused run wrote none.
  const QStringList lists = QDir(folder).entryList({"migrate-cuts-*.csv"}, QDir::Files);
  ASSERT_EQ(lists.size(), 1);
  EXPECT_TRUE(cut.out.contains(lists[0])) << cut.out.toStdString();
  QFile list(QDir(folder).filePath(lists[0]));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  // The list repeats patients' texts in full, so neither the group nor others may read it.
  EXPECT_EQ(list.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
  const QString text = QString::fromUtf8(list.readAll());
  // Each line gives table, key, column, length, width and the whole text, so what was cut on the
  // server can still be looked up here.
  EXPECT_TRUE(text.contains("\"patients\",\"5\",\"last_name\",10240,30,\"" + QString(10240, 'N')))
      << text.left(200).toStdString();
  EXPECT_EQ(there.scalar("SELECT last_name FROM patients WHERE patient_id = 5").toString(),
            QString(30, 'N'));
  // PostgreSQL text cannot hold the character code 0, yet reading through Database gives back all
  // three characters, so a password containing it still compares equal.
  EXPECT_EQ(there.scalar("SELECT user_pass FROM users WHERE user_id = 1").toString(),
            QString("a") + QChar(0) + "b");
}

// Workstations starting at once on one server (two, then eight): one prepares, the others reuse
// its work list; no code is added twice.
TEST_F(Migration, WorkstationsStartingAtOncePrepareOnce) {
  const QString demo = work_.filePath("demo");
  QString error;
  ASSERT_TRUE(make_demo_clinic(demo, &error)) << error.toStdString();
  ASSERT_EQ(run({"--data", demo, "migrate-to-server"}).code, 0);
  Database there;
  ASSERT_TRUE(open_server(there)) << there.last_error().toStdString();
  // Counted before any preparation, as the measure of how many codes a round has added.
  const qint64 codes_before = there.scalar("SELECT count(*) FROM diagnostics").toLongLong();
  // -1 means that no round has finished yet, so there is nothing to compare with.
  qint64 expected_rows = -1, expected_codes = -1;
  for (int n : {2, 8}) {
    // Without a work list the next start has to prepare again; otherwise every process of the
    // round would only reuse the old one.
    ASSERT_GE(there.exec("DELETE FROM remainingpatdiag"), 0);
    // Takes out the codes the round before added. With 100 codes at first and 130 now, the highest
    // key 130 less 30 gives 100, and keys above 100 go. This relies on the added codes having the
    // highest keys without gaps. In the first round the difference is 0 and nothing is deleted.
    ASSERT_GE(
        there.exec("DELETE FROM diagnostics WHERE diag_id > (SELECT MAX(diag_id) - ? "
                   "FROM diagnostics)",
                   {there.scalar("SELECT count(*) FROM diagnostics").toLongLong() - codes_before}),
        0);
    // A QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> all;
    for (int i = 0; i < n; ++i) {
      auto p = std::make_unique<QProcess>();
      p->setWorkingDirectory(work_.path());
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.remove("DISPLAY");
      env.remove("QT_QPA_PLATFORM");
      p->setProcessEnvironment(env);
      // start() does not wait for the command to end, so all n processes are under way before the
      // first is waited for below.
      p->start(ORX_ICD10_BIN, {"--settings", settings_file(), "prepare"});
      all.push_back(std::move(p));
    }
    int prepared = 0, reused = 0;
    for (auto& p : all) {
      ASSERT_TRUE(p->waitForFinished(120000));
      const QString out = QString::fromUtf8(p->readAllStandardOutput());
      EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
      // Each output adds 0 or 1. With eight processes exactly one must report a preparation and
      // seven the earlier run.
      prepared += out.contains("diagnoses to convert");
      reused += out.contains("earlier run");
    }
    EXPECT_EQ(prepared, 1) << n;
    EXPECT_EQ(reused, n - 1) << n;
    const qint64 rows = there.scalar("SELECT count(*) FROM remainingpatdiag").toLongLong();
    const qint64 codes = there.scalar("SELECT count(*) FROM diagnostics").toLongLong();
    // Codes are compared without trailing blanks, since "7242" and "7242 " would be the same code
    // twice. The same code may occur once with icd10 set and once without.
    EXPECT_EQ(there
                  .scalar("SELECT count(*) FROM (SELECT rtrim(diag_code) FROM diagnostics "
                          "GROUP BY rtrim(diag_code), icd10 HAVING count(*) > 1) AS twice")
                  .toLongLong(),
              0);
    // Eight processes must end with the same number of rows and codes as two did.
    if (expected_rows >= 0) {
      EXPECT_EQ(rows, expected_rows);
      EXPECT_EQ(codes, expected_codes);
    }
    expected_rows = rows;
    expected_codes = codes;
  }
}

TEST_F(Migration, FileOfTheSqliteToolKeepsItsRowsCutToTheServersWidths) {
  const QString folder = work_.filePath("old");
  ASSERT_TRUE(QDir().mkpath(folder));
  QProcess tool;
  // patient_id is not a primary key here, so Baker can be stored without one. Diagnosis 90 is
  // added and deleted; because of AUTOINCREMENT the file still remembers 90 as the highest key
  // given, though 40 is the highest left.
  tool.start("sqlite3", {QDir(folder).filePath("orxdb.db"),
                         "CREATE TABLE patients (patient_id INTEGER, last_name TEXT, "
                         "first_name TEXT, status_id INTEGER, birthdate TEXT);"
                         "INSERT INTO patients VALUES (7, 'Adams  ', 'Ann', 1, '1970-03-05');"
                         "INSERT INTO patients VALUES (NULL, 'Baker', NULL, 1, NULL);"
                         "INSERT INTO patients VALUES (3, '" +
                             QString(40, 'W') +
                             "', 'Cy', 2, '1980-01-02 00:00:00');"
                             "CREATE TABLE diagnostics (diag_id INTEGER PRIMARY KEY "
                             "AUTOINCREMENT, diag_code TEXT, diag_desc TEXT, icd10 INTEGER);"
                             "INSERT INTO diagnostics VALUES (40, '7242', 'Lumbago', 0);"
                             "INSERT INTO diagnostics VALUES (90, 'X', 'gone', 0);"
                             "DELETE FROM diagnostics WHERE diag_id = 90;"});
  ASSERT_TRUE(tool.waitForFinished(30000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

  Database file, there;
  ASSERT_TRUE(file.open(folder)) << file.last_error().toStdString();
  ASSERT_TRUE(open_server(there)) << there.last_error().toStdString();
  // A text wider than its column refuses the copy, naming it, and nothing arrives.
  const MigrationResult refused = migrate_database(file, there);
  ASSERT_FALSE(refused.ok);
  EXPECT_TRUE(refused.error.contains("--cut-to-width")) << refused.error.toStdString();
  // Only the 40 letters of patient 3 exceed the width of 30.
  ASSERT_EQ(refused.wide.size(), 1);
  EXPECT_EQ(refused.wide[0].table, "patients");
  EXPECT_EQ(refused.wide[0].key, "3");
  EXPECT_EQ(refused.wide[0].column, "last_name");
  EXPECT_EQ(refused.wide[0].length, 40);
  EXPECT_EQ(refused.wide[0].width, 30);
  EXPECT_EQ(there.scalar("SELECT count(*) FROM patients").toInt(), 0);

  // The last argument allows cutting. The same two open databases are used again, so the refusal
  // must have left them fit for a second attempt.
  const MigrationResult r = migrate_database(file, there, {}, true);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.rows, 4);  // three patients, one diagnosis
  ASSERT_EQ(r.wide.size(), 1);
  // The result keeps the full text of 40 letters, although the server receives only 30.
  EXPECT_EQ(r.wide[0].value, QString(40, 'W'));

  auto patients = there.select(
      "SELECT patient_id, last_name, first_name, birthdate FROM patients ORDER BY patient_id", {},
      "cP", "patients");
  // Checked as a fatal condition, because the lines below read rows 0 to 2 without looking again.
  ASSERT_TRUE(patients && patients->physical_count() == 3);
  EXPECT_EQ(patients->value(0, 0).toLongLong(), 3);
  // Texts as stored, cut to the server's widths.
  EXPECT_EQ(patients->value(0, 1).toString(), QString(30, 'W'));
  EXPECT_EQ(patients->value(1, 0).toLongLong(), 7);
  // The trailing blanks of the name are copied, not trimmed.
  EXPECT_EQ(patients->value(1, 1).toString(), "Adams  ");
  EXPECT_EQ(patients->value(1, 3).toDate(), QDate(1970, 3, 5));
  // The row without a key was numbered above the highest when the file was opened.
  EXPECT_EQ(patients->value(2, 0).toLongLong(), 9);  // 7 + its row number
  // A missing birthdate may come back as null or as an invalid date, but not as a real day.
  EXPECT_TRUE(patients->value(2, 3).isNull() || !patients->value(2, 3).toDate().isValid());

  // A key the file gave once and deleted is not given again.
  const QVariant key =
      there.scalar("INSERT INTO diagnostics (diag_code) VALUES ('M545') RETURNING diag_id");
  // Counting on from the rows that arrived would give 41; the key has to come after 90, the
  // highest the file ever gave.
  EXPECT_GT(key.toLongLong(), 90) << there.last_error().toStdString();
}

}  // namespace
}  // namespace orx
