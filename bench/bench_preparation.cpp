// The conversion preparation on synthetic clinics, set against the straightforward way (one
// autocommitted statement per work-list row and per code, the GEM containment test in SQL) and
// against the floor (one statement that only copies the qualifying diagnoses).
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <optional>

#include "bench_common.h"
#include "classes/business/obtreatment_plans.h"
#include "classes/conversion/preparation.h"
#include "core/datasession.h"
#include "core/text.h"
#include "db/database.h"
#include "synthetic_clinic.h"

using namespace orx;
using namespace orx::bench;

namespace {

const int kSizes[] = {1000, 10000, 100000};

struct Done {
  bool ok = false;
  QString error;
  int count = 0;
};

// The straightforward way, statement by statement. With in_transaction the statements share one
// transaction; without, each commits on its own, as a direct port of the per-row loop would.
Done straightforward(Database& db, bool in_transaction) {
  Done d;
  std::optional<Transaction> tx;
  if (in_transaction) tx.emplace(db);
  if (db.scalar("SELECT count(*) FROM remainingpatdiag").toLongLong() != 0) {
    d.error = "the work list is not empty";
    return d;
  }
  DataSession session;
  obtreatment_plans plans(db, session);
  d.count = plans.get_rem_diag("cRemDiag", clinic_today());
  auto rows = session.table("cRemDiag");
  for (int r = 0; r < rows->physical_count(); ++r) {
    auto v = [&](const char* f) { return rows->value(r, f); };
    if (db.exec("INSERT INTO remainingpatdiag (trtplan_id, patient_id, lastname, firstname, "
                "org_diag, org_id, diag_desc, trtdiag_id, converted, new_id, new_diag, newtrtdiag) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, '', 0)",
                {v("trtplan_id"), v("patient_id"), v("lastname"), v("firstname"),
                 alltrim(v("org_code").toString()), v("diag_id"), v("diag_desc"),
                 v("trtdiag_id")}) < 0) {
      d.error = db.last_error();
      return d;
    }
  }
  QStringList unique;
  {
    QSqlQuery q(db.connection());
    q.exec("SELECT DISTINCT upper(trim(org_diag)) FROM remainingpatdiag");
    while (q.next()) unique << q.value(0).toString();
  }
  QStringList offered;
  QSet<QString> seen;
  for (const QString& code : unique) {
    QSqlQuery q(db.connection());
    q.prepare(
        "SELECT DISTINCT icd10 FROM icdgem WHERE upper(trim(icd9)) <> '' AND "
        "(instr(?, upper(trim(icd9))) > 0 OR instr(upper(trim(icd9)), ?) > 0)");
    q.addBindValue(code);
    q.addBindValue(code);
    q.exec();
    while (q.next()) {
      const QString icd10 = q.value(0).toString();
      if (!seen.contains(icd10)) {
        seen.insert(icd10);
        offered << icd10;
      }
    }
  }
  for (const QString& code : offered) {
    QString wanted = alltrim(code), desc;
    while (desc.isEmpty()) {
      const QVariant v = db.scalar(
          "SELECT trim(diag_desc) FROM icd10_import WHERE trim(diag_code) = ? ORDER BY icd_id "
          "LIMIT 1", {wanted});
      if (v.isValid()) {
        desc = v.toString();
        break;
      }
      wanted.chop(1);
      if (wanted.size() < 3) desc = "Description not available";
    }
    const QVariant id = db.scalar(
        "SELECT diag_id FROM diagnostics WHERE rtrim(diag_code) = ? ORDER BY diag_id LIMIT 1",
        {alltrim(code)});
    if (id.isValid()) continue;
    if (db.exec("INSERT INTO diagnostics (diag_code, diag_desc, icd10, inactive) "
                "VALUES (?, ?, 1, 0)", {code, desc}) < 0) {
      d.error = db.last_error();
      return d;
    }
  }
  if (tx && !tx->commit()) {
    d.error = db.last_error();
    return d;
  }
  d.ok = true;
  return d;
}

// The floor: the qualifying diagnoses copied into the work list by one statement.
Done floor_copy(Database& db, bool ordered) {
  const QString day = clinic_today().toString(Qt::ISODate);
  const qint64 n = db.exec(
      "INSERT INTO remainingpatdiag (trtplan_id, patient_id, lastname, firstname, org_diag, "
      "org_id, diag_desc, trtdiag_id, converted, new_id, new_diag, newtrtdiag) "
      "SELECT tp.trtplan_id, p.patient_id, p.last_name, p.first_name, trim(d.diag_code), "
      "d.diag_id, d.diag_desc, td.trtdiag_id, 0, 0, '', 0 "
      "FROM treatment_diag td "
      "JOIN treatment_plans tp ON tp.trtplan_id = td.trtplan_id "
      "JOIN patients p ON p.patient_id = tp.patient_id "
      "JOIN diagnostics d ON d.diag_id = td.diag_id "
      "WHERE p.status_id = 1 AND " + in_effect_condition("td") +
          (ordered ? " ORDER BY d.diag_desc" : ""),
      {day, day});
  Done d;
  d.ok = n >= 0;
  d.count = int(n);
  if (!d.ok) d.error = db.last_error();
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
  explicit StageClock(int size) : times_(stage_times()[size]) { ++times_.runs; }
  void reached(const QString& stage) {
    if (stage == current_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!current_.isEmpty()) times_.seconds[current_] += std::chrono::duration<double>(now - since_).count();
    if (!stage.isEmpty() && !times_.order.contains(stage)) times_.order << stage;
    current_ = stage;
    since_ = now;
  }

 private:
  StageTimes& times_;
  QString current_;
  std::chrono::steady_clock::time_point since_;
};

enum class Way { Ours, Straightforward, StraightforwardOneTransaction, Floor, FloorUnordered };

const char* way_name(Way w) {
  switch (w) {
    case Way::Ours: return "ours";
    case Way::Straightforward: return "straightforward";
    case Way::StraightforwardOneTransaction: return "straightforward_1tx";
    case Way::Floor: return "floor";
    case Way::FloorUnordered: return "floor_unordered";
  }
  return "";
}

std::string key(Way w, int size) { return std::string(way_name(w)) + "/" + std::to_string(size); }

// What ours left at each size, for the other ways to be checked against.
std::map<int, Outcome>& expected() {
  static std::map<int, Outcome> m;
  return m;
}

void run_way(benchmark::State& state, Way way, int size) {
  QString error;
  const ClinicFacts* facts = ClinicStore::instance().clinic(size, error);
  if (!facts) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    QTemporaryDir dir;
    Database db;
    if (!ClinicStore::instance().copy_into(size, dir.path(), error) || !db.open(dir.path())) {
      state.SkipWithError((error + db.last_error()).toStdString().c_str());
      return;
    }
    Done done;
    measure(state, key(way, size), [&] {
      switch (way) {
        case Way::Ours: {
          DataSession session;
          StageClock clock(size);
          const PreparationResult r = prepare_conversion(
              db, session, clinic_today(),
              [&](const QString& stage, qint64, qint64) { clock.reached(stage); });
          clock.reached({});
          done = {r.ok, r.error, r.count};
          break;
        }
        case Way::Straightforward: done = straightforward(db, false); break;
        case Way::StraightforwardOneTransaction: done = straightforward(db, true); break;
        case Way::Floor: done = floor_copy(db, true); break;
        case Way::FloorUnordered: done = floor_copy(db, false); break;
      }
    });
    if (!done.ok || done.count != facts->in_effect) {
      state.SkipWithError(QString("%1: %2 rows of %3 (%4)")
                              .arg(way_name(way)).arg(done.count).arg(facts->in_effect)
                              .arg(done.error).toStdString().c_str());
      return;
    }
    // Each way must leave what ours leaves (the floor only the work list).
    const Outcome o = outcome_of(db);
    auto it = expected().find(size);
    if (way == Way::Ours && it == expected().end()) {
      expected()[size] = o;
    } else if (it != expected().end()) {
      const bool same = way == Way::Floor || way == Way::FloorUnordered
                            ? o.work_rows == it->second.work_rows && o.work_hash == it->second.work_hash
                            : o == it->second;
      if (!same) {
        state.SkipWithError((std::string(way_name(way)) + " left other rows than ours").c_str());
        return;
      }
    }
    state.counters["rows"] = facts->in_effect;
    state.counters["codes_added"] = double(o.diagnoses - facts->diagnosis_codes);
  }
}

