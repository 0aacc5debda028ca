// The conversion preparation on synthetic clinics, set against what a competent programmer would
// write in SQL: a port statement by statement (one transaction, statements prepared once, the
// look-ups indexed) and the set-based form (INSERT ... SELECT, one GEM statement over codes
// normalised once, indexed description look-ups); and against the floor (one statement that only
// copies the qualifying diagnoses), also with the work list's index built after the copy, as
// ours builds it. Every way is checked to leave exactly the rows ours leaves.
#include <QSet>
#include <QTemporaryDir>
#include <map>

#include "bench_common.h"
#include "classes/business/obtreatment_plans.h"
#include "classes/conversion/preparation.h"
#include "classes/reference/conversion_table_import.h"
#include "classes/reference/gem_import.h"
#include "classes/reference/icd10_import_file.h"
#include "core/datasession.h"
#include "core/dates.h"
#include "db/database.h"
#include "db/dialect.h"
#include "sqlite_direct.h"
#include "synthetic_clinic.h"

using namespace orx;
using namespace orx::bench;

namespace {

// 1,000,000 patients only on request: building and preparing that clinic takes minutes.
std::vector<int> sizes() {
  std::vector<int> out = {1000, 10000, 100000};
  if (qEnvironmentVariableIntValue("ORX_BENCH_BIG") > 0) out.push_back(1000000);
  return out;
}

struct Done {
  bool ok = false;
  QString error;
  int count = 0;
};

Done failed(const std::string& error) {
  Done d;
  d.error = QString::fromStdString(error);
  return d;
}

// The indexes the SQL ways' look-ups need, made on their copy before the clock starts: a port
// that relies on them would create them when it opens the database.
const char* const kLookupIndexes =
    "CREATE INDEX bench_icd10_by_code ON icd10_import (trim(diag_code));"
    "CREATE INDEX bench_diagnostics_by_code ON diagnostics (rtrim(diag_code))";

// What get_rem_diag lists, as the work list stores it; extra follows its eight columns. Ordered,
// in the work list's order: rows of one description by their plan diagnosis.
QByteArray work_list_select(bool ordered, const char* extra = "") {
  return ("SELECT tp.trtplan_id, p.patient_id, p.last_name, p.first_name, trim(d.diag_code), "
          "d.diag_id, d.diag_desc, td.trtdiag_id" +
          QString(extra) +
          " FROM treatment_diag td "
          "JOIN treatment_plans tp ON tp.trtplan_id = td.trtplan_id "
          "JOIN patients p ON p.patient_id = tp.patient_id "
          "JOIN diagnostics d ON d.diag_id = td.diag_id "
          "WHERE p.status_id = 1 AND " +
          in_effect_condition(sqlite_dialect(), "td").replace("?", "?1") +
          (ordered ? " ORDER BY d.diag_desc, td.trtdiag_id" : ""))
      .toUtf8();
}

const char* const kInsertWorkRow =
    "INSERT INTO remainingpatdiag (trtplan_id, patient_id, lastname, firstname, org_diag, org_id, "
    "diag_desc, trtdiag_id, converted, new_id, new_diag, newtrtdiag) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, 0, '', 0)";

QByteArray today_text() { return format_date(clinic_today()).toUtf8(); }

// Step 1 in both SQL ways: the work list must be empty. (Ours reads it whole, as the system
// does.)
bool work_list_empty(sqlite3* h, std::string& error) {
  Stmt count(h, "SELECT count(*) FROM remainingpatdiag");
  const bool empty = count.step() && count.integer(0) == 0;
  if (!empty) error = count.ok() ? "the work list is not empty" : count.error();
  return empty;
}

// The floor: the qualifying diagnoses copied into the work list by one statement.
Done floor_copy(Database& db, bool ordered) {
  sqlite3* h = handle_of(db);
  const QByteArray sql =
      "INSERT INTO remainingpatdiag (trtplan_id, patient_id, lastname, firstname, org_diag, "
      "org_id, diag_desc, trtdiag_id, converted, new_id, new_diag, newtrtdiag) " +
      work_list_select(ordered, ", 0, 0, '', 0");
  Stmt insert(h, sql.constData());
  insert.bind(1, today_text());
  if (!insert.run()) return failed(insert.error());
  Done d;
  d.ok = true;
  d.count = sqlite3_changes(h);
  return d;
}

// The floor with the work list's index built after the copy instead of kept up to date during
// it, in one transaction, as ours does: how much of the floor is that index's upkeep.
Done floor_index_after(Database& db) {
  sqlite3* h = handle_of(db);
  std::string error = exec_sql(h, "BEGIN IMMEDIATE; DROP INDEX remainingpatdiag_patient");
  if (!error.empty()) {
    exec_sql(h, "ROLLBACK");
    return failed(error);
  }
  Done d = floor_copy(db, true);
  error = d.ok ? exec_sql(h,
                          "CREATE INDEX remainingpatdiag_patient ON remainingpatdiag (patient_id);"
                          "COMMIT")
               : d.error.toStdString();
  if (!error.empty()) {
    exec_sql(h, "ROLLBACK");
    return failed(error);
  }
  return d;
}

// A port statement by statement, done competently: one transaction, each statement prepared
// once and bound per row, the row values handed over as they are, the GEM's codes normalised
// once into a temporary table, the description and the existing code found through indexes.
// The containment test has no index to use: one statement per unique code scans the GEM.
Done row_by_row(Database& db) {
  sqlite3* h = handle_of(db);
  std::string error = exec_sql(h, "BEGIN IMMEDIATE");
  if (!error.empty()) return failed(error);
  auto fail = [&](const std::string& e) {
    exec_sql(h, "ROLLBACK");
    return failed(e);
  };
  if (!work_list_empty(h, error)) return fail(error);

  Done d;
  {
    Stmt rows(h, work_list_select(true).constData());
    Stmt insert(h, kInsertWorkRow);
    rows.bind(1, today_text());
    while (rows.step()) {
      for (int c = 0; c < 8; ++c) insert.bind_value(c + 1, rows.value(c));
      if (!insert.run()) return fail(insert.error());
      ++d.count;
    }
    if (!rows.ok()) return fail(rows.error());
  }

  // The distinct ICD-10 codes of the matching GEM rows, in GEM order.
  std::map<std::int64_t, QString> matched;
  error = exec_sql(h,
                   "CREATE TEMP TABLE gem_normalised AS SELECT gem_id, icd10, "
                   "upper(trim(icd9)) AS icd9 FROM icdgem WHERE trim(icd9) <> ''");
  if (!error.empty()) return fail(error);
  {
    Stmt unique(h, "SELECT DISTINCT upper(trim(org_diag)) FROM remainingpatdiag");
    Stmt gem(h,
             "SELECT gem_id, icd10 FROM temp.gem_normalised "
             "WHERE instr(?1, icd9) > 0 OR instr(icd9, ?1) > 0");
    while (unique.step()) {
      const QString code = unique.text(0);
      if (code.isEmpty()) continue;  // an empty text occurs within no text
      gem.bind(1, code);
      while (gem.step()) matched.emplace(gem.integer(0), gem.text(1));
      if (!gem.ok()) return fail(gem.error());
      gem.reset();
    }
    if (!unique.ok()) return fail(unique.error());
  }
  QStringList offered;
  QSet<QString> seen;
  for (const auto& [gem_id, icd10] : matched)
    if (!seen.contains(icd10)) {
      seen.insert(icd10);
      offered << icd10;
    }

  Stmt exists(h, "SELECT 1 FROM diagnostics WHERE rtrim(diag_code) = ?1 LIMIT 1");
  Stmt desc(h,
            "SELECT trim(diag_desc) FROM icd10_import WHERE trim(diag_code) = ?1 "
            "ORDER BY icd_id LIMIT 1");
  Stmt add(h,
           "INSERT INTO diagnostics (diag_code, diag_desc, icd10, inactive) VALUES (?1, ?2, 1, 0)");
  for (const QString& code : offered) {
    const QString wanted = code.trimmed();
    exists.bind(1, wanted);
    const bool known = exists.step();
    exists.reset();
    if (!exists.ok()) return fail(exists.error());
    if (known && !wanted.isEmpty()) continue;
    // The exact code's description, else that of the nearest shorter listed code of at least
    // three characters.
    QString look = wanted, text;
    bool found = false;
    while (!found) {
      desc.bind(1, look);
      if (desc.step()) {
        text = desc.text(0);
        found = true;
      }
      desc.reset();
      if (!desc.ok()) return fail(desc.error());
      if (found) break;
      look.chop(1);
      if (look.size() < 3) break;
    }
    if (!found) text = "Description not available";
    add.bind(1, code.left(10)).bind(2, text.left(250));
    if (!add.run()) return fail(add.error());
  }
  error = exec_sql(h, "COMMIT");
  if (!error.empty()) return fail(error);
  d.ok = true;
  return d;
}

// The same in two statements: the work list by INSERT ... SELECT, then every offered ICD-10 code
// by one INSERT ... SELECT that normalises the GEM's and the work list's codes once, joins them
// by containment, keeps each code's first GEM row, finds its description by the longest listed
// prefix through the index and leaves out the codes the diagnosis list holds.
Done set_based(Database& db) {
  sqlite3* h = handle_of(db);
  std::string error = exec_sql(h, "BEGIN IMMEDIATE");
  if (!error.empty()) return failed(error);
  auto fail = [&](const std::string& e) {
    exec_sql(h, "ROLLBACK");
    return failed(e);
  };
  if (!work_list_empty(h, error)) return fail(error);
  Done d = floor_copy(db, true);
  if (!d.ok) return fail(d.error.toStdString());
  Stmt add(
      h,
      "INSERT INTO diagnostics (diag_code, diag_desc, icd10, inactive) "
      "WITH RECURSIVE "
      "codes(c) AS MATERIALIZED (SELECT DISTINCT upper(trim(org_diag)) FROM remainingpatdiag "
      "  WHERE trim(org_diag) <> ''), "
      "gem(gem_id, icd10, n) AS MATERIALIZED (SELECT gem_id, icd10, upper(trim(icd9)) "
      "  FROM icdgem WHERE trim(icd9) <> ''), "
      "hit(first, code, t) AS MATERIALIZED (SELECT min(g.gem_id), g.icd10, trim(g.icd10) "
      "  FROM gem g JOIN codes u ON instr(u.c, g.n) > 0 OR instr(g.n, u.c) > 0 "
      "  WHERE trim(g.icd10) <> '' GROUP BY trim(g.icd10)), "
      "lens(l) AS (SELECT 1 UNION ALL SELECT l + 1 FROM lens WHERE l < 10) "
      "SELECT substr(h.code, 1, 10), substr(COALESCE((SELECT trim(i.diag_desc) "
      "  FROM lens JOIN icd10_import i ON trim(i.diag_code) = substr(h.t, 1, lens.l) "
      "  WHERE lens.l <= length(h.t) AND (lens.l >= 3 OR lens.l = length(h.t)) "
      "  ORDER BY lens.l DESC, i.icd_id LIMIT 1), 'Description not available'), 1, 250), 1, 0 "
      "FROM hit h WHERE NOT EXISTS (SELECT 1 FROM diagnostics x WHERE rtrim(x.diag_code) = h.t) "
      "ORDER BY h.first");
  if (!add.run()) return fail(add.error());
  error = exec_sql(h, "COMMIT");
  if (!error.empty()) return fail(error);
  return d;
}

// Where ours spends its time, by the stage its progress names, summed over the runs of a size.
struct StageTimes {
  QStringList order;
  std::map<QString, double> seconds;
  int runs = 0;
};
std::map<int, StageTimes>& stage_times() {
  static std::map<int, StageTimes> m;
  return m;
}

class StageClock {
 public:
  explicit StageClock(StageTimes* times) : times_(times) {
    if (times_) ++times_->runs;
  }
  void reached(const QString& stage) {
    if (!times_ || stage == current_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!current_.isEmpty())
      times_->seconds[current_] += std::chrono::duration<double>(now - since_).count();
    if (!stage.isEmpty() && !times_->order.contains(stage)) times_->order << stage;
    current_ = stage;
    since_ = now;
  }

