// What a user of the utility waits for, on a generated clinic whose work list is prepared: the
// start up to the login window, the selection screen ready, the picker opened for a patient, one
// choice with the matches shown again, leaving the picker with the selection screen's refresh,
// the find-patient screen ready and its phone mode first chosen; and the picker opened on V5412,
// the code with the most matches. The real screens run under the
// offscreen platform. Each is set beside its floor, measured in the same run with SQLite's C
// interface on a copy of the same clinic: counting the work list, reading the selection's rows,
// reading one patient's work rows (with an index on the patient, as a competent schema has;
// without it as well), the write alone of one choice, reading the find screen's patients, and
// reading its phone numbers. Beside the picker's steps, one repaint of the picker and of the
// selection screen shows what a paint alone costs there.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>
#include <map>
#include <optional>

#include "app/startup.h"
#include "bench_common.h"
#include "classes/conversion/preparation.h"
#include "classes/session/session.h"
#include "classes/ui/message_box.h"
#include "core/datasession.h"
#include "core/value.h"
#include "db/database.h"
#include "prog/find_patient.h"
#include "prog/icdpicker.h"
#include "prog/icdselpat.h"
#include "sqlite_direct.h"
#include "support/screen_parts.h"
#include "support/scripted_ui.h"
#include "synthetic_clinic.h"

using namespace orx;
using namespace orx::bench;

namespace {

// 1,000,000 patients only on request: that clinic takes minutes to build and prepare.
std::vector<int> sizes() {
  std::vector<int> out = {100000};
  if (qEnvironmentVariableIntValue("ORX_BENCH_BIG") > 0) out.push_back(1000000);
  return out;
}

int runs(int size, int usual) {
  const int n = size >= 1000000 ? std::max(2, usual / 2) : usual;
  const int cap = qEnvironmentVariableIntValue("ORX_BENCH_RUNS");
  return cap > 0 ? std::min(n, cap) : n;
}

std::string key(const char* what, int size) {
  return std::string(what) + "/" + std::to_string(size);
}

// Lets the screen lay itself out and paint, as the event loop does before the user sees it.
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

bool copy_database(const QString& from, const QString& to, QString& error) {
  QDir().mkpath(to);
  const QString target = QDir(to).filePath("orxdb.db");
  for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(target + suffix);
  if (QFile::copy(QDir(from).filePath("orxdb.db"), target)) return true;
  error = "cannot copy the clinic to " + to;
  return false;
}

// A prepared clinic of one size: the file every run starts from, and the floor's copy of it
// with an index on the work list's patient.
struct Prepared {
  QString folder;
  QString floor_folder;
  qint64 work_rows = 0;
  qint64 user_id = 0;
  qint64 icd10_diag_id = 0;  // a diagnosis the floor's write converts to
};

class Store {
 public:
  static Store& get() {
    static Store s;
    return s;
  }
  QString path(const QString& name) const { return QDir(root_.path()).filePath(name); }
  QString settings_file() const { return path("installation.ini"); }