// How many runs each way gets: the straightforward way runs once where it takes minutes.
// ORX_BENCH_RUNS caps them, for a quick look.
int runs(Way way, int size) {
  int n = 0;
  switch (way) {
    case Way::Straightforward: n = size >= 10000 ? 1 : 3; break;
    case Way::StraightforwardOneTransaction: n = size >= 100000 ? 1 : 3; break;
    default: n = size >= 100000 ? 5 : 10;
  }
  const int cap = qEnvironmentVariableIntValue("ORX_BENCH_RUNS");
  return cap > 0 ? std::min(n, cap) : n;
}

void summary() {
  std::printf("\nPreparation, medians. Peak: the process's resident memory at its highest during a "
              "run; added: that peak less what the process held when the run began.\n");
  std::printf("%8s %-20s %12s %6s %10s %10s\n", "patients", "way", "median", "runs", "peak MB",
              "added MB");
  for (int size : kSizes) {
    for (Way w : {Way::Ours, Way::Straightforward, Way::StraightforwardOneTransaction, Way::Floor,
                  Way::FloorUnordered}) {
      if (const Measure* m = measured(key(w, size)))
        std::printf("%8d %-20s %12s %6zu %10.1f %10.1f\n", size, way_name(w),
                    human(median(m->seconds)).c_str(), m->seconds.size(), m->peak_mb, m->growth_mb);
    }
  }
  std::printf("\n%8s %22s %26s %18s\n", "patients", "straightforward/ours", "straightforward_1tx/ours",
              "ours/floor");
  for (int size : kSizes) {
    const Measure* ours = measured(key(Way::Ours, size));
    if (!ours) continue;
    const double t = median(ours->seconds);
    auto ratio = [&](Way w, bool over_ours) -> std::string {
      const Measure* m = measured(key(w, size));
      if (!m) return "-";
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.1fx", over_ours ? median(m->seconds) / t : t / median(m->seconds));
      return buf;
    };
    std::printf("%8d %22s %26s %18s\n", size, ratio(Way::Straightforward, true).c_str(),
                ratio(Way::StraightforwardOneTransaction, true).c_str(),
                ratio(Way::Floor, false).c_str());
  }
  for (const auto& [size, t] : stage_times()) {
    std::printf("\nours at %d patients, mean per run by stage:\n", size);
    for (const QString& stage : t.order)
      std::printf("  %-34s %12s\n", stage.toUtf8().constData(),
                  human(t.seconds.at(stage) / t.runs).c_str());
  }
  std::printf("targets at 100000: straightforward/ours >= 10x, ours/floor <= 3x\n");
}

}  // namespace

int main(int argc, char** argv) {
  for (int size : kSizes) {
    for (Way w : {Way::Ours, Way::Floor, Way::FloorUnordered, Way::StraightforwardOneTransaction,
                  Way::Straightforward}) {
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