 private:
  StageTimes* times_;
  QString current_;
  std::chrono::steady_clock::time_point since_;
};

Done ours(Database& db, StageTimes* times) {
  DataSession session;
  StageClock clock(times);
  const PreparationResult r =
      prepare_conversion(db, session, clinic_today(),
                         [&](const QString& stage, qint64, qint64) { clock.reached(stage); });
  clock.reached({});
  return {r.ok, r.error, r.count};
}

// OursToday: ours on the same clinic with today's code set loaded (the FY2026 list, the FY2018
// GEM and the FY2026 Conversion Table), so that the successors of the codes no longer billable
// are added too.
enum class Way { Ours, OursToday, RowByRow, SetBased, Floor, FloorIndexAfter, FloorUnordered };
const Way kWays[] = {Way::Ours,  Way::OursToday,       Way::RowByRow,      Way::SetBased,
                     Way::Floor, Way::FloorIndexAfter, Way::FloorUnordered};

// Today's code set into the copy, before the clock starts.
QString load_todays_codes(Database& db) {
  const ImportResult list = import_icd10(db, shared_data("cdc/2026/icd10cm-order-2026.txt"));
  if (!list.ok) return list.error;
  const ImportResult gem = import_gem(db, shared_data("cdc/2018/2018_I9gem.txt"));
  if (!gem.ok) return gem.error;
  const ImportResult table =
      import_conversion(db, shared_data("cdc/2026/ICD-10-CM-CONVERSION-TABLE-FY2026.xlsx"));
  return table.ok ? QString() : table.error;
}

const char* way_name(Way w) {
  switch (w) {
    case Way::Ours:
      return "ours";
    case Way::OursToday:
      return "ours_fy2026";
    case Way::RowByRow:
      return "sql_row_by_row";
    case Way::SetBased:
      return "sql_set_based";
    case Way::Floor:
      return "floor";
    case Way::FloorIndexAfter:
      return "floor_index_after";
    case Way::FloorUnordered:
      return "floor_unordered";
  }
  return "";
}

std::string key(Way w, int size) { return std::string(way_name(w)) + "/" + std::to_string(size); }

struct Copy {
  QTemporaryDir dir;
  Database db;
  QString error;
  explicit Copy(int size) {
    if (!ClinicStore::instance().copy_into(size, dir.path(), error)) return;
    if (!db.open(dir.path())) error = db.last_error();
  }
};

// What ours leaves at a size, for the other ways to be checked against; made by an untimed run
// of ours when ours has not run (a filtered run of the program).
std::map<int, Outcome>& expected() {
  static std::map<int, Outcome> m;
  return m;
}
const Outcome* expected_at(int size, QString& error) {
  auto it = expected().find(size);
  if (it != expected().end()) return &it->second;
  Copy c(size);
  if (!c.error.isEmpty()) {
    error = c.error;
    return nullptr;
  }
  const Done d = ours(c.db, nullptr);
  if (!d.ok) {
    error = d.error;
    return nullptr;
  }
  return &(expected()[size] = outcome_of(c.db));
}

void run_way(benchmark::State& state, Way way, int size) {
  QString error;
  const ClinicFacts* facts = ClinicStore::instance().clinic(size, error);
  if (!facts) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    Copy c(size);
    if (!c.error.isEmpty()) {
      state.SkipWithError(c.error.toStdString().c_str());
      return;
    }
    if (way == Way::OursToday) {
      if (const QString e = load_todays_codes(c.db); !e.isEmpty()) {
        state.SkipWithError(e.toStdString().c_str());
        return;
      }
    }
    if (way == Way::RowByRow || way == Way::SetBased) {
      Section indexes;
      const std::string e = exec_sql(handle_of(c.db), kLookupIndexes);
      indexes.stop("lookup_indexes/" + std::to_string(size));
      if (!e.empty()) {
        state.SkipWithError(e.c_str());
        return;
      }
    }
    Done done;
    measure(state, key(way, size), [&] {
      switch (way) {
        case Way::Ours:
          done = ours(c.db, &stage_times()[size]);
          break;
        case Way::OursToday:
          done = ours(c.db, nullptr);
          break;
        case Way::RowByRow:
          done = row_by_row(c.db);
          break;
        case Way::SetBased:
          done = set_based(c.db);
          break;
        case Way::Floor:
          done = floor_copy(c.db, true);
          break;
        case Way::FloorIndexAfter:
          done = floor_index_after(c.db);
          break;
        case Way::FloorUnordered:
          done = floor_copy(c.db, false);
          break;
      }
    });
    if (!done.ok || done.count != facts->in_effect) {
      state.SkipWithError(QString("%1: %2 rows of %3 (%4)")
                              .arg(way_name(way))
                              .arg(done.count)
                              .arg(facts->in_effect)
                              .arg(done.error)
                              .toStdString()
                              .c_str());
      return;
    }
    // Each way must leave what ours leaves (the floor only the work list).
    const Outcome o = outcome_of(c.db);
    if (way == Way::Ours && !expected().count(size)) expected()[size] = o;
    const Outcome* want = expected_at(size, error);
    if (!want) {
      state.SkipWithError(error.toStdString().c_str());
      return;
    }
    // The floor leaves only the work list; today's code set adds other codes.
    const bool same = way == Way::Floor || way == Way::FloorIndexAfter ||
                              way == Way::FloorUnordered || way == Way::OursToday
                          ? o.work_rows == want->work_rows && o.work_hash == want->work_hash
                          : o == *want;
    if (!same) {
      state.SkipWithError((std::string(way_name(way)) + " left other rows than ours").c_str());
      return;
    }
    state.counters["rows"] = facts->in_effect;
    state.counters["codes_added"] = double(o.diagnoses - facts->diagnosis_codes);
  }
}

