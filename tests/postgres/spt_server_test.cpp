// The SQL link in server mode against a real PostgreSQL server reached through ODBC.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "classes/spt/installation_settings.h"
#include "classes/spt/spthelper.h"
#include "core/dates.h"
#include "core/value.h"
#include "spt/recording_host.h"
#include "support/clock_change_times.h"
#include "support/pg_server.h"
#include "support/test_clinic.h"
#include "support/zone_scope.h"

namespace orx {
namespace {

// Everything Qt and its drivers print while a test runs.
QStringList* captured = nullptr;
// While installed this takes the place of Qt's own output, so a message is kept in the list or
// dropped; nothing is passed on to the handler that was there before.
void capture(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (captured) captured->push_back(text);
}

// The communication logs psqlODBC writes for this process when the system's driver settings
// ask for them (Debian ships CommLog=1).
QStringList driver_logs() {
  // The process id must follow a non-digit, so process 123 does not take the log of process 4123
  // for its own.
  const QRegularExpression mine(
      QString("^psqlodbc_.*[^0-9]%1\\.log$").arg(QCoreApplication::applicationPid()));
  QStringList paths;
  for (const QFileInfo& f : QDir("/tmp").entryInfoList({"psqlodbc_*.log"}, QDir::Files))
    if (mine.match(f.fileName()).hasMatch()) paths << f.filePath();
  return paths;
}

// Each test has a server, clinic and recording host of its own. SetUp starts the server and begins
// catching messages, make() builds the helper a test works with, and TearDown takes these down in
// the order noted there.
class SptServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip or a failed start leaves SetUp before captured is set. TearDown still runs then, and
    // tells the two cases apart by that pointer.
    if (!test::PgServer::binaries_present())
      GTEST_SKIP() << test::PgServer::absent_message().toStdString();
    ASSERT_TRUE(pg_.start()) << pg_.error().toStdString();
    // Set before the handler goes in, so that no message arrives while there is no list to hold
    // it.
    captured = &messages_;
    previous_ = qInstallMessageHandler(capture);
  }
  void TearDown() override {
    // The helper goes first, while messages are still caught and before the driver's logs are
    // looked up, so what closing its connection prints or logs is covered too.
    spt_.reset();
    for (const QString& path : driver_logs()) QFile::remove(path);
    // Only undone if SetUp got as far as installing it; otherwise previous_ is still null, and
    // passing that would reset Qt to its default handler.
    if (captured) qInstallMessageHandler(previous_);
    // messages_ dies with the fixture, so the global pointer must not outlive it.
    captured = nullptr;
  }

  // Writes the ini file into the work directory, then builds the helper on that directory, with
  // user, port and password coming from the settings instead. The reference returned is good until
  // the next make() or TearDown, which destroy the helper.
  spthelper& make(const QString& password, const QString& user = "postgres") {
    QFile f(work_.filePath("orx.ini"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pg_.host().toUtf8() + "\r\n.t.\r\n");
    // Closing flushes the text to disk, which has to happen before the helper is built on this
    // directory.
    f.close();
    InstallationSettings settings;
    settings.sql_user = user;
    // The password is captured by value because the settings may ask for it after make() has
    // returned. Any other secret is answered with an empty string.
    settings.set_secret_source(
        [password](Secret which) { return which == Secret::sql_password ? password : QString(); });
    settings.sql_port = pg_.port();
    // Destroys an earlier helper before the next is built; assigning alone would build the new one
    // while the old one still lived.
    spt_.reset();
    spt_ = std::make_unique<spthelper>(host_, clinic_.db(), g_setpath_, settings, work_.path());
    EXPECT_TRUE(spt_->lpostgresql);
    return *spt_;
  }

  // Neither the host, nor any message Qt printed, nor the ODBC driver's log of this process
  // holds the text.
  void expect_never_shown(const QString& secret) {
    EXPECT_FALSE(host_.all_text().contains(secret)) << host_.all_text().toStdString();
    for (const QString& m : messages_) EXPECT_FALSE(m.contains(secret)) << m.toStdString();
    // Has to run before TearDown, which deletes these logs. With no log written the loop checks
    // nothing.
    for (const QString& path : driver_logs()) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_FALSE(f.readAll().contains(secret.toUtf8())) << path.toStdString();
    }
  }

