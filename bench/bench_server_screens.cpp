// The picker's steps on the PostgreSQL server (a local throwaway cluster), as a user takes them:
// the picker opened from the selection screen, one choice with the next diagnosis's matches
// shown, moving to another diagnosis, and leaving by the exit button with the selection screen's
// refresh. Run directly on loopback and through DelayProxy at 0.2 and 1.3 ms of round trip; the
// statements of each step are what the server counted for the database (pg_stat_statements).
//   bench_server_screens [PATIENTS]   (100000 unless given; ORX_BENCH_RUNS patients each, 5;
//   ORX_BENCH_SHOW_STATEMENTS=1 lists the statements of each step)
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <optional>

#include "app/migrate_command.h"
#include "bench_common.h"
#include "classes/conversion/preparation.h"
#include "classes/session/session.h"
#include "classes/session/session_start.h"
#include "core/datasession.h"
#include "core/value.h"
#include "db/database.h"
#include "delay_proxy.h"
#include "prog/icdpicker.h"
#include "prog/icdselpat.h"
#include "support/pg_server.h"
#include "support/screen_parts.h"
#include "support/scripted_ui.h"
#include "synthetic_clinic.h"

using namespace orx;
using namespace orx::bench;

namespace {

int fail(const QString& what) {
  std::fprintf(stderr, "bench_server_screens: %s\n", what.toLocal8Bit().constData());
  return 1;
}

// Three passes, because handling one event can post others, such as a repaint after a row change;
// a step's clock is read only after these have run.
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The two vectors grow together, one entry per recorded run; the table at the end prints the
// median of each.
struct Step {
  std::vector<double> seconds;
  std::vector<double> statements;
};

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication is constructed, since that is when Qt picks its platform plugin.
  // A platform set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int patients = argc > 1 ? QString(argv[1]).toInt() : 100000;
  // ORX_BENCH_SHOW_STATEMENTS=1 lists each step's statements (of the second patient, loopback).
  const bool show = qEnvironmentVariableIntValue("ORX_BENCH_SHOW_STATEMENTS") > 0;
  // Unset, unparsable, zero and negative values all give 5, so the division by runs below never
  // meets a zero.
  const int runs = qEnvironmentVariableIntValue("ORX_BENCH_RUNS") > 0
                       ? qEnvironmentVariableIntValue("ORX_BENCH_RUNS")
                       : 5;
  if (!test::PgServer::binaries_present()) return fail(test::PgServer::absent_message());
  test::PgServer pg;
  // pg_stat_statements works only when loaded at server start, hence the setting here and not a
  // later SET. With track=all, statements run inside functions are counted too.
  if (!pg.start({"shared_preload_libraries=pg_stat_statements", "pg_stat_statements.track=all"}))
    return fail(pg.error());
  if (!pg.exec("CREATE EXTENSION pg_stat_statements", "postgres") ||
      !pg.exec("CREATE DATABASE orx_screens", "postgres"))
    return fail(pg.error());
  // A connection to a different database, so that its own resets and counts stay out of the sum,
  // which takes only the statements of orx_screens.
  Database stats;
  if (!stats.open_server(pg.login("postgres"))) return fail(stats.last_error());
  auto reset = [&] { stats.scalar("SELECT pg_stat_statements_reset()"); };
  // After a reset no row may match, and sum() over nothing is NULL; COALESCE turns that into 0, as
  // expected of a step that sends no statement.
  auto statements = [&] {
    return stats
        .scalar(
            "SELECT COALESCE(sum(s.calls), 0) FROM pg_stat_statements s JOIN pg_database d "
            "ON d.oid = s.dbid WHERE d.datname = 'orx_screens'")
        .toDouble();
  };

  // The clinic prepared in a file, then moved to the server.
  {
    // Declared before the databases and so destroyed after them: the folder is removed only once
    // both objects are gone.
    QTemporaryDir dir;
    Database file, server;
    QString error;
    ClinicFacts facts;
    DataSession s;
    // Each step needs the rows of the one before, so the chain stops at the first failure. A step
    // that leaves error empty is reported with the database's last error.
    if (!file.open(dir.path()) || !load_reference_2016(file, error) ||
        !make_clinic(file, patients, facts, error) || !prepare_conversion(file, s).ok)
      return fail(error.isEmpty() ? file.last_error() : error);
    if (!server.open_server(pg.login("orx_screens"))) return fail(server.last_error());
    const MigrationResult moved = migrate_database(file, server);
    if (!moved.ok) return fail(moved.error);
    // Gives the planner statistics on the freshly loaded tables at once; otherwise the plans
    // measured would depend on whether autovacuum had already come by.
    if (server.exec("ANALYZE") < 0) return fail(server.last_error());
  }