// How many runs each way gets at a size. ORX_BENCH_RUNS caps them, for a quick look.
int runs(Way way, int size) {
  int n = size >= 1000000 ? 2 : size >= 100000 ? 5 : 10;
  if (way == Way::RowByRow || way == Way::SetBased)
    n = size >= 1000000 ? 1 : size >= 100000 ? 3 : 5;
  const int cap = qEnvironmentVariableIntValue("ORX_BENCH_RUNS");
  return cap > 0 ? std::min(n, cap) : n;
}

double median_of(Way w, int size) {
  const Measure* m = measured(key(w, size));
  return m ? median(m->seconds) : 0;
}

void summary() {
  std::printf(
      "\nPreparation, medians of the wall time (processor time of the thread beside it). "
      "Peak: the process's resident memory at its highest during a run; added: that "
      "peak less what the process held when the run began.\n");
  std::printf("%8s %-17s %10s %10s %5s %9s %9s\n", "patients", "way", "median", "cpu", "runs",
              "peak MB", "added MB");
  for (int size : sizes()) {
    for (Way w : kWays) {
      if (const Measure* m = measured(key(w, size)))
        std::printf("%8d %-17s %10s %10s %5zu %9.1f %9.1f\n", size, way_name(w),
                    human(median(m->seconds)).c_str(), human(median(m->cpu_seconds)).c_str(),
                    m->seconds.size(), m->peak_mb, m->growth_mb);
    }
    if (const Measure* m = measured("lookup_indexes/" + std::to_string(size)))
      std::printf("%8d %-17s %10s   (made before the SQL ways' runs, not counted in them)\n", size,
                  "lookup indexes", human(median(m->seconds)).c_str());
  }
  std::printf("\n%8s %18s %18s %12s %22s %26s\n", "patients", "set_based/ours", "row_by_row/ours",
              "ours/floor", "set_based/floor", "ours/floor_index_after");
  for (int size : sizes()) {
    const double o = median_of(Way::Ours, size), f = median_of(Way::Floor, size),
                 s = median_of(Way::SetBased, size), r = median_of(Way::RowByRow, size),
                 fa = median_of(Way::FloorIndexAfter, size);
    if (o <= 0 && f <= 0) continue;
    std::printf("%8d %18s %18s %12s %22s %26s\n", size, ratio_text(s, o).c_str(),
                ratio_text(r, o).c_str(), ratio_text(o, f).c_str(), ratio_text(s, f).c_str(),
                ratio_text(o, fa).c_str());
  }
  for (const auto& [size, t] : stage_times()) {
    if (t.runs == 0) continue;
    std::printf("\nours at %d patients, mean per run by stage:\n", size);
    for (const QString& stage : t.order)
      std::printf("  %-34s %12s\n", stage.toUtf8().constData(),
                  human(t.seconds.at(stage) / t.runs).c_str());
  }
  std::printf("targets at 100000: set_based/ours >= 2x, ours/floor <= 1.5x\n");
}

}  // namespace

int main(int argc, char** argv) {
  for (int size : sizes()) {
    for (Way w : kWays) {
      benchmark::RegisterBenchmark(("prepare/" + key(w, size)).c_str(),
                                   [w, size](benchmark::State& s) { run_way(s, w, size); })
          ->Iterations(1)
          ->Repetitions(runs(w, size))
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  return run_benchmarks(argc, argv, summary);
}