  test::PgServer pg_;
  test::TestClinic clinic_;
  test::RecordingHost host_;
  QTemporaryDir work_;
  QString g_setpath_ = "./data/";
  // Kept apart from the host's default session, so a test can tell in which of the two a work
  // table landed.
  DataSession screen_{TextEquality::BeginsWith};
  std::unique_ptr<spthelper> spt_;
  QStringList messages_;
  QtMessageHandler previous_ = nullptr;
};

TEST_F(SptServer, ConnectRunsStatementsIntoWorkTablesAndDisconnects) {
  spthelper& spt = make(pg_.password());
  spt.connect();
  // nconnection is positive when connected, negative after a failed connect and 0 after
  // disconnect.
  ASSERT_GT(spt.nconnection, 0) << host_.all_text().toStdString();
  // The 1 means success and is not a row count: the SELECT further down finds two rows and returns
  // 1 as well.
  EXPECT_EQ(spt.execute("CREATE TABLE visits (visit_id integer, pat_name varchar(40), "
                        "visit_date date, paid boolean, amount numeric(8,2))"),
            1);
  // The first row is written with etoc literals, the second with bound parameters. The spaces
  // around O'Brien and the half in 12.5 are there to show what etoc does to a value: they are read
  // back as "O'Brien" and 13.
  EXPECT_EQ(spt.execute("INSERT INTO visits VALUES (" + spt.etoc(1).toString() + ", " +
                        spt.etoc(QString(" O'Brien ")).toString() + ", " +
                        spt.etoc(QDate(2014, 3, 5)).toString() + ", " + spt.etoc(true).toString() +
                        ", " + spt.etoc(12.5).toString() + ")"),
            1);
  EXPECT_EQ(spt.execute("INSERT INTO visits VALUES (?, ?, ?, ?, ?)", {}, nullptr, {},
                        {2, "Smith", QDate(2015, 10, 1), false, 40.25}),
            1);
  EXPECT_FALSE(host_.default_session.has("SQLRESULT"));  // no result set, no work table

  // Drops what the earlier statements recorded, so the exact comparisons below see this SELECT
  // alone.
  host_.timers.clear();
  host_.switches.clear();
  ASSERT_EQ(spt.execute("SELECT visit_id, pat_name, visit_date, amount FROM visits "
                        "ORDER BY visit_id",
                        "cVisits", &screen_),
            1);
  // Timers are switched off before the statement and on again after it, and the session goes to
  // screen_ and then back to the default one.
  EXPECT_EQ(host_.timers, (std::vector<bool>{false, true}));
  EXPECT_EQ(host_.switches, (std::vector<DataSession*>{&screen_, &host_.default_session}));
  const auto t = screen_.table("cVisits");
  ASSERT_TRUE(t);
  EXPECT_FALSE(host_.default_session.has("cVisits"));
  ASSERT_EQ(t->column_count(), 4);
  EXPECT_EQ(t->columns()[0].type, FieldType::Integer);
  EXPECT_EQ(t->columns()[1].type, FieldType::Text);
  EXPECT_EQ(t->columns()[1].width, 40);
  EXPECT_EQ(t->columns()[2].type, FieldType::Date);
  ASSERT_EQ(t->row_count(), 2);
  EXPECT_EQ(t->value(0, "pat_name").toString(), "O'Brien");
  EXPECT_EQ(to_date(t->value(0, "visit_date")), QDate(2014, 3, 5));
  // The column could hold 12.50, so the rounding to 13 took place in the literal. The bound 40.25
  // in the second row keeps its fraction.
  EXPECT_DOUBLE_EQ(to_number(t->value(0, "amount")), 13);
  EXPECT_EQ(t->value(1, "pat_name").toString(), "Smith");
  EXPECT_DOUBLE_EQ(to_number(t->value(1, "amount")), 40.25);
  EXPECT_TRUE(host_.traps.empty()) << host_.all_text().toStdString();

  // An empty result still leaves its work table.
  EXPECT_EQ(spt.execute("SELECT visit_id FROM visits WHERE visit_id < 0", "cNone", &screen_), 1);
  ASSERT_TRUE(screen_.has("cNone"));
  EXPECT_EQ(screen_.table("cNone")->row_count(), 0);

  spt.disconnect();
  EXPECT_EQ(spt.nconnection, 0);
  EXPECT_EQ(spt.execute("SELECT 1", "cOne", &screen_), -1);
  ASSERT_EQ(host_.traps.size(), 1u);
  // A statement without a connection is trapped under a different number from one the server
  // refuses or can no longer receive, which is spt_connectivity.
  EXPECT_EQ(host_.traps[0].number, spt_invalid_handle);
  expect_never_shown(pg_.password());
}