  const Prepared* prepared(int size, QString& error) {
    auto it = prepared_.find(size);
    if (it != prepared_.end()) return &it->second;
    Prepared p;
    p.folder = path(QString("prepared-%1").arg(size));
    p.floor_folder = path(QString("floor-%1").arg(size));
    QDir().mkpath(p.folder);
    if (!ClinicStore::instance().copy_into(size, p.folder, error)) return nullptr;
    {
      Database db;
      DataSession session;
      if (!db.open(p.folder)) {
        error = db.last_error();
        return nullptr;
      }
      const PreparationResult r = prepare_conversion(db, session, clinic_today());
      if (!r.ok || r.count == 0) {
        error = "the preparation failed: " + r.error;
        return nullptr;
      }
      p.work_rows = r.count;
      // Someone to be logged in as, and the find screen's starting mode.
      if (db.exec("INSERT INTO users (user_code, user_name, user_active) "
                  "VALUES ('BENCH', 'Bench user', 1)") != 1 ||
          (db.scalar("SELECT count(*) FROM sysinfo").toLongLong() == 0 &&
           db.exec("INSERT INTO sysinfo (co_name, first_find) VALUES ('Bench clinic', 1)") != 1)) {
        error = db.last_error();
        return nullptr;
      }
      p.user_id = db.scalar("SELECT max(user_id) FROM users").toLongLong();
      p.icd10_diag_id =
          db.scalar("SELECT min(diag_id) FROM diagnostics WHERE icd10 = 1 AND inactive = 0")
              .toLongLong();
      db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    if (!copy_database(p.folder, p.floor_folder, error)) return nullptr;
    Connection floor(p.floor_folder);
    const std::string e =
        floor.ok() ? exec_sql(floor.get(),
                              "CREATE INDEX bench_work_by_patient ON remainingpatdiag (patient_id);"
                              "PRAGMA wal_checkpoint(TRUNCATE)")
                   : floor.error();
    if (!e.empty()) {
      error = QString::fromStdString(e);
      return nullptr;
    }
    return &(prepared_[size] = p);
  }

 private:
  Store()
      : root_(QDir(qEnvironmentVariable("ORX_BENCH_DIR", QDir::tempPath()))
                  .filePath("orx-screens-XXXXXX")) {
    // An installation settings file of our own (readable by us alone), so that the user's own
    // settings play no part.
    QFile settings(settings_file());
    if (settings.open(QIODevice::WriteOnly)) settings.close();
    settings.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  }
  QTemporaryDir root_;
  std::map<int, Prepared> prepared_;
};

// A run of the utility's start-up in a fresh copy of the prepared clinic: the data folder, an
// orx.ini naming it in the working folder, and the command line that points at both.
struct Installation {
  QString data;
  CommandLine cl;
  QString error;
  Installation(const Prepared& p, const QString& name) {
    const QString work = Store::get().path(name);
    data = QDir(work).filePath("data");
    if (!copy_database(p.folder, data, error)) return;
    QFile ini(QDir(work).filePath("orx.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      error = "cannot write orx.ini";
      return;
    }
    QTextStream(&ini) << data << "\r\n";
    ini.close();
    QDir::setCurrent(work);
    cl.data_dir = data;
    cl.settings_file = Store::get().settings_file();
  }
};

void print_warning(const QString& text) {
  std::fprintf(stderr, "start-up warning: %s\n", text.toLocal8Bit().constData());
}

// What the utility does before the login window: start-up, then the preparation, which finds
// the work list of an earlier run. (The utility shows the preparation's progress in a dialog
// that appears only after 700 ms; it is left out.)
bool start_utility(StartUp& start, const CommandLine& cl, const Prepared& p, QString& error) {
  if (!start_up(start, cl, print_warning, &error)) return false;
  const PreparationResult r = prepare_conversion(start.db, start.session->data);
  if (!r.ok || !r.reused || r.count != p.work_rows) {
    error = QString("the start found %1 rows of %2: %3").arg(r.count).arg(p.work_rows).arg(r.error);
    return false;
  }
  return true;
}

void bm_start(benchmark::State& state, int size) {
  QString error;
  const Prepared* p = Store::get().prepared(size, error);
  if (!p) return state.SkipWithError(error.toStdString().c_str());
  for (auto _ : state) {
    Installation inst(*p, QString("start-%1").arg(size));
    if (!inst.error.isEmpty()) return state.SkipWithError(inst.error.toStdString().c_str());
    StartUp start;
    bool ok = false;
    measure(state, key("start", size), [&] { ok = start_utility(start, inst.cl, *p, error); });
    if (!ok) return state.SkipWithError(error.toStdString().c_str());
  }
}

void bm_start_floor(benchmark::State& state, int size) {
  QString error;
  const Prepared* p = Store::get().prepared(size, error);
  if (!p) return state.SkipWithError(error.toStdString().c_str());
  for (auto _ : state) {
    Installation inst(*p, QString("start-%1").arg(size));
    if (!inst.error.isEmpty()) return state.SkipWithError(inst.error.toStdString().c_str());
    std::int64_t count = -1;
    std::string e;
    measure(state, key("start_floor", size), [&] {
      sqlite3* db = nullptr;
      const QByteArray file = QDir(inst.data).filePath("orxdb.db").toUtf8();
      if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        Stmt q(db, "SELECT count(*) FROM remainingpatdiag");
        if (q.step()) count = q.integer(0);
        e = q.error();
      }
      sqlite3_close_v2(db);
    });
    if (count != p->work_rows) return state.SkipWithError(("start floor: " + e).c_str());
  }
}

// The session the screens run in: the utility started on a copy of the prepared clinic, a user
// logged in, and the selection screen open as after the login.
struct Workplace {
  Installation inst;
  StartUp start;
  std::unique_ptr<icdselpat> selection;
  QString error;
  int picked = 0;  // patients the picker benchmark has taken so far

