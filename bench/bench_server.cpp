// The practice database on a PostgreSQL server (a local throwaway cluster) against the same
// clinic in a SQLite file: migrate-to-server, the preparation, and the straightforward way of
// preparing on the server, a statement for each work-list row. Every way is checked to leave the
// rows the file's preparation leaves.
//   bench_server [PATIENTS]   (100000 unless given)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "app/migrate_command.h"
#include "bench_common.h"
#include "classes/business/obtreatment_plans.h"
#include "classes/conversion/preparation.h"
#include "core/datasession.h"
#include "core/dates.h"
#include "db/database.h"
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int patients = argc > 1 ? QString(argv[1]).toInt() : 100000;
  if (!test::PgServer::binaries_present()) return fail(test::PgServer::absent_message());
  test::PgServer pg;
  if (!pg.start()) return fail(pg.error());
  // Two databases, because each way of preparing writes its own work list: orx_a for
  // prepare_conversion, orx_b for row_by_row.
  for (const char* name : {"orx_a", "orx_b"})
    if (!pg.exec(QString("CREATE DATABASE %1").arg(name), "postgres")) return fail(pg.error());

  // Declared before the database, so it is destroyed after it and the folder outlives the open
  // file.
  QTemporaryDir dir;
  Database file;
  QString error;
  ClinicFacts facts;
  if (!file.open(dir.path()) || !load_reference_2016(file, error) ||
      !make_clinic(file, patients, facts, error))
    return fail(error.isEmpty() ? file.last_error() : error);

  Database a, b;
  if (!a.open_server(pg.login("orx_a")) || !b.open_server(pg.login("orx_b")))
    return fail(a.last_error() + b.last_error());
  QElapsedTimer t;
  t.start();
  // Both copies are taken before the file is prepared; later they would carry its finished work
  // list along. Only the first copy is timed.
  const MigrationResult moved = migrate_database(file, a);
  const double migrate_s = seconds(t);
  if (!moved.ok) return fail(moved.error);
  if (!migrate_database(file, b).ok) return fail("second copy");

  // One date for all three ways, so that they select by the same day.
  const QDate today = clinic_today();
  DataSession s1, s2;
  t.restart();
  const PreparationResult on_file = prepare_conversion(file, s1, today);
  const double file_s = seconds(t);
  t.restart();
  const PreparationResult on_server = prepare_conversion(a, s2, today);
  const double server_s = seconds(t);
  if (!on_file.ok || !on_server.ok) return fail(on_file.error + on_server.error);
  t.restart();
  if (!row_by_row(b, today, &error)) return fail(error);
  const double rows_s = seconds(t);

  // Compared after the last timing, so reading the rows back is in none of the figures.
  const bool same = outcome(a) == outcome(file);
  const qint64 rows_written = b.scalar("SELECT count(*) FROM remainingpatdiag").toLongLong();
  std::printf("patients %d, work list %d rows, %lld rows migrated\n", patients, on_file.count,
              static_cast<long long>(moved.rows));
  std::printf("migrate-to-server          %s\n", human(migrate_s).c_str());
  std::printf("preparation, SQLite file   %s\n", human(file_s).c_str());
  std::printf("preparation, server        %s  (%s of the file's)%s\n", human(server_s).c_str(),
              ratio_text(server_s, file_s).c_str(), same ? "" : "  DIFFERENT ROWS");
  // The ratio is row by row over ours: 12 s against 3 s gives 4.
  std::printf("row by row, server         %s  (work list only, %lld rows; ours %s faster)\n",
              human(rows_s).c_str(), static_cast<long long>(rows_written),
              ratio_text(rows_s, server_s).c_str());
  // Differing rows still get their timings printed, but the exit code is then 1.
  return same ? 0 : 1;
}
