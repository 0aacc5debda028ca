// import-legacy on a generated clinic written as xBase tables (by scripts/legacy_demo.py, with
// python3-dbf) against the floor: the same files read by the same reader and the same rows
// written once through SQLite's C interface, prepared statements, one transaction, into the
// same schema. On the server (a local throwaway cluster) beside pgdbf piped into psql, when
// pgdbf is installed. Peak memory of each way.
//   bench_legacy_import [PATIENTS]   (100000 unless given)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_common.h"
#include "core/dates.h"
#include "db/database.h"
#include "db/legacy_import.h"
#include "db/xbase_container.h"
#include "db/xbase_table.h"
#include "sqlite_direct.h"
#include "support/pg_server.h"
#include "synthetic_clinic.h"

using namespace orx;
using namespace orx::bench;

namespace {

// Returns 1, so that main can print the reason and leave with a failing exit status in one
// statement.
int fail(const QString& what) {
  std::fprintf(stderr, "bench_legacy_import: %s\n", what.toLocal8Bit().constData());
  return 1;
}

double seconds(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// Turns one value of the reader into the SQLite parameter for its type. Null is tested first,
// since a QVariant can be null and still carry a type, and would otherwise go in as that type's
// default, such as 0.
bool bind(Stmt& st, int i, const QVariant& v) {
  if (v.isNull()) return st.bind_null(i).ok();
  switch (v.typeId()) {
    case QMetaType::LongLong:
      return st.bind(i, std::int64_t(v.toLongLong())).ok();
    case QMetaType::Bool:
      return st.bind(i, std::int64_t(v.toBool())).ok();
    case QMetaType::Double:
      // 17 significant digits are enough to bring any double back exactly: 0.1 goes in as
      // 0.10000000000000001.
      return st.bind(i, QByteArray::number(v.toDouble(), 'g', 17)).ok();
    case QMetaType::QDate:
      return st.bind(i, format_date(v.toDate())).ok();
    case QMetaType::QDateTime:
      return st.bind(i, format_datetime(v.toDateTime())).ok();
    default:
      return st.bind(i, v.toString()).ok();
  }
}

// The floor: every table read and its rows inserted as they come, nothing else.
bool floor_import(Database& db, const QString& folder, qint64* rows, QString* error) {
  sqlite3* h = handle_of(db);
  XbaseContainer container;
  if (!container.read(QDir(folder).filePath("orxdb.dbc"), error)) return false;
  // One transaction around all the tables spares a commit per row; IMMEDIATE takes the write lock
  // here and not at the first insert.
  sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const QFileInfo& f : QDir(folder).entryInfoList({"*.dbf"}, QDir::Files, QDir::Name)) {
    XbaseTable t;
    if (!t.open(f.filePath())) {
      *error = t.error();
      return false;
    }
    const QString table = f.completeBaseName().toLower();
    // The container's field names come first; a table it has no names for falls back on those in
    // its own dbf header, in lower case.
    QStringList names = container.fields_of(table), marks;
    if (names.isEmpty())
      for (const XbaseField& x : t.fields()) names << x.name.toLower();
    // Quoted, a name that is also an SQL keyword still parses. Fields a and b of table t give
    // INSERT INTO "t" ("a", "b") VALUES (?, ?).
    for (QString& n : names) {
      n = "\"" + n + "\"";
      marks << "?";
    }
    // Prepared once per table and run for each of its rows. The three-argument arg() fills all
    // places in one pass, so a % in a name is not taken for a place.
    Stmt st(h, QString("INSERT INTO \"%1\" (%2) VALUES (%3)")
                   .arg(table, names.join(", "), marks.join(", "))
                   .toUtf8()
                   .constData());
    QVariantList row;
    while (t.next(&row)) {
      // Row values count from 0, SQLite's parameters from 1. The values must come in the order of
      // the names above.
      for (int i = 0; i < row.size(); ++i) bind(st, i + 1, row[i]);
      if (!st.run()) {
        *error = table + ": " + QString::fromStdString(st.error());
        return false;
      }
      ++*rows;
    }
    // next() ends the loop at the last row and on a read error alike; only the error text tells
    // the two apart.
    if (!t.error().isEmpty()) {
      *error = t.error();
      return false;
    }
  }
  return sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Wall time in seconds, and the megabytes by which peak memory rose above what was held at the
// start.
struct Way {
  double s = 0;
  double peak_mb = 0;
};

template <class Fn>
Way timed(Fn fn) {
  // Made before the clock starts, so that its own setup is not timed. The braces below are
  // evaluated left to right, so the time is taken before the memory is read.
  PeakMemory mem;
  QElapsedTimer t;
  t.start();
  fn();
  return {seconds(t), mem.peak_mb() - mem.start_mb()};
}

// The ratio is this way's time over the base's: 3 s against a base of 2 s is 1.5. A way passed as
// its own base shows 1.
void line(const char* name, const Way& w, const Way& base, const char* base_name) {
  std::printf("%-34s %10s  peak +%.0f MB  (%s of %s)\n", name, human(w.s).c_str(), w.peak_mb,
              ratio_text(w.s, base.s).c_str(), base_name);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int patients = argc > 1 ? QString(argv[1]).toInt() : 100000;
  QTemporaryDir dir;
  QString error;
  const QString source = dir.filePath("source"), tables = dir.filePath("xbase");
  QDir().mkpath(source);
  {
    // The block ends this Database's life before the script opens the same orxdb.db.
    Database file;
    ClinicFacts facts;
    if (!file.open(source) || !make_clinic(file, patients, facts, error))
      return fail(error.isEmpty() ? file.last_error() : error);
  }
  QElapsedTimer t;
  t.start();
  QProcess writer;
  writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  writer.start(
      "/usr/bin/python3",
      {"-W", "ignore", QString(ORX_SOURCE_DIR) + "/scripts/legacy_demo.py",
       QDir(source).filePath("orxdb.db"), QString(ORX_SOURCE_DIR) + "/src/db/schema.cpp", tables});
  // -1 waits without a limit; the default of 30 seconds could cut off a large clinic. A python3
  // that cannot be started also ends up here.
  if (!writer.waitForFinished(-1) || writer.exitCode() != 0)
    return fail("scripts/legacy_demo.py failed (python3-dbf installed?)");
  const double write_s = seconds(t);

  LegacyImportResult ours;
  Way ours_way, floor_way;
  qint64 floor_rows = 0;
  for (int run = 0; run < 3; ++run) {  // the best of three each, alternating
    // New folders in each run, so that both ways always fill a new database.
    QTemporaryDir a, b;
    Database da, db;
    if (!da.open(a.path()) || !db.open(b.path())) return fail(da.last_error() + db.last_error());
    const Way o = timed([&] { ours = import_legacy(da, tables); });
    if (!ours.ok) return fail(ours.error);
    // floor_import adds to the count it is given; without the reset three runs would report three
    // times the rows.
    floor_rows = 0;
    const Way f = timed([&] {
      if (!floor_import(db, tables, &floor_rows, &error)) fail(error);
    });
    // A new Way holds 0 seconds, which no run could beat, so the first run is taken as it is. The
    // peak shown is that of the fastest run, not the lowest of the three.
    if (run == 0 || o.s < ours_way.s) ours_way = o;
    if (run == 0 || f.s < floor_way.s) floor_way = f;
  }
  std::printf("patients %d: %lld rows in %lld tables (%s to write them with python3-dbf)\n",
              patients, static_cast<long long>(ours.rows()),
              static_cast<long long>(ours.tables.size()), human(write_s).c_str());
  // Times are comparable only when both ways wrote equally many rows, so this stands before the
  // first of them is printed.
  if (floor_rows != ours.rows()) return fail("the floor wrote another number of rows");
  line("floor, SQLite C interface", floor_way, floor_way, "the floor");
  line("import-legacy, SQLite file", ours_way, floor_way, "the floor");

  if (!test::PgServer::binaries_present()) {
    std::printf("(no PostgreSQL binaries: server not measured)\n");
    return 0;
  }
  test::PgServer pg;
  if (!pg.start()) return fail(pg.error());
  // Two databases, because both ways load the same tables and would meet under the same names.
  if (!pg.exec("CREATE DATABASE orx_legacy", "postgres") ||
      !pg.exec("CREATE DATABASE orx_pgdbf", "postgres"))
    return fail(pg.error());
  Database server;
  if (!server.open_server(pg.login("orx_legacy"))) return fail(server.last_error());
  LegacyImportResult on_server;
  // Timed once, unlike the best of three for the file.
  const Way s = timed([&] { on_server = import_legacy(server, tables); });
  if (!on_server.ok) return fail(on_server.error);
  const QString pgdbf = QStandardPaths::findExecutable("pgdbf");
  if (pgdbf.isEmpty()) {
    line("import-legacy, server", s, ours_way, "the file's");
    std::printf("(pgdbf not installed: apt-get install pgdbf to set it beside)\n");
    return 0;
  }
  // pgdbf makes its own tables from each file; psql loads them, one process pair per table.
  const QString psql = test::PgServer::bin_dir() + "/psql";
  const Way p = timed([&] {
    for (const QFileInfo& f : QDir(tables).entryInfoList({"*.dbf"}, QDir::Files)) {
      QProcess dump, load;
      // Must be set before either process starts: it joins pgdbf's output to psql's input without
      // passing through this program.
      dump.setStandardOutputProcess(&load);
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      // libpq reads the password from here, so psql does not stop to ask for it.
      env.insert("PGPASSWORD", pg.password());
      load.setProcessEnvironment(env);
      const QString memo = QDir(tables).filePath(f.completeBaseName() + ".fpt");
      QStringList args;
      // Memo texts lie in a separate .fpt file, and only tables with memo fields have one.
      if (QFileInfo::exists(memo)) args << "-m" << memo;
      dump.start(pgdbf, args << f.filePath());
      load.start(psql, {"-q", "-h", pg.host(), "-p", QString::number(pg.port()), "-U",
                        pg.superuser(), "-d", "orx_pgdbf", "-o", "/dev/null"});
      dump.waitForFinished(-1);
      // pgdbf can be done while psql is still loading; waiting for both puts the whole load into
      // the time.
      load.waitForFinished(-1);
    }
  });
  // pgdbf says nothing when a load fails: its rows are counted.
  QProcess count;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PGPASSWORD", pg.password());
  count.setProcessEnvironment(env);
  // -tA leaves the bare number without heading or alignment, ready for toLongLong(). If the query
  // fails, for example because a table was never made, the output is empty and counts as 0.
  count.start(psql, {"-tA", "-h", pg.host(), "-p", QString::number(pg.port()), "-U", pg.superuser(),
                     "-d", "orx_pgdbf", "-c",
                     "SELECT (SELECT count(*) FROM patients) + (SELECT count(*) FROM "
                     "treatment_diag)"});
  count.waitForFinished(-1);
  const qint64 theirs = count.readAllStandardOutput().trimmed().toLongLong();
  // The same query on import-legacy's database. The two counts are printed side by side, and a
  // difference does not stop the run.
  const qint64 ours_rows = server
                               .scalar(
                                   "SELECT (SELECT count(*) FROM patients) + (SELECT count(*) FROM "
                                   "treatment_diag)")
                               .toLongLong();
  std::printf("patients and treatment_diag rows: pgdbf %lld, import-legacy %lld\n",
              static_cast<long long>(theirs), static_cast<long long>(ours_rows));
  line("pgdbf | psql, server", p, p, "pgdbf's");
  line("import-legacy, server", s, p, "pgdbf's");
  return 0;
}