  Workplace(const Prepared& p, int size) : inst(p, QString("session-%1").arg(size)) {
    if (!inst.error.isEmpty()) {
      error = inst.error;
      return;
    }
    if (!start_utility(start, inst.cl, p, error)) return;
    Session& s = *start.session;
    s.db.log_user_id = p.user_id;
    s.oUser.user_code = "BENCH";
    s.oUser.user_valid = true;
    selection = std::make_unique<icdselpat>(s);
    if (!selection->ensure_init()) {
      error = "the selection screen did not open";
      return;
    }
    selection->show();
    settle();
  }
  Session& session() { return *start.session; }
};

std::map<int, std::unique_ptr<Workplace>>& workplaces() {
  static std::map<int, std::unique_ptr<Workplace>> w;
  return w;
}

Workplace* workplace(int size, QString& error) {
  auto& w = workplaces()[size];
  if (!w) {
    const Prepared* p = Store::get().prepared(size, error);
    if (!p) return nullptr;
    w = std::make_unique<Workplace>(*p, size);
  }
  if (!w->error.isEmpty()) {
    error = w->error;
    return nullptr;
  }
  return w.get();
}

// A message no benchmark expects: what it said.
std::string unexpected(const test::ScriptedUi& ui) {
  if (ui.messages().empty()) return ui.unexpected() ? "an unexpected screen opened" : "";
  return "unexpected message: " + ui.messages().front().text.toStdString();
}

void bm_selection(benchmark::State& state, int size) {
  QString error;
  Workplace* w = workplace(size, error);
  if (!w) return state.SkipWithError(error.toStdString().c_str());
  for (auto _ : state) {
    test::ScriptedUi ui;
    std::unique_ptr<icdselpat> screen;
    int rows = 0;
    measure(state, key("selection", size), [&] {
      screen = std::make_unique<icdselpat>(w->session());
      screen->ensure_init();
      screen->show();
      settle();
      rows = test::child<mygrid>(screen, "grdPatients")->model()->rowCount();
    });
    screen.reset();
    w->session().oicdselpat = w->selection.get();
    if (!unexpected(ui).empty() || rows == 0)
      return state.SkipWithError(("selection: " + unexpected(ui)).c_str());
    state.counters["shown"] = rows;
  }
}

// A screen's floor: the rows it shows, read once with the C interface.
void read_floor(benchmark::State& state, int size, const char* name,
                std::initializer_list<const char*> statements) {
  QString error;
  const Prepared* p = Store::get().prepared(size, error);
  if (!p) return state.SkipWithError(error.toStdString().c_str());
  Connection db(p->floor_folder);
  for (auto _ : state) {
    std::int64_t rows = 0, sum = 0;
    std::string e;
    measure(state, key(name, size), [&] {
      for (const char* sql : statements) {
        Stmt q(db.get(), sql);
        while (q.step()) {
          sum += q.touch_row();
          ++rows;
        }
        if (e.empty()) e = q.error();
      }
    });
    benchmark::DoNotOptimize(sum);
    if (!e.empty() || rows == 0) return state.SkipWithError((std::string(name) + ": " + e).c_str());
    state.counters["rows"] = double(rows);
  }
}

void bm_selection_floor(benchmark::State& state, int size) {
  read_floor(state, size, "selection_floor",
             {"SELECT patient_id, MAX(lastname), MAX(firstname), MIN(COALESCE(converted, 0)) "
              "FROM remainingpatdiag GROUP BY patient_id"});
}

// One patient's work rows read with the C interface: the picker's floor.
std::int64_t read_work_rows(sqlite3* db, qint64 patient_id, std::string& error) {
  Stmt q(db, "SELECT * FROM remainingpatdiag WHERE patient_id = ?1");
  q.bind(1, patient_id);
  std::int64_t rows = 0, sum = 0;
  while (q.step()) {
    sum += q.touch_row();
    ++rows;
  }
  benchmark::DoNotOptimize(sum);
  error = q.error();
  return rows;
}

// The write of one choice alone, as one transaction: the old diagnosis ended, its successor
// added, the work row marked.
std::string write_choice(sqlite3* db, const Prepared& p, qint64 patient_id) {
  std::string e = exec_sql(db, "BEGIN IMMEDIATE");
  if (!e.empty()) return e;
  std::int64_t rempat_id = 0, trtdiag_id = 0, trtplan_id = 0;
  {
    // Which row to convert, read before the clock starts in the picker too.
    Stmt row(db,
             "SELECT rempat_id, trtdiag_id, trtplan_id FROM remainingpatdiag "
             "WHERE patient_id = ?1 ORDER BY rempat_id LIMIT 1");
    row.bind(1, patient_id);
    if (!row.step()) {
      exec_sql(db, "ROLLBACK");
      return "no work row: " + row.error();
    }
    rempat_id = row.integer(0);
    trtdiag_id = row.integer(1);
    trtplan_id = row.integer(2);
  }
  Stmt end(db, "UPDATE treatment_diag SET ended_date = '2015-09-30' WHERE trtdiag_id = ?1");
  Stmt add(db,
           "INSERT INTO treatment_diag (trtplan_id, diag_id, disp_order, effective_date, "
           "entered_by, entered_date) VALUES (?1, ?2, 5, '2015-10-01', ?3, '2016-06-01 10:00:00')");
  Stmt mark(db,
            "UPDATE remainingpatdiag SET converted = 1, new_id = ?1, new_diag = 'M545', "
            "newtrtdiag = ?2 WHERE rempat_id = ?3");
  end.bind(1, trtdiag_id);
  add.bind(1, trtplan_id).bind(2, p.icd10_diag_id).bind(3, p.user_id);
  const bool ok =
      end.run() && add.run() &&
      mark.bind(1, p.icd10_diag_id).bind(2, sqlite3_last_insert_rowid(db)).bind(3, rempat_id).run();
  e = !end.ok() ? end.error() : !add.ok() ? add.error() : mark.error();
  if (!ok) {
    exec_sql(db, "ROLLBACK");
    return e;
  }
  return exec_sql(db, "COMMIT");
}

// A match worth choosing in the picker's list: one of the code itself, else the first.
int match_to_choose(const WorkTable& matches) {
  const QVector<int> rows = matches.visible_rows();
  for (int r : rows)
    if (to_bool(matches.value(r, "same_code"))) return r;
  return rows.isEmpty() ? -1 : rows.first();
}

// One patient through the picker as a user takes one: "Select" in the selection screen, every
// diagnosis converted to a match (the first choice timed, with the matches shown again for the
// next row), then the exit button, until the selection screen is back with the patient done.
// Beside it the floors for the same patient, on the floor's copies of the clinic.
void bm_picker(benchmark::State& state, int size) {
  QString error;
  Workplace* w = workplace(size, error);
  const Prepared* p = Store::get().prepared(size, error);
  if (!w || !p) return state.SkipWithError(error.toStdString().c_str());
  Connection indexed(p->floor_folder);
  Connection plain(p->folder);  // the prepared clinic itself, with the schema's indexes only
  for (auto _ : state) {
    icdselpat& sel = *w->selection;
    w->session().oicdselpat = &sel;
    // Patients spread over the list, each not converted yet.
    const QVector<int> open_rows = test::work_table(sel, "cRemPat")->visible_rows();
    if (open_rows.isEmpty()) return state.SkipWithError("no open patient left");
    const int slot = 2 * (w->picked++ % 16) + 1;
    const int table_row = open_rows[int(qint64(open_rows.size()) * slot / 32)];
    const qint64 patient_id =
        to_int(test::work_table(sel, "cRemPat")->value(table_row, "patient_id"));

    // The user clicks "Select" on a row in view: it is brought there first, untimed.
    test::work_table(sel, "cRemPat")->go_to(table_row);
    test::child<mygrid>(&sel, "grdPatients")->show_record_pointer();
    settle();

    test::ScriptedUi ui;
    std::optional<Section> open, exit;
    int diagnoses = 0;
    bool chose = false;
    std::string failure;
    ui.on_modal([&](form_bare& screen) {
      auto* picker = qobject_cast<icdpicker*>(&screen);
      if (!picker) {
        failure = "the picker did not open";
        return;
      }
      picker->show();
      settle();
      // The first picker of a session also builds what later ones reuse.
      open->stop(key(w->picked == 1 ? "picker_open_first" : "picker_open", size));
      {
        // What one paint of the dialog costs, beside what showing it costs.
        Section paint;
        picker->repaint();
        paint.stop(key("picker_paint", size));
      }
      WorkTable& rows = *test::work_table(picker, "cPatDiag");
      diagnoses = rows.row_count();
      for (int row = 0; row < rows.physical_count(); ++row) {
        if (rows.recno() != row) {
          rows.go_to(row);  // as a click on the row: its matches are listed
          settle();
        }
        const int match = match_to_choose(*test::work_table(picker, "cMatch"));
        if (match < 0) {
          picker->end_diag();
          continue;
        }
        std::optional<Section> choice;
        if (!chose) choice.emplace();
        if (!picker->choose_match(match)) failure = "a choice failed";
        if (!choice) continue;
        // The matches shown again: of the next row, where the user goes on, else of this one.
        if (row + 1 < rows.physical_count())
          rows.go_to(row + 1);
        else
          picker->show_matches();
        settle();
        choice->stop(key("choice", size));
        chose = true;
      }
      exit.emplace();
      picker->bExit_Click();
    });
    open.emplace();
    sel.select_patient(table_row);
    settle();
    if (!exit) return state.SkipWithError(("picker: " + failure).c_str());
    state.SetIterationTime(exit->stop(key("picker_exit", size)));
    {
      Section paint;
      sel.repaint();
      paint.stop(key("selection_paint", size));
    }
    if (failure.empty()) failure = unexpected(ui);
    const int still_shown = test::work_table(sel, "cRemPat")->visible_rows().size();
    if (!failure.empty() || still_shown != open_rows.size() - 1)
      return state.SkipWithError(("picker: patient still listed as open; " + failure).c_str());

    std::string e;
    Section read;
    const std::int64_t read_rows = read_work_rows(indexed.get(), patient_id, e);
    read.stop(key("picker_read_floor", size));
    Section scan;
    read_work_rows(plain.get(), patient_id, e);
    scan.stop(key("picker_read_unindexed", size));
    if (!e.empty() || read_rows != diagnoses)
      return state.SkipWithError(("picker floor: " + e).c_str());
    Section write;
    e = write_choice(indexed.get(), *p, patient_id);
    write.stop(key("choice_write_floor", size));
    if (!e.empty()) return state.SkipWithError(("choice floor: " + e).c_str());
    state.counters["diagnoses"] = diagnoses;
  }
}

// The picker opened from the selection screen for a patient whose first diagnosis is V5412,
// aftercare of a healing fracture, whose matches are the longest list of the clinic's codes:
// the open lists and paints them. The user leaves without a choice, so the same patient opens
// again at each run.
void bm_picker_v5412(benchmark::State& state, int size) {
  QString error;
  Workplace* w = workplace(size, error);
  if (!w) return state.SkipWithError(error.toStdString().c_str());
  icdselpat& sel = *w->selection;
  w->session().oicdselpat = &sel;
  QSet<qint64> first_v5412;
  const auto first = w->start.db.select(
      "SELECT r.patient_id FROM remainingpatdiag r WHERE r.org_diag = 'V5412' AND r.rempat_id = "
      "(SELECT min(f.rempat_id) FROM remainingpatdiag f WHERE f.patient_id = r.patient_id)",
      {}, "cFirst", "remainingpatdiag");
  if (first)
    for (int r : first->visible_rows()) first_v5412 << to_int(first->value(r, "patient_id"));
  // One the picker's runs before have left open.
  WorkTable& listed = *test::work_table(sel, "cRemPat");
  int table_row = -1;
  for (int r : listed.visible_rows())
    if (table_row < 0 && first_v5412.contains(to_int(listed.value(r, "patient_id")))) table_row = r;
  if (table_row < 0) return state.SkipWithError("no open patient with V5412 first");
  for (auto _ : state) {
    listed.go_to(table_row);
    test::child<mygrid>(&sel, "grdPatients")->show_record_pointer();
    settle();
    test::ScriptedUi ui;
    std::optional<Section> open;
    int matches = 0;
    ui.on_modal([&](form_bare& screen) {
      auto* picker = qobject_cast<icdpicker*>(&screen);
      if (!picker) return;
      picker->show();
      settle();
      state.SetIterationTime(open->stop(key("picker_open_v5412", size)));
      matches = test::work_table(picker, "cMatch")->row_count();
      picker->bExit_Click();
    });
    open.emplace();
    sel.select_patient(table_row);
    settle();
    if (matches == 0 || !unexpected(ui).empty())
      return state.SkipWithError(("picker on V5412: " + unexpected(ui)).c_str());
    state.counters["matches"] = matches;
  }
}

// What the process holds more than before the find-patient screen opened, once it is closed and
// its lists are let go, in MB by size.
std::map<int, std::vector<double>>& kept_after_find() {
  static std::map<int, std::vector<double>> m;
  return m;
}

// The find-patient screen from the selection screen's button until it is shown ready, and its
// closing back to the selection screen.
void bm_find(benchmark::State& state, int size) {
  QString error;
  Workplace* w = workplace(size, error);
  if (!w) return state.SkipWithError(error.toStdString().c_str());
  for (auto _ : state) {
    test::ScriptedUi ui;
    std::optional<Section> ready, closing;
    double ready_s = 0;
    int rows = 0;
    ui.on_modal([&](form_bare& screen) {
      auto* find = qobject_cast<find_patient*>(&screen);
      if (!find) return;
      find->show();
      settle();
      ready_s = ready->stop(key("find_ready", size));
      rows = test::child<mygrid>(find, "gPatients")->model()->rowCount();
      {
        Section phones;  // the phone mode, chosen for the first time on this screen
        find->choose_option(find_patient::opt_phone);
        settle();
        phones.stop(key("find_phone_mode", size));
      }
      closing.emplace();  // the user leaves without choosing
    });
    ready.emplace();
    const double held_before = status_mb("VmRSS:");
    w->selection->bFindPatient_Click();
    settle();
    if (!closing || rows == 0) return state.SkipWithError("the find screen did not open");
    closing->stop(key("find_closed", size));
    // The closed screen's lists are let go on a worker thread; a user opens the screen again only
    // after working with the chosen patient.
    QThreadPool::globalInstance()->waitForDone();
    kept_after_find()[size].push_back(status_mb("VmRSS:") - held_before);
    if (!unexpected(ui).empty()) return state.SkipWithError(unexpected(ui).c_str());
    state.SetIterationTime(ready_s);
    state.counters["listed"] = rows;
  }
}

// What the screen reads before it is ready: its patient list. The phone list is read when the
// phone mode is first chosen.
void bm_find_floor(benchmark::State& state, int size) {
  read_floor(
      state, size, "find_floor",
      {"SELECT patient_id, status_id, first_name, last_name, sin, email, card_number, pro_id "
       "FROM patients WHERE COALESCE(status_id, 0) <> 5"});
}

void bm_find_phones_floor(benchmark::State& state, int size) {
  read_floor(state, size, "find_phones_floor",
             {"SELECT ph.phone_no, ph.patient_id, COALESCE(p.status_id, 0) AS status_id, p.pro_id "
              "FROM pat_phones ph JOIN patients p ON p.patient_id = ph.patient_id "
              "WHERE rtrim(COALESCE(ph.phone_no, '')) <> '' AND COALESCE(p.status_id, 0) <> 5"});
}

struct Step {
  const char* title;
  const char* ours;
  const char* floor;
  const char* floor_title;
  double target;  // at most this many times the floor
};
const Step kSteps[] = {
    {"start up to the login", "start", "start_floor", "open + count the work list", 3},
    {"selection screen ready", "selection", "selection_floor", "read the selection's rows", 2},
    {"picker open, first", "picker_open_first", "picker_read_floor", "read the patient's work rows",
     3},
    {"picker open", "picker_open", "picker_read_floor", "read the patient's work rows", 3},
    {"picker open, V5412 first", "picker_open_v5412", "picker_read_floor",
     "read the patient's work rows", 0},
    {"one choice, matches again", "choice", "choice_write_floor", "the write alone", 2},
    {"picker exit and refresh", "picker_exit", "picker_read_floor", "read the patient's work rows",
     3},
    {"find patient ready", "find_ready", "find_floor", "read the patients", 2},
    {"find: phone mode, first", "find_phone_mode", "find_phones_floor", "read the phone numbers",
     0},
    {"find patient closed", "find_closed", nullptr, "", 0},
    {"(floor: work rows unindexed)", "picker_read_unindexed", nullptr, "", 0},
    {"(the picker painted once)", "picker_paint", nullptr, "", 0},
    {"(the selection painted once)", "selection_paint", nullptr, "", 0},
};

void summary() {
  workplaces().clear();  // the screens go while the application still exists
  for (int size : sizes()) {
    const bool any = std::any_of(std::begin(kSteps), std::end(kSteps),
                                 [size](const Step& s) { return measured(key(s.ours, size)); });
    if (!any) continue;
    std::printf(
        "\nWhat the user waits for, %d patients: medians of the wall time (the thread's "
        "processor time beside it); peak: the process's resident memory at its highest "
        "during the step; added: that peak less what the process held before it.\n",
        size);
    std::printf("%-27s %10s %10s %5s %8s %8s | %-30s %10s %9s %7s\n", "step", "ours", "cpu", "runs",
                "peak MB", "added", "floor", "floor", "ours/fl", "target");
    for (const Step& s : kSteps) {
      const Measure* o = measured(key(s.ours, size));
      if (!o) continue;
      const Measure* f = s.floor ? measured(key(s.floor, size)) : nullptr;
      const double om = median(o->seconds), fm = f ? median(f->seconds) : 0;
      char target[16] = "";
      if (s.target > 0) std::snprintf(target, sizeof target, "<= %.0fx", s.target);
      const std::string title = *s.title ? s.title : s.ours;
      std::printf("%-27s %10s %10s %5zu %8.1f %8.1f | %-30s %10s %9s %7s\n", title.c_str(),
                  human(om).c_str(), human(median(o->cpu_seconds)).c_str(), o->seconds.size(),
                  o->peak_mb, o->growth_mb, s.floor_title, f ? human(fm).c_str() : "",
                  f ? ratio_text(om, fm).c_str() : "", target);
    }
  }
  for (const auto& [size, kept] : kept_after_find())
    std::printf(
        "find patient at %d patients, closed: the process holds %.1f MB more than before "
        "it opened (median; target <= 50 MB)\n",
        size, median(kept));
  std::printf(
      "floors: SQLite's C interface on a copy of the same clinic, with an index on the "
      "work list's patient_id (picker_read_unindexed: the same read without it)\n");
}

void register_all() {
  for (int size : sizes()) {
    auto add = [size](const char* name, void (*fn)(benchmark::State&, int), int n) {
      benchmark::RegisterBenchmark(key(name, size).c_str(),
                                   [fn, size](benchmark::State& s) { fn(s, size); })
          ->Iterations(1)
          ->Repetitions(runs(size, n))
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    };
    add("screens/start", bm_start, 5);
    add("screens/start_floor", bm_start_floor, 5);
    add("screens/selection", bm_selection, 5);
    add("screens/selection_floor", bm_selection_floor, 5);
    add("screens/picker", bm_picker, 10);
    add("screens/picker_v5412", bm_picker_v5412, 10);
    add("screens/find", bm_find, 5);
    add("screens/find_floor", bm_find_floor, 5);
    add("screens/find_phones_floor", bm_find_phones_floor, 5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  register_all();
  return run_benchmarks<QApplication>(argc, argv, summary);
}
