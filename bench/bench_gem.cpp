// get_matching_codes for single ICD-9 codes on a prepared clinic, set against the same question
// asked competently in SQL: one statement over icdgem joined to the diagnosis list through an
// index on the trimmed code, prepared once, its rows into the same work table. Both also right
// after a write, the state the picker meets after every choice.
#include <QTemporaryDir>
#include <algorithm>

#include "bench_common.h"
#include "classes/business/obgem.h"
#include "classes/conversion/preparation.h"
#include "classes/reference/conversion_table_import.h"
#include "classes/reference/gem_import.h"
#include "classes/reference/icd10_import_file.h"
#include "core/datasession.h"
#include "core/text.h"
#include "db/database.h"
#include "sqlite_direct.h"
#include "synthetic_clinic.h"

using namespace orx;
using namespace orx::bench;

namespace {

constexpr int kClinic = 10000;
const char* const kCodes[] = {"7242", "72210", "V5412", "8470"};

const char* const kSql =
    "SELECT d.diag_id, g.icd10, d.diag_desc "
    "FROM icdgem g JOIN diagnostics d ON rtrim(d.diag_code) = rtrim(g.icd10) "
    "WHERE length(?1) > 0 AND g.icd9 <> '' AND (instr(?1, g.icd9) > 0 OR instr(g.icd9, ?1) > 0)";

// One clinic of kClinic patients, prepared once, so that the diagnosis list holds the ICD-10
// codes the GEM offers for the codes in use; with the index the SQL form's join needs.
struct Prepared {
  QTemporaryDir dir;
  Database db;
  DataSession session;
  QString error;
  std::unique_ptr<Stmt> sql;

