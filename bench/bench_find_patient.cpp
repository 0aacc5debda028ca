// The find-patient screen on a clinic of 100,000 patients with two phone numbers each: building
// its two lists when it loads, and one keystroke of incremental search in each mode, our way
// (index orders and prefix seeks of the work tables) against a linear scan of the list in the
// shown order. Figures to reach: the keystroke at least 50 times faster than the scan, the
// screen ready within 3 times the time of reading the two tables once.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "classes/business/obpat_phones.h"
#include "classes/business/obpatients.h"
#include "classes/business/obsysinfo.h"
#include "classes/session/session.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"
#include "prog/find_patient.h"
#include "prog/find_patient_search.h"
#include "support/screen_parts.h"

namespace {

using namespace orx;

constexpr int kPatients = 100000;

// A clinic as the find screen meets it: common surnames shared by many patients, rarer ones
// made of syllables, 80 % with an e-mail address, a third with a card, most with a provider.
struct Clinic {
  QTemporaryDir dir;
  Database db;
  std::unique_ptr<Session> session;
  QStringList typed_last, typed_first, typed_phone, typed_misc, typed_id, typed_email;

  Clinic() {
    if (!db.open(dir.path())) std::fprintf(stderr, "cannot open %s\n", qPrintable(dir.path()));
    QRandomGenerator rng(2015);
    const QStringList common = {"Smith",    "Brown",    "Tremblay",  "Martin",  "Roy",
                                "Wilson",   "Gagnon",   "MacDonald", "Taylor",  "Lee",
                                "Campbell", "Anderson", "Jones",     "Leblanc", "White",
                                "Thompson", "Cote",     "Bouchard",  "Young",   "King"};
    const QStringList firsts = {"Mary",   "John",    "Linda", "James", "Susan", "Robert",
                                "Karen",  "Michael", "Lisa",  "David", "Nancy", "Paul",
                                "Anne",   "Mark",    "Julie", "Peter", "Marie", "Luc",
                                "Sophie", "Wei",     "Amir",  "Grace"};
    const QStringList syllables = {"ka", "ro",  "mi",  "ne",  "sa",   "tor", "ben",
                                   "li", "das", "ver", "gu",  "shan", "pe",  "dal",
                                   "ri", "mon", "za",  "chi", "ol",   "fer"};
    auto syllable_name = [&] {
      QString s;
      for (int k = 2 + int(rng.bounded(2)); k > 0; --k)
        s += syllables[int(rng.bounded(syllables.size()))];
      s[0] = s[0].toUpper();
      return s;
    };
    QVector<QVariantList> patients, phones;
    patients.reserve(kPatients);
    phones.reserve(2 * kPatients);
    for (int i = 1; i <= kPatients; ++i) {
      const QString last =
          rng.bounded(100) < 30 ? common[int(rng.bounded(common.size()))] : syllable_name();
      const QString first = firsts[int(rng.bounded(firsts.size()))];
      const int roll = int(rng.bounded(100));
      const int status = roll < 70 ? 1 : roll < 90 ? 2 : roll < 95 ? 3 : roll < 99 ? 4 : 5;
      const QString sin = QString("A%1").arg(rng.bounded(1000000), 6, 10, QChar('0'));
      const QString email =
          rng.bounded(100) < 80
              ? QString("%1.%2%3@example.com").arg(first.toLower(), last.toLower()).arg(i)
              : QString();
      const QString card = rng.bounded(3) == 0
                               ? QString("01%1").arg(rng.generate(), 8, 16, QChar('0')).toUpper()
                               : QString();
      patients.push_back({i, status, first, last, sin, email, card, int(rng.bounded(6))});
      const QString local = QString("555-%1").arg(rng.bounded(10000), 4, 10, QChar('0'));
      phones.push_back({i, QString("(%1) %2").arg(600 + rng.bounded(300)).arg(local)});
      phones.push_back(
          {i, rng.bounded(2) ? local : QString("%1 %2").arg(rng.bounded(1000)).arg(local)});
      // What a user would type: beginnings of values spread over the whole list.
      if (i % 5000 == 7) {
        typed_last << last.left(4) << last.left(5) + "," + first.left(1);
        typed_first << first.left(3) + ", " + last.left(2);
        typed_phone << local.left(6);
        typed_misc << sin.left(5);
        typed_id << QString::number(i);
        if (!email.isEmpty()) typed_email << email.left(6).toUpper();
      }
    }
    Transaction tx(db);
    db.exec_batch(
        "INSERT INTO patients (patient_id, status_id, first_name, last_name, sin, email, "
        "card_number, pro_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        patients);
    db.exec_batch("INSERT INTO pat_phones (patient_id, phone_no) VALUES (?, ?)", phones);
    db.exec("INSERT INTO sysinfo (co_name, first_find) VALUES ('Bench clinic', 1)");
    tx.commit();

    session = std::make_unique<Session>(db);
    session->oGlobal = std::make_unique<global_variables>(*session);
    session->aProviders.dimension(5);
    for (int p = 1; p <= 5; ++p) {
      session->aProviders.set(p, ProviderArray::kProId, p);
      session->aProviders.set(p, ProviderArray::kProInitial, QString("D%1").arg(p));
    }
  }
};

Clinic& clinic() {
  static Clinic c;
  return c;
}

// Mean seconds per iteration of each benchmark, for the closing summary.
std::map<std::string, double>& means() {
  static std::map<std::string, double> m;
  return m;
}

// The thread's processor time: the work is single-threaded, and other work on a shared machine
// does not count against it.
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Times the body; what it returns (what it built) is released after the clock stops, since
// tearing down is no part of getting ready.
template <class Body>
void timed(benchmark::State& state, const std::string& name, Body body, double per = 1) {
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const double start = cpu_seconds();
    auto built = body();
    total += cpu_seconds() - start;
    ++n;
    state.PauseTiming();
    built.reset();
    state.ResumeTiming();
  }
  means()[name] = total / double(n) / per;
}

std::shared_ptr<void> nothing() { return nullptr; }

void BM_ReadTablesOnce(benchmark::State& state) {
  Clinic& c = clinic();
  timed(state, "read", [&] {
    auto tables =
        std::make_shared<std::pair<std::shared_ptr<WorkTable>, std::shared_ptr<WorkTable>>>(
            c.db.select("SELECT * FROM patients", {}, "p", "patients"),
            c.db.select("SELECT * FROM pat_phones", {}, "ph", "pat_phones"));
    benchmark::DoNotOptimize(tables->first->row_count() + tables->second->row_count());
    return std::shared_ptr<void>(tables);
  });
}

// The loading and opening of the screen without its widgets: both lists, the record of the
// system information, the last-name order and the filter.
void BM_ListsReady(benchmark::State& state) {
  Clinic& c = clinic();
  timed(state, "lists", [&] {
    auto data = std::make_shared<DataSession>(TextEquality::BeginsWith);
    obpatients patients(c.db, *data, c.session->aProviders);
    obpat_phones phones(c.db, *data, c.session->aProviders);
    obsysinfo sysinfo(c.db, *data);
    sysinfo.load();
    patients.get_find_patient("cPatients");
    phones.get_find_phones("cPhones");
    FindPatientSearch search(data->table("cPatients"), data->table("cPhones"));
    search.set_mode(SearchMode::Last);
    search.build_filter();
    benchmark::DoNotOptimize(search.cPatients()->recno());
    return std::shared_ptr<void>(data);
  });
}

// The real screen, made and initialised (grid, model and all) but not shown.
void BM_ScreenReady(benchmark::State& state) {
  Clinic& c = clinic();
  timed(state, "screen", [&] {
    auto screen = std::make_shared<find_patient>(*c.session);
    screen->ensure_init();
    benchmark::DoNotOptimize(screen->findChild<mygrid*>("gPatients")->model()->rowCount());
    return std::shared_ptr<void>(screen);
  });
}

struct ModeCase {
  SearchMode mode;
  const char* name;
  QStringList Clinic::*typed;
};
const ModeCase kModes[] = {{SearchMode::Last, "Last", &Clinic::typed_last},
                           {SearchMode::First, "First", &Clinic::typed_first},
                           {SearchMode::Phone, "Phone", &Clinic::typed_phone},
                           {SearchMode::Misc, "Misc", &Clinic::typed_misc},
                           {SearchMode::Patient, "Patient", &Clinic::typed_id},
                           {SearchMode::Email, "Email", &Clinic::typed_email}};

// The lists as the screen holds them, in one mode, with the orders already built.
struct ModeLists {
  DataSession data{TextEquality::BeginsWith};
  std::unique_ptr<FindPatientSearch> search;
  explicit ModeLists(SearchMode mode) {
    Clinic& c = clinic();
    obpatients(c.db, data, c.session->aProviders).get_find_patient("cPatients");
    obpat_phones(c.db, data, c.session->aProviders).get_find_phones("cPhones");
    search = std::make_unique<FindPatientSearch>(data.table("cPatients"), data.table("cPhones"));
    search->set_mode(mode);
    search->build_filter();
    search->searched().go_top();
    if (mode == SearchMode::Last || mode == SearchMode::First) {
      // The first search with both name parts gathers the distinct names once: timed apart.
      const double start = cpu_seconds();
      search->search("A,A");
      means()[std::string("first pair search ") + search_mode_name(mode).toStdString()] =
          cpu_seconds() - start;
      search->searched().go_top();
    }
  }
};

// The mode's rule, tested row by row from the first record in the shown order.
WorkTable::RowTest naive_rule(SearchMode mode, const WorkTable& t, const QString& typed) {
  const QString text = alltrim(typed), up = upper(text);
  auto begins = [&t](const char* field, QString prefix) {
    const int c = t.column(field);
    return WorkTable::RowTest([c, prefix](const WorkTable& w, int r) {
      return begins_with(to_text(w.value(r, c)), prefix);
    });
  };
  const qsizetype comma = up.indexOf(',');
  switch (mode) {
    case SearchMode::Last:
    case SearchMode::First: {
      const char* major = mode == SearchMode::Last ? "last_name" : "first_name";
      const char* minor = mode == SearchMode::Last ? "first_name" : "last_name";
      if (comma < 0) return begins(major, up);
      auto a = begins(major, up.left(comma)), b = begins(minor, alltrim(up.mid(comma + 1)));
      return [a, b](const WorkTable& w, int r) { return a(w, r) && b(w, r); };
    }
    case SearchMode::Phone:
      return begins("phone_no", up);
    case SearchMode::Misc:
      return begins("sin", up);
    case SearchMode::Email:
      return begins("email", lower(text));
    case SearchMode::Patient: {
      const qint64 wanted = FindPatientSearch::typed_number(text);
      const int c = t.column("patient_id");
      return [c, wanted](const WorkTable& w, int r) { return to_int(w.value(r, c)) == wanted; };
    }
  }
  return nullptr;
}

void BM_Keystroke(benchmark::State& state, const ModeCase& m, bool naive) {
  ModeLists lists(m.mode);
  const QStringList& typed = clinic().*(m.typed);
  WorkTable& table = lists.search->searched();
  int found = 0;
  timed(
      state, std::string(naive ? "scan " : "seek ") + m.name,
      [&] {
        for (const QString& text : typed) {
          if (naive) {
            found += table.locate(naive_rule(m.mode, table, text));
          } else {
            found += lists.search->search(text);
          }
        }
        return nothing();
      },
      double(typed.size()));
  state.counters["keystrokes"] = double(typed.size());
  state.counters["found"] = double(found) / double(state.iterations()) / double(typed.size());
}

// A keystroke on the real screen: the search and the grid moving to the record.
void BM_ScreenKeystroke(benchmark::State& state) {
  Clinic& c = clinic();
  find_patient screen(*c.session);
  screen.ensure_init();
  auto* txtSearch = screen.findChild<mytextbox*>("txtSearch");
  txtSearch->setText("A,A");  // gathers the distinct names, as the first such search does
  timed(
      state, "screen Last",
      [&] {
        for (const QString& text : c.typed_last) txtSearch->setText(text);
        return nothing();
      },
      double(c.typed_last.size()));
}

void register_all() {
  benchmark::RegisterBenchmark("BM_ReadTablesOnce", BM_ReadTablesOnce)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark("BM_ListsReady", BM_ListsReady)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark("BM_ScreenReady", BM_ScreenReady)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  for (const ModeCase& m : kModes) {
    benchmark::RegisterBenchmark((std::string("BM_Keystroke/seek/") + m.name).c_str(),
                                 [&m](benchmark::State& s) { BM_Keystroke(s, m, false); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_Keystroke/scan/") + m.name).c_str(),
                                 [&m](benchmark::State& s) { BM_Keystroke(s, m, true); })
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("BM_ScreenKeystroke/Last", BM_ScreenKeystroke)
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  register_all();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  auto& m = means();
  std::printf("\nFind patient, %d patients, %d phone numbers\n", kPatients, 2 * kPatients);
  if (m.count("read") && m.count("lists") && m.count("screen"))
    std::printf(
        "  read both tables once %8.1f ms\n  lists ready           %8.1f ms  (%.2fx the read)\n"
        "  screen ready          %8.1f ms  (%.2fx the read, target <= 3x)\n",
        m["read"] * 1e3, m["lists"] * 1e3, m["lists"] / m["read"], m["screen"] * 1e3,
        m["screen"] / m["read"]);
  for (const ModeCase& mode : kModes) {
    const std::string seek = std::string("seek ") + mode.name,
                      scan = std::string("scan ") + mode.name;
    if (m.count(seek) && m.count(scan))
      std::printf("  keystroke %-8s seek %9.2f us  scan %9.2f us  %7.0fx faster (target >= 50x)\n",
                  mode.name, m[seek] * 1e6, m[scan] * 1e6, m[scan] / m[seek]);
  }
  for (const char* mode : {"Last", "First"})
    if (m.count(std::string("first pair search ") + mode))
      std::printf("  first search with a comma, %s (gathers the distinct names): %.1f ms\n", mode,
                  m[std::string("first pair search ") + mode] * 1e3);
  if (m.count("screen Last"))
    std::printf("  keystroke on the screen (search and grid), Last: %.2f us\n",
                m["screen Last"] * 1e6);
  return 0;
}
