// get_matching_codes for single ICD-9 codes on a prepared clinic, set against the same question
// as one SQL statement over icdgem joined to the diagnosis list.
#include <QTemporaryDir>
#include <algorithm>

#include "bench_common.h"
#include "classes/business/obgem.h"
#include "classes/conversion/preparation.h"
#include "core/datasession.h"
#include "core/text.h"
#include "db/database.h"
#include "synthetic_clinic.h"

using namespace orx;
using namespace orx::bench;

namespace {

constexpr int kClinic = 10000;
const char* const kCodes[] = {"7242", "72210", "V5412", "8470"};

const char* const kSql =
    "SELECT d.diag_id AS new_id, g.icd10 AS new_diag, d.diag_desc AS new_desc "
    "FROM icdgem g JOIN diagnostics d ON rtrim(d.diag_code) = rtrim(g.icd10) "
    "WHERE length(?) > 0 AND g.icd9 <> '' AND (instr(?, g.icd9) > 0 OR instr(g.icd9, ?) > 0)";

// One clinic of kClinic patients, prepared once, so that the diagnosis list holds the ICD-10
// codes the GEM offers for the codes in use.
struct Prepared {
  QTemporaryDir dir;
  Database db;
  DataSession session;
  QString error;

  Prepared() {
    if (!ClinicStore::instance().copy_into(kClinic, dir.path(), error)) return;
    if (!db.open(dir.path())) {
      error = db.last_error();
      return;
    }
    const PreparationResult r = prepare_conversion(db, session, clinic_today());
    if (!r.ok) error = r.error;
  }
  static Prepared& get() {
    static Prepared p;
    return p;
  }
};

int ours(obgem& gem, const QString& code) { return gem.get_matching_codes("cMatch", code); }

int by_sql(obgem& gem, const QString& code) {
  const QString c = alltrim(code);
  return gem.Query(kSql, "cMatch", {c, c, c});
}

// The result's rows as sorted texts, to compare the two ways.
QStringList rows_of(DataSession& s) {
  QStringList out;
  auto t = s.table("cMatch");
  for (int r = 0; r < t->physical_count(); ++r)
    out << QString("%1|%2|%3").arg(t->value(r, "new_id").toString(), t->value(r, "new_diag").toString(),
                                   t->value(r, "new_desc").toString());
  out.sort();
  return out;
}

bool same_rows(obgem& gem, const QString& code, QString& why) {
  ours(gem, code);
  const QStringList a = rows_of(gem.session());
  by_sql(gem, code);
  const QStringList b = rows_of(gem.session());
  if (a == b) return true;
  why = QString("%1: ours %2 rows, SQL %3 rows").arg(code).arg(a.size()).arg(b.size());
  return false;
}

enum class Way { Ours, OursAfterWrite, Sql };
const char* way_name(Way w) {
  return w == Way::Ours ? "ours" : w == Way::OursAfterWrite ? "ours_after_write" : "sql";
}
std::string key(Way w, const char* code) { return std::string(way_name(w)) + "/" + code; }

void run_way(benchmark::State& state, Way way, const char* code) {
  Prepared& p = Prepared::get();
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  obgem gem(p.db, p.session);
  QString why;
  if (!same_rows(gem, code, why)) {
    state.SkipWithError(why.toStdString().c_str());
    return;
  }
  int rows = 0;
  if (way == Way::OursAfterWrite) {
    // A write anywhere (a conversion recorded, say) moves the change stamp: the next call
    // reads the GEM and the diagnosis list again.
    for (auto _ : state) {
      p.db.exec("UPDATE remainingpatdiag SET converted = converted WHERE rempat_id = 1");
      measure(state, key(way, code), [&] { rows = ours(gem, code); });
    }
  } else {
    PeakMemory mem;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) rows = way == Way::Ours ? ours(gem, code) : by_sql(gem, code);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Measure& m = measures()[key(way, code)];
    m.seconds.push_back(s / double(state.iterations()));
    m.peak_mb = std::max(m.peak_mb, mem.peak_mb());
    m.growth_mb = std::max(m.growth_mb, mem.peak_mb() - mem.start_mb());
    state.counters["peak_MB"] = m.peak_mb;
  }
  state.counters["rows"] = rows;
}

void summary() {
  std::printf("\nget_matching_codes on a prepared clinic of %d patients, medians\n", kClinic);
  std::printf("%-7s %12s %12s %18s %10s %18s\n", "code", "ours", "sql", "ours_after_write",
              "sql/ours", "sql/after_write");
  for (const char* code : kCodes) {
    const Measure* o = measured(key(Way::Ours, code));
    const Measure* s = measured(key(Way::Sql, code));
    const Measure* w = measured(key(Way::OursAfterWrite, code));
    auto t = [](const Measure* m) { return m ? human(median(m->seconds)) : std::string("-"); };
    auto ratio = [](const Measure* a, const Measure* b) {
      char buf[32] = "-";
      if (a && b) std::snprintf(buf, sizeof buf, "%.1fx", median(a->seconds) / median(b->seconds));
      return std::string(buf);
    };
    std::printf("%-7s %12s %12s %18s %10s %18s\n", code, t(o).c_str(), t(s).c_str(), t(w).c_str(),
                ratio(s, o).c_str(), ratio(s, w).c_str());
  }
  double peak = 0;
  for (const auto& entry : measures()) peak = std::max(peak, entry.second.peak_mb);
  std::printf("target: sql/ours >= 50x; peak resident memory %.1f MB\n", peak);
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* code : kCodes) {
    for (Way w : {Way::Ours, Way::Sql}) {
      benchmark::RegisterBenchmark(("gem/" + key(w, code)).c_str(),
                                   [w, code](benchmark::State& s) { run_way(s, w, code); })
          ->Repetitions(5)
          ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark(("gem/" + key(Way::OursAfterWrite, code)).c_str(),
                                 [code](benchmark::State& s) { run_way(s, Way::OursAfterWrite, code); })
        ->Iterations(20)
        ->Repetitions(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return run_benchmarks(argc, argv, summary);
}