  // today: with the FY2026 list, the FY2018 GEM and the FY2026 Conversion Table loaded before
  // the preparation, as a clinic converting today has them.
  explicit Prepared(bool today = false) {
    if (!ClinicStore::instance().copy_into(kClinic, dir.path(), error)) return;
    if (!db.open(dir.path())) {
      error = db.last_error();
      return;
    }
    if (today) {
      for (const ImportResult& r :
           {import_icd10(db, shared_data("cdc/2026/icd10cm-order-2026.txt")),
            import_gem(db, shared_data("cdc/2018/2018_I9gem.txt")),
            import_conversion(db, shared_data("cdc/2026/ICD-10-CM-CONVERSION-TABLE-FY2026.xlsx"))})
        if (!r.ok) {
          error = r.error;
          return;
        }
    }
    const PreparationResult r = prepare_conversion(db, session, clinic_today());
    if (!r.ok) {
      error = r.error;
      return;
    }
    const std::string e = exec_sql(
        handle_of(db), "CREATE INDEX bench_diagnostics_by_code ON diagnostics (rtrim(diag_code))");
    if (!e.empty()) error = QString::fromStdString(e);
    sql = std::make_unique<Stmt>(handle_of(db), kSql);
    if (!sql->ok()) error = QString::fromStdString(sql->error());
  }
  static Prepared& get(bool today = false) {
    static Prepared then;
    if (!today) return then;
    static Prepared now(true);
    return now;
  }
};

int ours(obgem& gem, const QString& code) { return gem.get_matching_codes("cMatch", code); }

// The SQL form, leaving what get_matching_codes leaves: the cMatch work table.
int by_sql(Prepared& p, const QString& code) {
  auto out = p.session.create("cMatch", {{"new_id", FieldType::Integer},
                                         {"new_diag", FieldType::Text, 7},
                                         {"new_desc", FieldType::Text, 250}});
  Stmt& q = *p.sql;
  q.bind(1, alltrim(code));
  while (q.step()) out->append_row({qint64(q.integer(0)), q.text(1), q.text(2)});
  q.reset();
  out->go_top();
  return out->row_count();
}

// The result's rows as sorted texts, to compare the two ways.
QStringList rows_of(DataSession& s) {
  QStringList out;
  auto t = s.table("cMatch");
  for (int r = 0; r < t->physical_count(); ++r)
    out << QString("%1|%2|%3")
               .arg(t->value(r, "new_id").toString(), t->value(r, "new_diag").toString(),
                    t->value(r, "new_desc").toString());
  out.sort();
  return out;
}

bool same_rows(Prepared& p, obgem& gem, const QString& code, QString& why) {
  ours(gem, code);
  const QStringList a = rows_of(p.session);
  by_sql(p, code);
  const QStringList b = rows_of(p.session);
  if (!p.sql->ok()) {
    why = QString::fromStdString(p.sql->error());
    return false;
  }
  if (a == b) return true;
  why = QString("%1: ours %2 rows, SQL %3 rows").arg(code).arg(a.size()).arg(b.size());
  return false;
}

// Ranked: the picker's list (get_ranked_matches, with its successor stage); RankedToday the same
// with today's code set, where more of the GEM's targets are not current.
enum class Way { Ours, OursAfterWrite, Sql, SqlAfterWrite, Ranked, RankedToday };
const char* way_name(Way w) {
  switch (w) {
    case Way::Ours:
      return "ours";
    case Way::OursAfterWrite:
      return "ours_after_write";
    case Way::Sql:
      return "sql";
    case Way::SqlAfterWrite:
      return "sql_after_write";
    case Way::Ranked:
      return "ranked";
    case Way::RankedToday:
      return "ranked_fy2026";
  }
  return "";
}
std::string key(Way w, const char* code) { return std::string(way_name(w)) + "/" + code; }

void run_ranked(benchmark::State& state, Way way, const char* code) {
  Prepared& p = Prepared::get(way == Way::RankedToday);
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  obgem gem(p.db, p.session);
  int rows = 0;
  Section section;
  int64_t n = 0;
  for (auto _ : state) {
    rows = gem.get_ranked_matches("cMatch", code);
    ++n;
  }
  section.stop(key(way, code));
  Measure& m = measures()[key(way, code)];
  m.seconds.back() /= double(n);
  m.cpu_seconds.back() /= double(n);
  state.counters["rows"] = rows;
}

void run_way(benchmark::State& state, Way way, const char* code) {
  Prepared& p = Prepared::get();
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  obgem gem(p.db, p.session);
  QString why;
  if (!same_rows(p, gem, code, why)) {
    state.SkipWithError(why.toStdString().c_str());
    return;
  }
  auto call = [&] {
    return way == Way::Ours || way == Way::OursAfterWrite ? ours(gem, code) : by_sql(p, code);
  };
  int rows = 0;
  if (way == Way::OursAfterWrite || way == Way::SqlAfterWrite) {
    // A write anywhere (a conversion recorded, say) moves the change stamp: the next call of
    // ours reads the diagnosis list again.
    for (auto _ : state) {
      p.db.exec("UPDATE remainingpatdiag SET converted = converted WHERE rempat_id = 1");
      measure(state, key(way, code), [&] { rows = call(); });
    }
  } else {
    Section section;
    int64_t n = 0;
    for (auto _ : state) {
      rows = call();
      ++n;
    }
    section.stop(key(way, code));
    // A mean per call: the section covered all of the repetition's calls.
    Measure& m = measures()[key(way, code)];
    m.seconds.back() /= double(n);
    m.cpu_seconds.back() /= double(n);
    state.counters["peak_MB"] = m.peak_mb;
  }
  state.counters["rows"] = rows;
}

void summary() {
  std::printf("\nget_matching_codes on a prepared clinic of %d patients, medians per call\n",
              kClinic);
  std::printf("%-7s %6s %11s %11s %11s %16s %16s %14s\n", "code", "rows", "ours", "sql", "sql/ours",
              "ours_after_write", "sql_after_write", "sql/ours after");
  for (const char* code : kCodes) {
    auto t = [&](Way w) {
      const Measure* m = measured(key(w, code));
      return m ? median(m->seconds) : 0.0;
    };
    auto shown = [](double s) { return s > 0 ? human(s) : std::string("-"); };
    obgem gem(Prepared::get().db, Prepared::get().session);
    std::printf("%-7s %6d %11s %11s %11s %16s %16s %14s\n", code, ours(gem, code),
                shown(t(Way::Ours)).c_str(), shown(t(Way::Sql)).c_str(),
                ratio_text(t(Way::Sql), t(Way::Ours)).c_str(),
                shown(t(Way::OursAfterWrite)).c_str(), shown(t(Way::SqlAfterWrite)).c_str(),
                ratio_text(t(Way::SqlAfterWrite), t(Way::OursAfterWrite)).c_str());
  }
  std::printf("\nget_ranked_matches (the picker's list, with the successor stage), per call\n");
  std::printf("%-7s %8s %11s %12s %14s\n", "code", "rows", "ranked", "rows fy2026",
              "ranked_fy2026");
  for (const char* code : kCodes) {
    auto t = [&](Way w) {
      const Measure* m = measured(key(w, code));
      return m && m->seconds.size() ? human(median(m->seconds)) : std::string("-");
    };
    obgem then(Prepared::get().db, Prepared::get().session);
    obgem now(Prepared::get(true).db, Prepared::get(true).session);
    std::printf("%-7s %8d %11s %12d %14s\n", code, then.get_ranked_matches("cMatch", code),
                t(Way::Ranked).c_str(), now.get_ranked_matches("cMatch", code),
                t(Way::RankedToday).c_str());
  }
  double peak = 0;
  for (const auto& entry : measures()) peak = std::max(peak, entry.second.peak_mb);
  std::printf("target: sql/ours >= 10x, also after a write; peak resident memory %.1f MB\n", peak);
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
    for (Way w : {Way::OursAfterWrite, Way::SqlAfterWrite}) {
      benchmark::RegisterBenchmark(("gem/" + key(w, code)).c_str(),
                                   [w, code](benchmark::State& s) { run_way(s, w, code); })
          ->Iterations(50)
          ->Repetitions(5)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
    for (Way w : {Way::Ranked, Way::RankedToday})
      benchmark::RegisterBenchmark(("gem/" + key(w, code)).c_str(),
                                   [w, code](benchmark::State& s) { run_ranked(s, w, code); })
          ->Repetitions(5)
          ->Unit(benchmark::kMicrosecond);
  }
  return run_benchmarks(argc, argv, summary);
}
