// The SQL link in local mode, and what server mode does before a connection is open.
#include "classes/spt/spthelper.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <limits>
#include <memory>

#include "classes/spt/installation_settings.h"
#include "core/dates.h"
#include "core/value.h"
#include "spt/recording_host.h"
#include "support/clock_change_times.h"
#include "support/test_clinic.h"
#include "support/zone_scope.h"

namespace orx {
namespace {

// Each test builds its link with make() and then reads what host_ recorded: traps, timer switches
// and session changes. spt_ is declared after the host, database, settings and folder it is built
// from, so it is destroyed before them. screen_ stands for a caller's own data session, distinct
// from host_.default_session, which is current at the start.
class SptLink : public ::testing::Test {
 protected:
  // A link over the test clinic's database, in local mode or (with no server) server mode.
  spthelper& make(bool server, const QString& password = "pw-Xq7;zz") {
    // The first line holds the server name or the clinic's folder, the second the mode as .t. or
    // .f.; the file is closed, and so written out, before the link is built on the folder.
    QFile f(work_.filePath("orx.ini"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(server ? "dbhost\r\n.t.\r\n" : (clinic_.folder() + "\r\n.f.\r\n").toUtf8());
    f.close();
    settings_.sql_user = "orx";
    // The password is captured by value, because the source outlives make() and its argument. Any
    // other secret comes back as a null string.
    settings_.set_secret_source(
        [password](Secret which) { return which == Secret::sql_password ? password : QString(); });
    settings_.sql_port = 5433;
    // A second make() in one test replaces the link, so a reference from the first no longer
    // holds. host_ and settings_ carry over with whatever the test has put in them.
    spt_ = std::make_unique<spthelper>(host_, clinic_.db(), g_setpath_, settings_, work_.path());
    return *spt_;
  }

  test::TestClinic clinic_;
  test::RecordingHost host_;
  QTemporaryDir work_;
  InstallationSettings settings_;
  QString g_setpath_ = "./data/";
  std::unique_ptr<spthelper> spt_;
  DataSession screen_{TextEquality::BeginsWith};
};

TEST_F(SptLink, EtocFollowsTheMode) {
  EXPECT_EQ(make(false).etoc(QDate(2014, 3, 5)).toString(), "{^2014-3-5}");
  // spt_ is still the local link made one line up. The outer blanks go, and brackets delimit the
  // text, so the apostrophe inside needs no doubling.
  EXPECT_EQ(spt_->etoc(QString(" O'Brien ")).toString(), "[O'Brien]");
  EXPECT_EQ(make(true).etoc(QDate(2014, 3, 5)).toString(), "DATE '2014-3-5'");
  EXPECT_EQ(spt_->etoc(true).toString(), "TRUE");
  EXPECT_TRUE(host_.traps.empty());
}

TEST_F(SptLink, EtocErrorIsNullAndReachesTheTrap) {
  // Infinity has no numeric literal in SQL, so the result is an invalid QVariant and not some text
  // a caller could paste into a statement.
  const QVariant literal = make(false).etoc(std::numeric_limits<double>::infinity());
  EXPECT_FALSE(literal.isValid());
  ASSERT_EQ(host_.traps.size(), 1u);
  EXPECT_EQ(host_.traps[0].number, spt_numeric_overflow);
  EXPECT_EQ(host_.traps[0].procedure, "etoc");
  EXPECT_EQ(host_.traps[0].source, "sptHelper");
  EXPECT_GT(host_.traps[0].lineno, 0);
}

TEST_F(SptLink, LocalQueryLeavesAWorkTableInTheGivenSession) {
  spthelper& spt = make(false);
  clinic_.diag("7242", "Lumbago");
  clinic_.diag("7231", "Cervicalgia");
  // Two rows are stored and the bound value picks one, so the checks below also show that the
  // parameter reached the statement.
  const int found = spt.execute("SELECT diag_code, diag_desc FROM diagnostics WHERE diag_code = ?",
                                "cDiag", &screen_, {}, {"7242"});
  EXPECT_EQ(found, 1);
  const auto t = screen_.table("cDiag");
  ASSERT_TRUE(t);
  EXPECT_FALSE(host_.default_session.has("cDiag"));
  ASSERT_EQ(t->row_count(), 1);
  EXPECT_EQ(t->value(0, "diag_desc").toString(), "Lumbago");
  // Off, then on again; into the given session and back to the caller's.
  EXPECT_EQ(host_.timers, (std::vector<bool>{false, true}));
  // The double records every change of session, so this pins the order as well: into screen_
  // first, then back to the session that was current before the call.
  EXPECT_EQ(host_.switches, (std::vector<DataSession*>{&screen_, &host_.default_session}));
  EXPECT_EQ(host_.current, &host_.default_session);
}

TEST_F(SptLink, LocalQueryWithNoRowsStillCounts) {
  spthelper& spt = make(false);
  // The 1 reports a result set, not its rows: an empty result gives the same 1 as the one-row
  // query above. The table still exists, with its columns, so callers can read it without a
  // special case.
  EXPECT_EQ(spt.execute("SELECT diag_code FROM diagnostics WHERE 1 = 0", "cNone", &screen_), 1);
  const auto t = screen_.table("cNone");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->row_count(), 0);
  EXPECT_TRUE(t->has_column("diag_code"));
}

TEST_F(SptLink, WithoutASessionTheCurrentOneGetsTheTable) {
  spthelper& spt = make(false);
  // Set directly, not through set_current_session(), so that the call starts with screen_ as the
  // current session and must leave it so.
  host_.current = &screen_;
  EXPECT_EQ(spt.execute("SELECT 1 AS one", "cOne"), 1);
  EXPECT_TRUE(screen_.has("cOne"));
  EXPECT_EQ(host_.current, &screen_);
}

TEST_F(SptLink, LocalStatementWithoutNameRunsAndGivesZero) {
  spthelper& spt = make(false);
  clinic_.diag("7242", "Lumbago");
  // Without a cursor name there is no work table to fill; 0 means the statement ran, as against -1
  // for a failure and 1 for a result.
  EXPECT_EQ(spt.execute("UPDATE diagnostics SET diag_desc = 'Low back pain'"), 0);
  EXPECT_EQ(clinic_.count("diagnostics", "diag_desc = ?", {"Low back pain"}), 1);
  EXPECT_TRUE(host_.traps.empty());
}

// Stored date-times are wall-clock values, whatever the workstation's clock skips or repeats.
TEST_F(SptLink, LocalDateTimesComeBackAsStoredWhereTheClocksChange) {
  const std::vector<test::ZonedTime> cases = test::clock_change_times();
  spthelper& spt = make(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + format_datetime(c.stored).toStdString());
    // The zone scope lives to the end of the loop body, so that insert, query and comparison all
    // run under the case's zone.
    const test::ZoneScope zone(c.zone);
    const qint64 id = clinic_.insert("appointments", {{"ap_date", c.stored}, {"patient_id", 1}});
    ASSERT_EQ(spt.execute("SELECT ap_id, ap_date FROM appointments WHERE ap_id = ?", "cAppt",
                          &screen_, {}, {id}),
              1);
    // cAppt is reused in each pass, so a row count of 1 also shows that a new result replaces the
    // earlier table and is not added to it.
    const auto t = screen_.table("cAppt");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->row_count(), 1);
    // The comparison is on the formatted wall-clock text: 02:30 on 8 March 2026 must not come back
    // as 03:30, although New York skips that hour.
    EXPECT_EQ(format_datetime(to_datetime(t->value(0, "ap_date"))), format_datetime(c.stored));
  }
  EXPECT_TRUE(host_.traps.empty());
}

TEST_F(SptLink, FlagsAreCheckedWords) {
  spthelper& spt = make(false);
  // Lower and upper case are both accepted, and blanks part the words.
  EXPECT_EQ(spt.execute("SELECT 1 AS one", "cOne", &screen_, QString("readwrite NOFILTER")), 1);
  EXPECT_TRUE(host_.traps.empty());
  // One unknown word refuses the whole call: READWRITE alone would pass, yet with SHARED beside it
  // no table is made and the trap names the word.
  EXPECT_EQ(spt.execute("SELECT 1 AS one", "cTwo", &screen_, QString("READWRITE SHARED")), -1);
  EXPECT_FALSE(screen_.has("cTwo"));
  ASSERT_EQ(host_.traps.size(), 1u);
  EXPECT_EQ(host_.traps[0].number, spt_bad_flags);
  EXPECT_TRUE(host_.traps[0].message.contains("SHARED"));
}

TEST_F(SptLink, FailingStatementRestoresSessionAndTimers) {
  spthelper& spt = make(false);
  host_.current = &host_.default_session;
  const QString bad = "SELECT nosuchcolumn FROM diagnostics";
  // The named cursor takes the path of a query, the empty one that of a plain statement; both must
  // clean up alike after an error.
  for (const QString& cursor : {QString("cBad"), QString()}) {
    // The host's records pile up over calls, so they are emptied before each pass to keep the
    // exact counts below valid.
    host_.timers.clear();
    host_.traps.clear();
    EXPECT_EQ(spt.execute(bad, cursor, &screen_), -1) << cursor.toStdString();
    EXPECT_EQ(host_.current, &host_.default_session);
    EXPECT_EQ(host_.timers, (std::vector<bool>{false, true}));
    ASSERT_EQ(host_.traps.size(), 1u);
    const auto& trap = host_.traps[0];
    EXPECT_EQ(trap.number, spt_local_sql);
    EXPECT_EQ(trap.line, bad);
    EXPECT_EQ(trap.procedure, "execute");
    EXPECT_EQ(trap.source, "sptHelper");
    EXPECT_TRUE(trap.message.contains("nosuchcolumn"));
  }
  EXPECT_FALSE(screen_.has("cBad"));
}

TEST_F(SptLink, LoadviewReadsTheLocalQuery) {
  spthelper& spt = make(false);
  // Stored names may carry trailing blanks.
  clinic_.insert("viewdef", {{"viewname", "pat_list   "},
                             {"view_PSQL", "SELECT * FROM patients LIMIT 10"},
                             {"view_local", "SELECT * FROM patients"}});
  clinic_.insert("viewdef", {{"viewname", "o'neil"}, {"view_local", "SELECT 2"}});
  clinic_.insert("viewdef", {{"viewname", "appt"}, {"view_local", "SELECT 3"}});
  // The stored name, padded to its width, is compared over the given name's length.
  const struct {
    const char* name;
    const char* query;
  } cases[] = {
      {"pat_list", "SELECT * FROM patients"},
      {"pat", "SELECT * FROM patients"},
      {"pat_list_all", ""},  // a longer name does not find a shorter view
      {"appts", ""},
      {"appt", "SELECT 3"},
      {" o'neil ", "SELECT 2"},  // a name is a bound value, never pasted
      {"no_such_view", ""},
      {"", ""},
  };
  // "pat" compares three characters and so finds "pat_list"; "appts" compares five, against "appt"
  // and a blank, and finds nothing. An empty name must give empty text, though a comparison over
  // no characters would match every row.
  for (const auto& c : cases) EXPECT_EQ(spt.loadview(c.name).toStdString(), c.query) << c.name;
  EXPECT_TRUE(host_.current->has("cViewdef"));
  EXPECT_TRUE(host_.traps.empty());
}

TEST_F(SptLink, LoadviewErrorGivesEmptyText) {
  spthelper& spt = make(false);
  // With the table gone the lookup itself fails. The caller gets the same empty text as for an
  // unknown name; only the trap tells the two apart.
  ASSERT_GE(clinic_.db().exec("DROP TABLE viewdef"), 0);
  EXPECT_EQ(spt.loadview("pat_list"), "");
  ASSERT_EQ(host_.traps.size(), 1u);
  EXPECT_EQ(host_.current, &host_.default_session);
}

TEST_F(SptLink, ErrorhandlerHandsOverSixValuesWithoutThePassword) {
  spthelper& spt = make(false, "Hunter2!");
  spt.cpassword = "Hunter2!";  // as while connect holds it
  // The password is masked in both the message and the source line, while number, procedure and
  // line number pass unchanged. The sixth value, the source name, is added by the link.
  spt.errorhandler({1526, "login failed for Hunter2!", "Pwd=Hunter2!", "connect", 42});
  ASSERT_EQ(host_.traps.size(), 1u);
  const auto& t = host_.traps[0];
  EXPECT_EQ(t.number, 1526);
  EXPECT_EQ(t.message, "login failed for ********");
  EXPECT_EQ(t.line, "Pwd=********");
  EXPECT_EQ(t.procedure, "connect");
  EXPECT_EQ(t.lineno, 42);
  EXPECT_EQ(t.source, "sptHelper");
}

TEST_F(SptLink, ConnectionTextCarriesThePort) {
  // Expected texts are compared whole, so the order of the attributes counts too. In the second
  // case the value a;b}c becomes {a;b}}c}: braces around it, and the closing brace inside doubled.
  EXPECT_EQ(make(true).connection_text("plain"),
            "Driver={PostgreSQL ANSI};Server=dbhost;Port=5433;Database=orxdb;Uid=orx;Pwd=plain");
  // A separator inside a value is braced, so the password cannot add attributes.
  EXPECT_EQ(make(true).connection_text("a;b}c"),
            "Driver={PostgreSQL ANSI};Server=dbhost;Port=5433;Database=orxdb;Uid=orx;"
            "Pwd={a;b}}c}");
  // A protection asked for in the settings reaches the driver.
  settings_.sql_sslmode = "verify-full";
  EXPECT_EQ(make(true).connection_text("plain"),
            "Driver={PostgreSQL ANSI};Server=dbhost;Port=5433;Database=orxdb;Uid=orx;"
            "SSLmode=verify-full;Pwd=plain");
  // The server's database named in the settings, braced where it needs it.
  settings_.sql_sslmode = "prefer";
  // settings_ outlives each make(), hence the reset of the mode just above; with "prefer" the text
  // carries no SSLmode attribute, as in the first case.
  settings_.sql_database = "clinic;two";
  EXPECT_EQ(make(true).connection_text("plain"),
            "Driver={PostgreSQL ANSI};Server=dbhost;Port=5433;Database={clinic;two};Uid=orx;"
            "Pwd=plain");
}

TEST_F(SptLink, LocalModeHasNoConnection) {
  spthelper& spt = make(false);
  // Both calls must be harmless in local mode, so that callers need not ask for the mode first:
  // the handle stays 0 and no trap is raised.
  spt.connect();
  EXPECT_EQ(spt.nconnection, 0);
  spt.disconnect();
  EXPECT_EQ(spt.nconnection, 0);
  EXPECT_TRUE(host_.traps.empty());
}

TEST_F(SptLink, ServerStatementWithoutConnectionFailsThroughTheTrap) {
  spthelper& spt = make(true);
  // connect() was not called, so there is no handle to run on. The failure takes the same course
  // as a failing local statement: -1, one trap, session and timers restored.
  EXPECT_EQ(spt.execute("SELECT 1", "cOne", &screen_), -1);
  EXPECT_EQ(host_.current, &host_.default_session);
  EXPECT_EQ(host_.timers, (std::vector<bool>{false, true}));
  ASSERT_EQ(host_.traps.size(), 1u);
  EXPECT_EQ(host_.traps[0].number, spt_invalid_handle);
  EXPECT_FALSE(screen_.has("cOne"));
}

}  // namespace
}  // namespace orx