TEST_F(SptServer, FailingStatementRestoresSessionAndTimers) {
  spthelper& spt = make(pg_.password());
  spt.connect();
  ASSERT_GT(spt.nconnection, 0);
  host_.current = &host_.default_session;
  const QString bad = "SELECT nosuchcolumn FROM pg_class";
  EXPECT_EQ(spt.execute(bad, "cBad", &screen_), -1);
  EXPECT_EQ(host_.current, &host_.default_session);
  // The record is not cleared after connect(), so this also requires that connecting leaves the
  // timers alone.
  EXPECT_EQ(host_.timers, (std::vector<bool>{false, true}));
  EXPECT_FALSE(screen_.has("cBad"));
  ASSERT_EQ(host_.traps.size(), 1u);
  EXPECT_EQ(host_.traps[0].number, spt_connectivity);
  // For a statement the trap's line is the SQL text itself; for a failed connect it is the
  // connection string.
  EXPECT_EQ(host_.traps[0].line, bad);
  EXPECT_EQ(host_.traps[0].procedure, "execute");
  EXPECT_EQ(host_.traps[0].source, "sptHelper");
  EXPECT_TRUE(host_.traps[0].message.contains("nosuchcolumn"));
  // The connection is still usable afterwards.
  EXPECT_EQ(spt.execute("SELECT 1 AS one", "cOne", &screen_), 1);
}

TEST_F(SptServer, EtocLiteralsAreValuesTheServerReads) {
  spthelper& spt = make(pg_.password());
  spt.connect();
  ASSERT_GT(spt.nconnection, 0);
  // All literals go through one SELECT without a table, so each must carry enough type for the
  // server to read it by itself, the empty date and date-time included.
  const QString sql = "SELECT " + spt.etoc(QDate(2014, 3, 5)).toString() + " AS d, " +
                      spt.etoc(wall_time(QDate(2014, 3, 5), QTime(13, 4, 5))).toString() +
                      " AS ts, " + spt.etoc(QDate()).toString() + " AS empty_d, " +
                      spt.etoc(QDateTime()).toString() + " AS empty_ts, " +
                      spt.etoc(true).toString() + " AS yes, " +
                      spt.etoc(QString("It's [a] \"test\"\rline")).toString() + " AS txt, " +
                      spt.etoc(-2.5).toString() + " AS n";
  ASSERT_EQ(spt.execute(sql, "cLit", &screen_), 1) << host_.all_text().toStdString();
  const auto t = screen_.table("cLit");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->row_count(), 1);
  EXPECT_EQ(to_date(t->value(0, "d")), QDate(2014, 3, 5));
  EXPECT_EQ(to_datetime(t->value(0, "ts")), wall_time(QDate(2014, 3, 5), QTime(13, 4, 5)));
  EXPECT_TRUE(to_date(t->value(0, "empty_d")).isNull());
  EXPECT_TRUE(to_datetime(t->value(0, "empty_ts")).isNull());
  EXPECT_TRUE(to_bool(t->value(0, "yes")));
  EXPECT_EQ(to_text(t->value(0, "txt")), "It's [a] \"test\"\rline");
  // Halves round away from zero: -2.5 becomes -3, as 12.5 becomes 13.
  EXPECT_EQ(to_int(t->value(0, "n")), -3);
}

