// The practice database on a PostgreSQL server (a local throwaway cluster), reached directly
// and through a proxy that adds a network's round trip, against the same clinic in a SQLite
// file. Each of our steps is set beside the competent version of the other way on the server:
// the imports beside a COPY of the same rows straight through libpq, the preparation beside a
// set-based version in two statements (and beside a statement for each work-list row, the
// straightforward port), and beside the same preparation on the file. The statements each step
// sends are counted by the server itself (pg_stat_statements). Every way is checked to leave
// the rows the file's preparation leaves (the set-based one a part of them: it adds the forward
// GEM's codes only).
//   bench_server [PATIENTS]   (100000 unless given; ORX_BENCH_RUNS runs each, 3 unless given)
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>

#include "app/migrate_command.h"
#include "bench_common.h"
#include "classes/business/obtreatment_plans.h"
#include "classes/conversion/preparation.h"
#include "classes/reference/gem_import.h"
#include "classes/reference/icd10_import_file.h"
#include "core/datasession.h"
#include "core/dates.h"
#include "db/database.h"
#include "delay_proxy.h"
#include "support/pg_server.h"
#include "synthetic_clinic.h"

using namespace orx;
using namespace orx::bench;

namespace {

// Reading the timer does not stop or reset it, so each timed step must restart it first;
// 1,500,000,000 ns gives 1.5.
double seconds(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

int fail(const QString& what) {
  std::fprintf(stderr, "bench_server: %s\n", what.toLocal8Bit().constData());
  return 1;
}

// A statement for each row of get_rem_diag, as a direct port would write the work list.
bool row_by_row(Database& db, const QDate& today, QString* error) {
  DataSession session;
  // The commit is the last step, so every early return below leaves the inserts uncommitted.
  Transaction tx(db);
  if (!tx.ok() || !db.lock_table("remainingpatdiag")) return false;
  obtreatment_plans plans(db, session);
  // Fills the session's table cR, which the loop below reads by that name; a negative result means
  // failure.
  if (plans.get_rem_diag("cR", today) < 0) {
    *error = db.last_error();
    return false;
  }
  auto rows = session.table("cR");
  for (int r = 0; r < rows->physical_count(); ++r) {
    // Eight values come from the row; the four constants mark it as not yet converted. Two names
    // change on the way: org_code goes into org_diag and diag_id into org_id.
    if (db.exec(
            "INSERT INTO remainingpatdiag (trtplan_id, patient_id, lastname, firstname, "
            "org_diag, org_id, diag_desc, trtdiag_id, converted, new_id, new_diag, "
            "newtrtdiag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, FALSE, 0, '', 0)",
            {rows->value(r, "trtplan_id"), rows->value(r, "patient_id"), rows->value(r, "lastname"),
             rows->value(r, "firstname"), rows->value(r, "org_code"), rows->value(r, "diag_id"),
             rows->value(r, "diag_desc"), rows->value(r, "trtdiag_id")}) < 0) {
      *error = db.last_error();
      return false;
    }
  }
  return tx.commit();
}

// The preparation in two statements on the server: the work list by INSERT ... SELECT, then
// every offered ICD-10 code by one INSERT ... SELECT that normalises the GEM's and the work
// list's codes once, joins them by containment, keeps each code's first GEM row, finds its
// description by the longest listed prefix (all prefixes joined with the list at once) and leaves
// out the codes the diagnosis list holds. The indexes its look-ups need are made before the clock
// starts.
const char* const kSetBasedIndexes[] = {
    "CREATE INDEX bench_icd10_by_code ON icd10_import (trim(diag_code))",
    "CREATE INDEX bench_diagnostics_by_code ON diagnostics (rtrim(diag_code))"};

bool set_based(Database& db, const QDate& today, QString* error) {
  Transaction tx(db);
  if (!tx.ok() || !db.lock_table("remainingpatdiag")) return false;
  const QString day = format_date(today);
  const qint64 rows = db.exec(
      "INSERT INTO remainingpatdiag (trtplan_id, patient_id, lastname, firstname, org_diag, "
      "org_id, diag_desc, trtdiag_id, converted, new_id, new_diag, newtrtdiag) "
      "SELECT tp.trtplan_id, p.patient_id, p.last_name, p.first_name, trim(d.diag_code), "
      "d.diag_id, d.diag_desc, td.trtdiag_id, FALSE, 0, '', 0 " +
          rem_diag_source(db.dialect()),
      {day, day});
  const qint64 added =
      rows < 0
          ? -1
          : db.exec(
                "INSERT INTO diagnostics (diag_code, diag_desc, icd10, inactive) "
                "WITH RECURSIVE "
                "codes(c) AS MATERIALIZED (SELECT DISTINCT upper(trim(org_diag)) FROM "
                "remainingpatdiag "
                "  WHERE trim(org_diag) <> ''), "
                "gem(gem_id, icd10, n) AS MATERIALIZED (SELECT gem_id, icd10, upper(trim(icd9)) "
                "  FROM icdgem WHERE trim(icd9) <> ''), "
                "hit(first, code, t) AS MATERIALIZED (SELECT min(g.gem_id), min(g.icd10), "
                "trim(g.icd10) "
                "  FROM gem g JOIN codes u ON strpos(u.c, g.n) > 0 OR strpos(g.n, u.c) > 0 "
                "  WHERE trim(g.icd10) <> '' GROUP BY trim(g.icd10)), "
                "lens(l) AS (SELECT 1 UNION ALL SELECT l + 1 FROM lens WHERE l < 10), "
                "pref(t, l, p) AS MATERIALIZED (SELECT h.t, lens.l, substr(h.t, 1, lens.l) FROM "
                "hit h "
                "  JOIN lens ON lens.l <= length(h.t) AND (lens.l >= 3 OR lens.l = length(h.t))), "
                "best(t, d) AS (SELECT DISTINCT ON (pref.t) pref.t, trim(i.diag_desc) FROM pref "
                "  JOIN icd10_import i ON trim(i.diag_code) = pref.p ORDER BY pref.t, pref.l DESC, "
                "i.icd_id) "
                "SELECT substr(h.code, 1, 10), "
                "  substr(COALESCE(b.d, 'Description not available'), 1, 250), TRUE, FALSE "
                "FROM hit h LEFT JOIN best b ON b.t = h.t "
                "WHERE NOT EXISTS (SELECT 1 FROM diagnostics x WHERE rtrim(x.diag_code) = h.t) "
                "ORDER BY h.first");
  if (added < 0) {
    *error = db.last_error();
    return false;
  }
  return tx.commit();
}

// What a preparation left, logicals as 0/1 on both back ends.
QStringList outcome(Database& db) {
  // Each row becomes one string joined with bars, work list first, then diagnostics. Lists compare
  // position by position, so both queries need their ORDER BY. rempat_id is not selected, so a
  // difference in that number alone does not count.
  QStringList out;
  for (const char* sql :
       {"SELECT trtplan_id, patient_id, lastname, firstname, org_diag, org_id, diag_desc, "
        "trtdiag_id, CASE WHEN converted THEN 1 ELSE 0 END, new_id, new_diag, newtrtdiag "
        "FROM remainingpatdiag ORDER BY trtdiag_id",
        "SELECT diag_code, diag_desc, CASE WHEN icd10 THEN 1 ELSE 0 END, "
        "CASE WHEN inactive THEN 1 ELSE 0 END FROM diagnostics ORDER BY diag_code, diag_desc"}) {
    auto rows = db.select(sql, {}, "cOutcome");
    // A null result adds no lines, and the test keeps it from being dereferenced.
    for (int r = 0; rows && r < rows->physical_count(); ++r) {
      QStringList row;
      for (int c = 0; c < rows->columns().size(); ++c) row << rows->value(r, c).toString();
      out << row.join('|');
    }
  }
  return out;
}

// A reference table's rows replaced by one COPY straight through libpq, in one transaction:
// the least a load of those rows can cost on the server.
bool raw_copy(const ServerLogin& login, const QString& table, const QStringList& columns,
              const QByteArray& data, QString* error) {
  const QByteArray info = QString("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                              .arg(login.host)
                              .arg(login.port)
                              .arg(login.database, login.user, login.password())
                              .toUtf8();
  PGconn* c = PQconnectdb(info.constData());
  auto run = [&](const QByteArray& sql, ExecStatusType want) {
    PGresult* r = PQexec(c, sql.constData());
    const bool ok = PQresultStatus(r) == want;
    if (!ok) *error = QString::fromUtf8(PQerrorMessage(c));
    PQclear(r);
    return ok;
  };
  bool ok = PQstatus(c) == CONNECTION_OK;
  if (!ok) *error = QString::fromUtf8(PQerrorMessage(c));
  QElapsedTimer t;
  ok = ok && run("BEGIN", PGRES_COMMAND_OK) &&
       run(("DELETE FROM " + table).toUtf8(), PGRES_COMMAND_OK) &&
       run(QString("COPY %1 (%2) FROM STDIN").arg(table, columns.join(", ")).toUtf8(),
           PGRES_COPY_IN);
  if (ok) {
    constexpr qsizetype kChunk = 1 << 18;
    for (qsizetype at = 0; ok && at < data.size(); at += kChunk)
      ok = PQputCopyData(c, data.constData() + at, int(std::min(kChunk, data.size() - at))) == 1;
    ok = PQputCopyEnd(c, nullptr) == 1 && ok;
    while (PGresult* r = PQgetResult(c)) {
      if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        ok = false;
        *error = QString::fromUtf8(PQresultErrorMessage(r));
      }
      PQclear(r);
    }
  }
  ok = ok && run("COMMIT", PGRES_COMMAND_OK);
  PQfinish(c);
  return ok;
}

// A table's rows as COPY's text, read from where our import left them (texts of the reference
// files hold no tab, line end or backslash).
QByteArray copy_text(Database& db, const QString& table, const QStringList& columns,
                     const QString& key) {
  QByteArray out;
  auto rows =
      db.select(QString("SELECT %1 FROM %2 ORDER BY %3").arg(columns.join(", "), table, key), {},
                "cRows", table);
  for (int r = 0; rows && r < rows->physical_count(); ++r) {
    for (int c = 0; c < columns.size(); ++c) {
      if (c > 0) out += '\t';
      const QVariant v = rows->value(r, c);
      out += v.isNull() ? QByteArray("\\N") : v.toString().toUtf8();
    }
    out += '\n';
  }
  return out;
}

struct Runs {
  std::vector<double> seconds;
  qint64 statements = -1;
};
std::map<std::string, Runs> results;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int patients = argc > 1 ? QString(argv[1]).toInt() : 100000;
  const int runs = std::max(1, qEnvironmentVariableIntValue("ORX_BENCH_RUNS") > 0
                                   ? qEnvironmentVariableIntValue("ORX_BENCH_RUNS")
                                   : 3);
  if (!test::PgServer::binaries_present()) return fail(test::PgServer::absent_message());
  test::PgServer pg;
  if (!pg.start({"shared_preload_libraries=pg_stat_statements", "pg_stat_statements.track=all"}))
    return fail(pg.error());
  if (!pg.exec("CREATE EXTENSION pg_stat_statements", "postgres")) return fail(pg.error());
  Database stats;
  if (!stats.open_server([&] {
        ServerLogin l = pg.login("postgres");
        l.read_only = true;
        return l;
      }()))
    return fail(stats.last_error());
  // The statements a database was sent since the last reset, the counting ones aside.
  auto reset = [&] { stats.scalar("SELECT pg_stat_statements_reset()"); };
  auto statements = [&](const QString& database) {
    return stats
        .scalar(
            "SELECT COALESCE(sum(s.calls), 0) FROM pg_stat_statements s JOIN pg_database d "
            "ON d.oid = s.dbid WHERE d.datname = ?",
            {database})
        .toLongLong();
  };

  // The clinic once in a file and once on the server, the server's copy a template that each
  // run copies (CREATE DATABASE ... TEMPLATE copies the files, in a moment).
  QTemporaryDir dir;
  const QString clinic_folder = QDir(dir.path()).filePath("clinic");
  QDir().mkpath(clinic_folder);
  QString error;
  ClinicFacts facts;
  {
    Database file;
    if (!file.open(clinic_folder) || !load_reference_2016(file, error) ||
        !make_clinic(file, patients, facts, error))
      return fail(error.isEmpty() ? file.last_error() : error);
    if (!pg.exec("CREATE DATABASE orx_clinic", "postgres") ||
        !pg.exec("CREATE DATABASE orx_empty", "postgres"))
      return fail(pg.error());
    Database a, empty;
    if (!a.open_server(pg.login("orx_clinic")) || !empty.open_server(pg.login("orx_empty")))
      return fail(a.last_error() + empty.last_error());
    QElapsedTimer t;
    t.start();
    const MigrationResult moved = migrate_database(file, a);
    results["migrate-to-server"].seconds.push_back(seconds(t));
    if (!moved.ok) return fail(moved.error);
    // Statistics as the server's own autovacuum would have them by the time anyone prepares.
    if (a.exec("ANALYZE") < 0) return fail(a.last_error());
    file.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  int copies = 0;
  auto fresh = [&](const char* from) {
    const QString name = QString("orx_run%1").arg(++copies);
    if (!pg.exec(QString("CREATE DATABASE %1 TEMPLATE %2").arg(name, from), "postgres"))
      return QString();
    return name;
  };
  auto fresh_file = [&](QTemporaryDir& into) {
    return QFile::copy(QDir(clinic_folder).filePath("orxdb.db"),
                       QDir(into.path()).filePath("orxdb.db"));
  };

  const QString order_file = shared_data("cdc/2016/icd10cm_order_2016.txt");
  const QString gem_file = shared_data("cdc/2016/2016_I9gem.txt");
  const QDate today = clinic_today();
  QStringList expected, sorted;  // sorted: the same rows, for look-ups
  {
    QTemporaryDir d;
    Database f;
    DataSession s;
    if (!fresh_file(d) || !f.open(d.path()) || !prepare_conversion(f, s, today).ok)
      return fail("the file's preparation: " + f.last_error());
    expected = outcome(f);
    sorted = expected;
    std::sort(sorted.begin(), sorted.end());
  }
  bool same = true;

  // The rows each import leaves, as COPY's text, for the straight COPY of the same rows.
  QByteArray icd10_rows, gem_rows;
  {
    QTemporaryDir d;
    Database f;
    if (!f.open(d.path()) || !import_icd10(f, order_file).ok || !import_gem(f, gem_file).ok)
      return fail("the imports on a file: " + f.last_error());
    icd10_rows = copy_text(f, "icd10_import", {"diag_code", "diag_desc", "valid"}, "icd_id");
    gem_rows = copy_text(f, "icdgem", {"icd9", "icd10", "flags"}, "gem_id");
  }

  struct Trip {
    const char* name;
    double ms;
  };
  const Trip trips[] = {{"loopback", 0}, {"0.2 ms", 0.2}, {"1.3 ms", 1.3}};
  for (const Trip& trip : trips) {
    DelayProxy proxy;
    if (trip.ms > 0 && !proxy.start(pg.port(), trip.ms)) return fail(proxy.error());
    auto login = [&](const QString& database) {
      ServerLogin l = pg.login(database);
      if (trip.ms > 0) l.port = proxy.port();
      return l;
    };
    auto timed = [&](const std::string& what, const QString& database, auto&& step) {
      reset();
      QElapsedTimer t;
      t.start();
      const bool ok = step();
      Runs& r = results[std::string(trip.name) + "|" + what];
      r.seconds.push_back(seconds(t));
      r.statements = statements(database);
      return ok;
    };
    for (int run = 0; run < runs; ++run) {
      // The imports, ours and the straight COPY, into an empty database.
      for (const bool gem : {false, true}) {
        const QString name = fresh("orx_empty");
        Database db;
        if (name.isEmpty() || !db.open_server(login(name))) return fail(db.last_error());
        const std::string what = gem ? "import-gem" : "import-icd10";
        ImportResult r;
        if (!timed(what, name, [&] {
              r = gem ? import_gem(db, gem_file) : import_icd10(db, order_file);
              return r.ok;
            }))
          return fail(QString::fromStdString(what) + ": " + r.error);
        if (!timed(what + ", straight COPY", name, [&] {
              return gem ? raw_copy(login(name), "icdgem", {"icd9", "icd10", "flags"}, gem_rows,
                                    &error)
                         : raw_copy(login(name), "icd10_import",
                                    {"diag_code", "diag_desc", "valid"}, icd10_rows, &error);
            }))
          return fail(error);
      }
      // The preparation: ours, the set-based one, the row-by-row one, and ours on the file.
      struct Way {
        const char* what;
        int kind;
      };
      for (const Way way : {Way{"preparation", 0}, Way{"preparation, set-based SQL", 1},
                            Way{"work list row by row", 2}}) {
        // Minutes at 100,000 patients, and nothing new to learn from a second run.
        if (way.kind == 2 && (trip.ms > 0 || run > 0)) continue;
        const QString name = fresh("orx_clinic");
        Database db;
        if (name.isEmpty() || !db.open_server(login(name))) return fail(db.last_error());
        if (way.kind == 1)
          for (const char* sql : kSetBasedIndexes)
            if (db.exec(sql) < 0) return fail(db.last_error());
        DataSession s;
        if (!timed(way.what, name, [&] {
              switch (way.kind) {
                case 0: {
                  const PreparationResult p = prepare_conversion(db, s, today);
                  error = p.error;
                  return p.ok;
                }
                case 1:
                  return set_based(db, today, &error);
                default:
                  return row_by_row(db, today, &error);
              }
            }))
          return fail(QString(way.what) + ": " + error + db.last_error());
        if (way.kind < 2) {
          const QStringList got = outcome(db);
          // The set-based version adds the forward GEM's codes only, not the refinements
          // (backward GEM, more specific codes, encounters, successors): a part of ours.
          const bool part =
              way.kind == 1 && std::all_of(got.begin(), got.end(), [&](const QString& row) {
                return std::binary_search(sorted.begin(), sorted.end(), row);
              });
          if (got != expected && !part) {
            qsizetype at = 0;
            while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
            std::printf(
                "%s at %s: DIFFERENT ROWS from the file's (%lld against %lld rows; "
                "first difference: \"%s\" against \"%s\")\n",
                way.what, trip.name, qlonglong(got.size()), qlonglong(expected.size()),
                qPrintable(got.value(at)), qPrintable(expected.value(at)));
            same = false;
          }
        }
      }
      if (trip.ms == 0) {
        QTemporaryDir d;
        Database f;
        DataSession s;
        if (!fresh_file(d) || !f.open(d.path())) return fail(f.last_error());
        QElapsedTimer t;
        t.start();
        if (!prepare_conversion(f, s, today).ok) return fail(f.last_error());
        results["file|preparation"].seconds.push_back(seconds(t));
      }
    }
  }

  std::printf("patients %d, work list %d rows; medians of %d runs\n", patients, facts.in_effect,
              runs);
  std::printf("migrate-to-server %s\n",
              human(median(results["migrate-to-server"].seconds)).c_str());
  const double file_prep = median(results["file|preparation"].seconds);
  std::printf("preparation on the SQLite file: %s\n\n", human(file_prep).c_str());
  std::printf("%-10s %-28s %10s %11s  %s\n", "round trip", "step", "median", "statements", "ratio");
  for (const Trip& trip : trips) {
    auto med = [&](const std::string& what) {
      auto it = results.find(std::string(trip.name) + "|" + what);
      return it == results.end() ? 0.0 : median(it->second.seconds);
    };
    for (const char* what :
         {"import-icd10", "import-icd10, straight COPY", "import-gem", "import-gem, straight COPY",
          "preparation", "preparation, set-based SQL", "work list row by row"}) {
      auto it = results.find(std::string(trip.name) + "|" + what);
      if (it == results.end()) continue;
      std::string ratio;
      const std::string w = what;
      if (w == "import-icd10" || w == "import-gem")
        ratio = "ours/COPY " + ratio_text(med(w), med(w + ", straight COPY"));
      else if (w == "preparation")
        ratio = "ours/file " + ratio_text(med(w), file_prep) + ", ours/set-based " +
                ratio_text(med(w), med("preparation, set-based SQL"));
      std::printf("%-10s %-28s %10s %11lld  %s\n", trip.name, what,
                  human(median(it->second.seconds)).c_str(),
                  static_cast<long long>(it->second.statements), ratio.c_str());
    }
  }
  std::printf(
      "targets: each import within 3x a straight COPY, the preparation within 1.5x the file's, "
      "at every round trip\n");
  return same ? 0 : 1;
}