  struct Trip {
    const char* name;
    double ms;
  };
  const Trip trips[] = {{"loopback", 0}, {"0.2 ms", 0.2}, {"1.3 ms", 1.3}};
  const char* const kSteps[] = {"picker open, first", "picker open", "one choice, matches again",
                                "another diagnosis", "picker exit and refresh"};
  std::map<std::string, Step> results;
  for (const Trip& trip : trips) {
    // Declared before db, so it is destroyed after it and still forwards while the connection
    // closes. For loopback it is never started and db goes straight to the server's port.
    DelayProxy proxy;
    if (trip.ms > 0 && !proxy.start(pg.port(), trip.ms)) return fail(proxy.error());
    ServerLogin login = pg.login("orx_screens");
    if (trip.ms > 0) login.port = proxy.port();
    Database db;
    if (!db.open_server(login)) return fail(db.last_error());
    Session s{db};
    if (!start_session(s)) return fail("the session did not start");
    s.db.log_user_id = 1;
    s.oUser.user_code = "BENCH";
    s.oUser.user_valid = true;
    {
      auto sel = std::make_unique<icdselpat>(s);
      if (!sel->ensure_init()) return fail("the selection screen did not open");
      sel->show();
      settle();
      // The session holds a plain pointer to a screen owned by sel; it is set back to null below,
      // before sel is destroyed.
      s.oicdselpat = sel.get();
      // Declared outside the loop because record captures it by reference.
      int run = 0;
      auto record = [&](const char* step, QElapsedTimer& t) {
        // The key joins round trip and step, as in "0.2 ms|picker open"; the printing loop builds
        // the same string to find the results.
        Step& r = results[std::string(trip.name) + "|" + step];
        // The clock is read before the counter, so the query for the count is not part of the
        // time.
        r.seconds.push_back(double(t.nsecsElapsed()) / 1e9);
        r.statements.push_back(statements());
        // Only the run with index 1 on loopback is listed, so nothing is shown when ORX_BENCH_RUNS
        // is 1.
        if (show && run == 1 && trip.ms == 0) {
          std::printf("-- %s:\n", step);
          auto t = stats.select(
              "SELECT s.calls, s.query FROM pg_stat_statements s JOIN pg_database d "
              "ON d.oid = s.dbid WHERE d.datname = 'orx_screens' ORDER BY s.query",
              {}, "cShown");
          for (int i = 0; t && i < t->physical_count(); ++i)
            std::printf("  %s x %s\n", qPrintable(t->value(i, 0).toString()),
                        qPrintable(t->value(i, 1).toString().left(160)));
        }
      };
      for (run = 0; run < runs; ++run) {
        // Read again for each patient, since the screen is refreshed after every exit and its open
        // rows may differ.
        const QVector<int> open_rows = test::work_table(*sel, "cRemPat")->visible_rows();
        if (open_rows.isEmpty()) return fail("no open patient left");
        // Takes the middle of the run's share of the list: with 100 open rows and 5 runs the
        // indexes are 10, 30, 50, 70 and 90. The product is formed in 64 bits so that a long list
        // cannot overflow it.
        const int table_row = open_rows[int(qint64(open_rows.size()) * (2 * run + 1) / (2 * runs))];
        test::work_table(*sel, "cRemPat")->go_to(table_row);
        settle();
        test::ScriptedUi ui;
        QElapsedTimer t;
        std::string failure;
        bool exited = false;
        // Has to be in place before select_patient, which opens the picker as a modal screen and
        // returns only after it is left. Other screens are passed over; if no picker comes, exited
        // stays false and the run fails.
        ui.on_modal([&](form_bare& screen) {
          auto* picker = qobject_cast<icdpicker*>(&screen);
          if (!picker) return;
          picker->show();
          settle();
          // The clock was started before select_patient, so this covers opening and first display.
          // The very first opening is a step of its own and does not weigh on the median of the
          // later ones.
          record(run == 0 ? kSteps[0] : kSteps[1], t);
          WorkTable& rows = *test::work_table(picker, "cPatDiag");
          const QVector<int> matches = test::work_table(picker, "cMatch")->visible_rows();
          // Moving on takes a second diagnosis, and choosing takes a match. Patients without them
          // skip the two middle steps, which may therefore have fewer entries than there are runs.
          if (rows.physical_count() >= 2 && !matches.isEmpty()) {
            reset();
            t.restart();
            // Only noted here, because a return inside the handler would not leave main; it is
            // checked once select_patient is back.
            if (!picker->choose_match(matches.first())) failure = "a choice failed";
            rows.go_to(1);  // the user goes on to the next diagnosis: its matches are listed
            settle();
            record(kSteps[2], t);
            reset();
            t.restart();
            rows.go_to(0);  // back to the first: nothing changed since its matches were read
            settle();
            record(kSteps[3], t);
          }
          reset();
          t.restart();
          exited = true;
          // The clock started just above runs on until select_patient has returned and events are
          // settled, so the step includes what the selection screen does after the picker closes.
          picker->bExit_Click();
        });
        // Reset first, then start the clock, so that the round trip of the reset is not timed.
        reset();
        t.start();
        sel->select_patient(table_row);
        settle();
        if (!exited || !failure.empty()) return fail(QString::fromStdString("picker: " + failure));
        record(kSteps[4], t);
      }
      s.oicdselpat = nullptr;
    }
    // After the block, so the screen is gone while the session and its database still exist.
    release_session(s);
  }

  std::printf("patients %d; medians of %d patients per round trip\n", patients, runs);
  std::printf("%-10s %-28s %10s %11s\n", "round trip", "step", "median", "statements");
  for (const Trip& trip : trips)
    for (const char* step : kSteps) {
      auto it = results.find(std::string(trip.name) + "|" + step);
      // A step that no run reached has no entry, for example "picker open" with a single run, and
      // its line is left out.
      if (it == results.end()) continue;
      std::printf("%-10s %-28s %10s %11.0f\n", trip.name, step,
                  human(median(it->second.seconds)).c_str(), median(it->second.statements));
    }
  std::printf(
      "targets: statements at most 4 for a choice, 3 for opening, 2 for the exit, 0 for moving "
      "to another diagnosis; a choice within 10 ms at 1.3 ms\n");
  return 0;
}
