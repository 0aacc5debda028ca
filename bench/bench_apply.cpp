// One choice applied to 10,000 diagnoses of a clinic of 100,000 patients ("Apply to others"),
// against choosing them one by one through the same writer, each in its own transaction as the
// picker writes a choice. Both start from a copy of the same prepared clinic; both are checked to
// leave the same rows.
#include <QTemporaryDir>

#include "bench_common.h"
#include "classes/business/obtreatment_diag.h"
#include "classes/conversion/apply_to_others.h"
#include "classes/conversion/patient_claims.h"
#include "classes/conversion/preparation.h"
#include "core/datasession.h"
#include "db/database.h"
#include "synthetic_clinic.h"

using namespace orx;
using namespace orx::bench;

namespace {

constexpr int kClinic = 100000;
constexpr int kDiagnoses = 10000;
const char* const kCode = "7242";
// Both ways get this one fixed moment instead of the clock, so the time of a run cannot make the
// date columns compared at the end differ.
const QDateTime kNow(QDate(2016, 6, 1), QTime(9, 0));

// Each benchmark leaves its final rows here, since its Copy is gone by the time summary() compares
// them.
QByteArray applied_rows, by_hand_rows;
int written = 0;
int listed = 0;

// A prepared copy of the clinic, and the first kDiagnoses open 7242 diagnoses, whole patients.
struct Copy {
  // Declared before db so that it is destroyed after it: the directory is removed only once the
  // database object is gone.
  QTemporaryDir dir;
  Database db;
  DataSession session;
  QString error;
  QVector<OtherDiagnosis> rows;
  qint64 diag_id = 0;
  // Every step that fails returns early, so callers test error before they use rows or diag_id.
  Copy() {
    if (!ClinicStore::instance().copy_into(kClinic, dir.path(), error)) return;
    if (!db.open(dir.path())) {
      error = db.last_error();
      return;
    }
    const PreparationResult r = prepare_conversion(db, session, clinic_today());
    if (!r.ok) {
      error = r.error;
      return;
    }
    diag_id = db.scalar("SELECT diag_id FROM diagnostics WHERE diag_code = 'M545'").toLongLong();
    // What the user waits for when the list opens: every open 7242 diagnosis of the clinic.
    Section listing;
    // Both benchmarks build a Copy, so a full run records "list" twice and the summary shows the
    // median. A failed listing returns before stop() and records nothing.
    if (!others_to_convert(db, kCode, 0, &rows, &error)) return;
    listing.stop("list");
    listed = int(rows.size());
    // The cut moves forward to the end of a patient, which relies on a patient's rows being
    // adjacent. If rows[9999] and rows[10000] share a patient and rows[10001] does not, n becomes
    // 10001. A shorter list is kept whole.
    qsizetype n = std::min<qsizetype>(kDiagnoses, rows.size());
    while (n < rows.size() && n > 0 && rows[n].patient_id == rows[n - 1].patient_id) ++n;
    rows.resize(n);
  }
  QByteArray stored() {
    QByteArray out;
    // trtdiag_id sets the order but is not selected, so the two ways may number their rows
    // differently and still match, provided they wrote them in the same order.
    auto t = db.select(
        "SELECT trtplan_id, diag_id, disp_order, effective_date, ended_date, entered_by, "
        "entered_date FROM treatment_diag ORDER BY trtdiag_id",
        {}, "_td", "treatment_diag");
    for (int r = 0; t && r < t->physical_count(); ++r)
      for (int c = 0; c < t->column_count(); ++c) out += t->value(r, c).toString().toUtf8() + '|';
    return out;
  }
};

void bm_apply(benchmark::State& state) {
  for (auto _ : state) {
    // Made anew in each iteration because the run writes to it, and outside measure(), so copying,
    // preparing and listing stay out of the reported time.
    Copy c;
    if (!c.error.isEmpty()) {
      state.SkipWithError(c.error.toStdString().c_str());
      return;
    }
    obtreatment_diag plan_diags(c.db, c.session);
    ConversionWriter writer(c.db, plan_diags);
    PatientClaims claims(c.db, "BENCH", "BENCH-1");
    ApplySummary s;
    measure(state, "apply_to_others",
            [&] { s = apply_to_others(writer, claims, c.rows, c.diag_id, "M545", 1, {}, kNow); });
    written = s.applied;
    state.counters["diagnoses"] = s.applied;
    state.counters["patients"] = s.patients;
    // Read after measure() has returned, so it adds nothing to the time or the peak.
    applied_rows = c.stored();
  }
}

void bm_one_by_one(benchmark::State& state) {
  for (auto _ : state) {
    Copy c;
    if (!c.error.isEmpty()) {
      state.SkipWithError(c.error.toStdString().c_str());
      return;
    }
    obtreatment_diag plan_diags(c.db, c.session);
    ConversionWriter writer(c.db, plan_diags);
    int n = 0;
    measure(state, "one_by_one", [&] {
      for (const OtherDiagnosis& o : c.rows)
        if (writer.convert(o.row, c.diag_id, "M545", o.order_offset, 1, kNow).ok) ++n;
    });
    state.counters["diagnoses"] = n;
    by_hand_rows = c.stored();
  }
}

void summary() {
  const Measure* a = measured("apply_to_others");
  const Measure* b = measured("one_by_one");
  // A benchmark that was filtered out or skipped has no times, and then there is nothing to
  // compare.
  if (!a || !b) return;
  std::printf("\nOne choice applied to %d diagnoses of a clinic of %d patients\n", written,
              kClinic);
  // With 10,000 written, medians of 2 s and 20 s would print 5000 per second and a ratio of 10.0x.
  std::printf(
      "apply_to_others %s (%.0f per second), one by one through the writer %s; "
      "one by one / apply %s; the same rows: %s; peak %.0f MB\n",
      human(median(a->seconds)).c_str(), written / median(a->seconds),
      human(median(b->seconds)).c_str(), ratio_text(median(b->seconds), median(a->seconds)).c_str(),
      applied_rows == by_hand_rows ? "yes" : "NO", std::max(a->peak_mb, b->peak_mb));
  if (const Measure* l = measured("list"))
    std::printf("listing the clinic's %d open %s diagnoses for the screen: %s\n", listed, kCode,
                human(median(l->seconds)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Manual time makes the library report what measure() sets, not the whole loop body with its
  // Copy.
  benchmark::RegisterBenchmark("apply/apply_to_others", bm_apply)
      ->Iterations(1)
      ->Repetitions(1)
      ->UseManualTime()
      ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("apply/one_by_one", bm_one_by_one)
      ->Iterations(1)
      ->Repetitions(1)
      ->UseManualTime()
      ->Unit(benchmark::kSecond);
  return run_benchmarks(argc, argv, summary);
}