// Stored date-times are wall-clock values: a time the workstation's clock skips or repeats
// comes back as stored, not as no time or an hour later.
TEST_F(SptServer, DateTimesComeBackAsStoredWhereTheClocksChange) {
  std::vector<test::ZonedTime> cases = test::clock_change_times();
  // 02:30 on this day is skipped by clocks in much of the United States but is an ordinary time in
  // UTC.
  cases.push_back({"UTC", wall_time(QDate(2026, 3, 8), QTime(2, 30))});
  // The rows are written as plain text through the test server, not through the helper, so only
  // the reading side is under test.
  ASSERT_TRUE(pg_.exec("CREATE TABLE visits (visit_id integer, seen timestamp, day date)"))
      << pg_.error().toStdString();
  int id = 0;
  for (const auto& c : cases)
    ASSERT_TRUE(pg_.exec(QString("INSERT INTO visits VALUES (%1, '%2', '%3')")
                             .arg(++id)
                             .arg(format_datetime(c.stored), format_date(c.stored.date()))))
        << pg_.error().toStdString();
  spthelper& spt = make(pg_.password());
  spt.connect();
  ASSERT_GT(spt.nconnection, 0) << host_.all_text().toStdString();
  // Starts over so that the ids run through the cases in the order they were inserted: the first
  // case is row 1 again.
  id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + format_datetime(c.stored).toStdString());
    // Holds the zone for the rest of this pass, so both the fetch and the conversions below happen
    // under it.
    const test::ZoneScope zone(c.zone);
    ASSERT_EQ(spt.execute("SELECT visit_id, seen, day, seen AS again FROM visits WHERE "
                          "visit_id = ?",
                          "cSeen", &screen_, {}, {++id}),
              1)
        << host_.all_text().toStdString();
    const auto t = screen_.table("cSeen");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->row_count(), 1);
    EXPECT_EQ(t->columns()[1].type, FieldType::DateTime);
    // Compared as formatted text, so it is the wall-clock digits that must agree.
    EXPECT_EQ(format_datetime(to_datetime(t->value(0, "seen"))), format_datetime(c.stored));
    EXPECT_EQ(format_datetime(to_datetime(t->value(0, "again"))), format_datetime(c.stored));
    EXPECT_EQ(to_date(t->value(0, "day")), c.stored.date());
    EXPECT_EQ(to_int(t->value(0, "visit_id")), id);
  }
  EXPECT_TRUE(host_.traps.empty()) << host_.all_text().toStdString();
}

TEST_F(SptServer, WrongPasswordFailsQuietlyWithoutShowingIt) {
  // Three characters go and six come, so the result cannot equal the real password though it
  // shares its tail.
  const QString wrong = "Wrong-" + pg_.password().mid(3);
  spthelper& spt = make(wrong);
  spt.connect();
  EXPECT_LT(spt.nconnection, 0);
  EXPECT_TRUE(host_.warnings.isEmpty());
  ASSERT_EQ(host_.traps.size(), 1u);
  EXPECT_EQ(host_.traps[0].procedure, "connect");
  EXPECT_EQ(host_.traps[0].number, spt_connectivity);
  // The connection string is reported with the password masked.
  EXPECT_TRUE(host_.traps[0].line.contains("Pwd=********"));
  EXPECT_TRUE(host_.traps[0].message.contains("password authentication failed"))
      << host_.traps[0].message.toStdString();
  // Later statements fail through the trap.
  EXPECT_EQ(spt.execute("SELECT 1", "cOne", &screen_), -1);
  // One trap from the connect and one from the statement.
  EXPECT_EQ(host_.traps.size(), 2u);
  EXPECT_EQ(host_.current, &host_.default_session);
  expect_never_shown(wrong);
  expect_never_shown(pg_.password());
}

