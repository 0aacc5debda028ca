// The picker's list of matches (get_ranked_matches) for single ICD-9 codes on a prepared clinic
// of 10,000 patients with both 2016 GEMs: what the picker waits for when a diagnosis becomes
// current, right after a write as after every choice. V5412 lists the most. Beside it, the
// picker itself listing V5412's matches and painting them, as when the user makes that row
// current.
#include <QApplication>
#include <QTemporaryDir>

#include "bench_common.h"
#include "classes/business/obgem.h"
#include "classes/conversion/preparation.h"
#include "classes/session/session.h"
#include "classes/session/session_start.h"
#include "core/datasession.h"
#include "db/database.h"
#include "prog/icdpicker.h"
#include "support/screen_parts.h"
#include "synthetic_clinic.h"

using namespace orx;
using namespace orx::bench;

namespace {

constexpr int kClinic = 10000;
// Each code gets a warm and an after-write benchmark, and one row in the summary.
const char* const kCodes[] = {"3540", "7243", "8470", "7242", "V5412"};

// The clinic all benchmarks here share. A failed step leaves its text in error, which the
// benchmarks test before they touch db. dir stands before db so that the database is destroyed
// first and its folder removed after it.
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
    // Fills remainingpatdiag, which the after-write UPDATE and the picker's choice of patient rely
    // on.
    const PreparationResult r = prepare_conversion(db, session, clinic_today());
    if (!r.ok) error = r.error;
  }
  static Prepared& get() {
    // Built at the first call and kept until the program ends, so copying and preparing happen
    // once, outside the measured calls.
    static Prepared p;
    return p;
  }
};

// Names a measurement both when it is recorded and when summary() looks it up, for example
// "warm/3540".
std::string key(bool after_write, const char* code) {
  return std::string(after_write ? "after_write/" : "warm/") + code;
}

void run(benchmark::State& state, bool after_write, const char* code) {
  Prepared& p = Prepared::get();
  if (!p.error.isEmpty()) {
    state.SkipWithError(p.error.toStdString().c_str());
    return;
  }
  obgem gem(p.db, p.session);
  int rows = 0;
  for (auto _ : state) {
    // A write anywhere moves the change stamp, as a choice in the picker does.
    if (after_write)
      p.db.exec("UPDATE remainingpatdiag SET converted = converted WHERE rempat_id = 1");
    // Only the call is measured; the UPDATE above stays outside.
    measure(state, key(after_write, code), [&] { rows = gem.get_ranked_matches("cMatch", code); });
  }
  state.counters["rows"] = rows;
}

void settle() {
  // Handling an event can queue others, so further passes give those their turn.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void bm_picker(benchmark::State& state) {
  Prepared& p = Prepared::get();
  if (!p.error.isEmpty()) return state.SkipWithError(p.error.toStdString().c_str());
  Session session(p.db);
  QString error;
  if (!start_session(session, &error)) return state.SkipWithError(error.toStdString().c_str());
  const qint64 patient =
      p.db.scalar("SELECT min(patient_id) FROM remainingpatdiag WHERE org_diag = 'V5412'")
          .toLongLong();
  {
    // The inner block destroys the picker before its session is released.
    icdpicker picker(session, patient);
    picker.show();
    settle();
    WorkTable& rows = *test::work_table(picker, "cPatDiag");
    // The loop does not stop at a match: with several V5412 rows the last one is made current.
    for (int r = 0; r < rows.physical_count(); ++r)
      if (rows.value(r, "org_diag").toString().trimmed() == "V5412") rows.go_to(r);
    // Lets whatever the move queued run now and not inside the first measurement.
    settle();
    for (auto _ : state)
      measure(state, "picker/V5412", [&] {
        picker.show_matches();
        settle();
        // repaint() paints at once, where update() would only queue it, so painting falls within
        // the time.
        picker.repaint();
      });
    state.counters["rows"] = test::work_table(picker, "cMatch")->row_count();
  }
  release_session(session);
}

void summary() {
  std::printf("\nget_ranked_matches on a prepared clinic of %d patients, medians per call\n",
              kClinic);
  std::printf("%-7s %6s %12s %12s\n", "code", "rows", "warm", "after write");
  for (const char* code : kCodes) {
    auto t = [&](bool w) {
      const Measure* m = measured(key(w, code));
      // A benchmark left out by a filter has no measurement and shows as a dash.
      return m ? human(median(m->seconds)) : std::string("-");
    };
    // The row counts come from a further, unmeasured call per code.
    obgem gem(Prepared::get().db, Prepared::get().session);
    std::printf("%-7s %6d %12s %12s\n", code, gem.get_ranked_matches("cMatch", code),
                t(false).c_str(), t(true).c_str());
  }
  if (const Measure* m = measured("picker/V5412"))
    std::printf("the picker listing and painting V5412's matches: %s\n",
                human(median(m->seconds)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* code : kCodes)
    for (bool w : {false, true})
      benchmark::RegisterBenchmark(("ranked/" + key(w, code)).c_str(),
                                   [w, code](benchmark::State& s) { run(s, w, code); })
          ->Iterations(50)
          ->Repetitions(5)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ranked/picker/V5412", bm_picker)
      ->Iterations(20)
      ->Repetitions(5)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  // The picker is a widget and needs a QApplication.
  return run_benchmarks<QApplication>(argc, argv, summary);
}