TEST_F(SptServer, ServerGoneFailsThroughTheTrap) {
  spthelper& spt = make(pg_.password());
  spt.connect();
  ASSERT_GT(spt.nconnection, 0);
  // The helper is not told, so it still holds a positive nconnection when the next statement runs.
  pg_.stop();
  EXPECT_EQ(spt.execute("SELECT 1", "cOne", &screen_), -1);
  EXPECT_EQ(host_.timers, (std::vector<bool>{false, true}));
  EXPECT_EQ(host_.current, &host_.default_session);
  ASSERT_EQ(host_.traps.size(), 1u);
  EXPECT_EQ(host_.traps[0].number, spt_connectivity);

  spt.connect();  // the server is down now
  EXPECT_LT(spt.nconnection, 0);
  EXPECT_TRUE(host_.warnings.isEmpty());
  EXPECT_EQ(host_.traps.size(), 2u);
  expect_never_shown(pg_.password());
}

TEST_F(SptServer, LoadviewPrefersTheServerQuery) {
  ASSERT_TRUE(
      pg_.exec("CREATE TABLE viewdef (viewname varchar(30), view_psql text, "
               "view_local text)"))
      << pg_.error().toStdString();
  ASSERT_TRUE(
      pg_.exec("INSERT INTO viewdef VALUES ('pat_list', 'SELECT 1 AS psql', "
               "'SELECT 1 AS local'), ('only_local', '  ', 'SELECT 2 AS local'), "
               "('o''neil', 'SELECT 3', '')"))
      << pg_.error().toStdString();
  spthelper& spt = make(pg_.password());
  spt.connect();
  ASSERT_GT(spt.nconnection, 0);
  // The server query wins when both are filled; one holding only blanks, as for only_local, gives
  // way to the local query.
  EXPECT_EQ(spt.loadview("pat_list"), "SELECT 1 AS psql");
  EXPECT_EQ(spt.loadview("only_local"), "SELECT 2 AS local");
  // Neither the quote nor the trailing space in the name keeps the row from being found.
  EXPECT_EQ(spt.loadview("o'neil "), "SELECT 3");
  EXPECT_EQ(spt.loadview("pat"), "");  // the server compares whole names
  EXPECT_EQ(spt.loadview("no_such_view"), "");
  EXPECT_TRUE(host_.traps.empty()) << host_.all_text().toStdString();
}

TEST_F(SptServer, PasswordWithSeparatorsStillConnects) {
  // Semicolon, equals sign and braces all have a meaning in an ODBC connection string, so the
  // password has to be quoted there to arrive whole.
  ASSERT_TRUE(pg_.exec("CREATE ROLE clinic LOGIN PASSWORD 'a;b}c{d=e'", "postgres"))
      << pg_.error().toStdString();
  spthelper& spt = make("a;b}c{d=e", "clinic");
  spt.connect();
  EXPECT_GT(spt.nconnection, 0) << host_.all_text().toStdString();
  // The server names the role it let in, which shows that the login used clinic and not make()'s
  // default user.
  EXPECT_EQ(spt.execute("SELECT current_user AS who", "cWho", &screen_), 1);
  ASSERT_TRUE(screen_.has("cWho"));
  EXPECT_EQ(to_text(screen_.table("cWho")->value(0, "who")), "clinic");
}

}  // namespace
}  // namespace orx
