/*
 * Builds repeatable clinic databases for the benchmarks and condenses a conversion's result into
 * hashes that can be compared. The reference tables are loaded from the shared public code files;
 * a generator then draws diagnoses, patients, plans and plan diagnoses from seeded random numbers
 * and inserts them in bulk. ClinicStore keeps one reference database and one finished clinic per
 * size in a temporary folder, and hands out file copies so that a benchmark can change its own.
 * Diagnoses must be made before patients, as plan rows draw from their ids, and a database must be
 * flushed to its main file before it is copied.
 */
#include "synthetic_clinic.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <random>

#include "db/database.h"

#if __has_include("classes/reference/gem_import.h") && \
                  __has_include("classes/reference/icd10_import_file.h")
#include "classes/reference/gem_import.h"
#include "classes/reference/icd10_import_file.h"
// Defined when both importer headers are in the tree; load_gem and load_icd10 then use the
// importers instead of reading the columns themselves.
#define ORX_BENCH_REAL_IMPORTER 1
#endif

namespace orx::bench {

QString shared_data(const QString& relative) { return QString(ORX_SHARED_DATA) + "/" + relative; }

// A fixed day instead of the real date: effective, ended and entered dates are all counted from
// it, so a clinic comes out the same whenever it is built.
QDate clinic_today() { return QDate(2016, 6, 1); }

namespace {

const char* const kGemFile = "cdc/2016/2016_I9gem.txt";
const char* const kBackwardGemFile = "cdc/2016/2016_I10gem.txt";
const char* const kOrderFile = "cdc/2016/icd10cm_order_2016.txt";
const char* const kIcd9Titles = "cms/CMS31_DESC_LONG_DX.txt";

bool read_lines(const QString& file, QList<QByteArray>& lines, QString& error) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    error = QString("cannot read %1: %2").arg(file, f.errorString());
    return false;
  }
  lines = f.readAll().split('\n');
  for (QByteArray& l : lines)
    while (l.endsWith('\r') || l.endsWith(' ')) l.chop(1);
  // Also drops the empty piece that split leaves after a final newline, so callers may cut columns
  // without checking for blank lines.
  lines.removeAll(QByteArray());
  return true;
}

#ifndef ORX_BENCH_REAL_IMPORTER
// Without the reference importer in the tree: the same rows it loads (no-map pairs left out,
// long descriptions), without its checks of the file.
bool replace(Database& db, const QString& table, const QString& insert,
             const QVector<QVariantList>& rows, QString& error) {
  // The table is emptied in the same transaction as it is filled, so loading twice does not double
  // the rows.
  Transaction tx(db);
  if (!tx.ok() || db.exec("DELETE FROM " + table) < 0 || !db.exec_batch(insert, rows) ||
      !tx.commit()) {
    error = db.last_error();
    return false;
  }
  return true;
}
#endif

bool load_gem(Database& db, QString& error) {
#ifdef ORX_BENCH_REAL_IMPORTER
  // Both directions of the mapping are imported here; the column reader below takes the forward
  // file only.
  for (const char* file : {kGemFile, kBackwardGemFile}) {
    const ImportResult r = import_gem(db, shared_data(file));
    if (!r.ok) {
      error = r.error;
      return false;
    }
  }
  return true;
#else
  QList<QByteArray> lines;
  if (!read_lines(shared_data(kGemFile), lines, error)) return false;
  QVector<QVariantList> rows;
  for (const QByteArray& l : lines) {
    // Fixed columns: the ICD-9 code at 0 to 4, the ICD-10 code at 6 to 12 and five flags at 14 to
    // 18, of which the second marks a code without a map.
    const QByteArray flags = l.mid(14, 5);
    if (flags.size() > 1 && flags[1] == '1') continue;  // NoDx
    rows.push_back({QString::fromLatin1(l.mid(0, 5).trimmed()),
                    QString::fromLatin1(l.mid(6, 7).trimmed()), QString::fromLatin1(flags)});
  }
  return replace(db, "icdgem", "INSERT INTO icdgem (icd9, icd10, flags) VALUES (?, ?, ?)", rows,
                 error);
#endif
}

bool load_icd10(Database& db, QString& error) {
#ifdef ORX_BENCH_REAL_IMPORTER
  const ImportResult r = import_icd10(db, shared_data(kOrderFile));
  if (!r.ok) error = r.error;
  return r.ok;
#else
  QList<QByteArray> lines;
  if (!read_lines(shared_data(kOrderFile), lines, error)) return false;
  QVector<QVariantList> rows;
  // The code stands at 6 to 12, padded with blanks, and the long description runs from 77 to the
  // end of the line.
  for (const QByteArray& l : lines)
    rows.push_back(
        {QString::fromLatin1(l.mid(6, 7).trimmed()), QString::fromLatin1(l.mid(77).trimmed())});
  return replace(db, "icd10_import",
                 "INSERT INTO icd10_import (diag_code, diag_desc) VALUES (?, ?)", rows, error);
#endif
}

// The codes a chiropractor writes most, with how often (per cent of plan diagnoses).
struct CommonCode {
  const char* code;
  double weight;
};
// These weights add up to 80 and kTailShare brings the total to 100, so each reads as a
// percentage; changing one means adjusting another. The codes have no decimal point, as in the GEM
// file, because tail_codes compares them with that file's codes.
const CommonCode kCommonCodes[] = {{"7242", 14},  {"7231", 12},  {"8470", 10}, {"7241", 8},
                                   {"8460", 7},   {"72210", 6},  {"7243", 5},  {"7840", 4},
                                   {"7244", 3},   {"7295", 3},   {"3540", 2},  {"7391", 2},
                                   {"7392", 1.5}, {"7393", 1.5}, {"7389", 1}};
constexpr double kTailShare = 20;  // per cent of plan diagnoses with a less common code
// The limit includes kAlwaysInTail, which is put in first.
constexpr int kTailCodes = 300;
const char* const kAlwaysInTail = "V5412";  // aftercare of a healing fracture: many targets

// ICD-10 codes some clinics had entered before the conversion, one of them inactive.
const char* const kEarlierIcd10[][2] = {{"M545", "Low back pain"},
                                        {"M5416", "Radiculopathy, lumbar region"},
                                        {"S134XXA", "Whiplash, initial encounter"},
                                        {"G440", "Cluster headache (old entry)"}};

const char* const kLastNames[] = {
    "Smith",  "Johnson",  "Williams", "Brown",    "Jones",  "Miller",   "Davis",   "Garcia",
    "Wilson", "Martin",   "Anderson", "Taylor",   "Thomas", "Moore",    "Jackson", "White",
    "Harris", "Clark",    "Lewis",    "Walker",   "Young",  "Allen",    "King",    "Wright",
    "Scott",  "Green",    "Baker",    "Adams",    "Nelson", "Campbell", "Roy",     "Tremblay",
    "Gagnon", "Bouchard", "Cote",     "Gauthier", "Morin",  "Lavoie",   "Fortin",  "MacDonald"};
const char* const kFirstNames[] = {
    "James", "Mary",   "Robert",  "Patricia", "John",   "Jennifer", "Michael", "Linda",
    "David", "Susan",  "William", "Karen",    "Joseph", "Lisa",     "Daniel",  "Nancy",
    "Mark",  "Sandra", "Paul",    "Ashley",   "Steven", "Donna",    "Kevin",   "Carol",
    "Brian", "Emily",  "Eric",    "Michelle", "Jacob",  "Amanda",   "Luc",     "Sophie"};

QHash<QString, QString> icd9_titles(QString& error) {
  QHash<QString, QString> out;
  QList<QByteArray> lines;
  if (!read_lines(shared_data(kIcd9Titles), lines, error)) return out;
  for (const QByteArray& l : lines) {
    const qsizetype space = l.indexOf(' ');
    // Everything before the first blank is the code; a line that starts with a blank or has none
    // is skipped.
    if (space > 0)
      out.insert(QString::fromLatin1(l.left(space)), QString::fromLatin1(l.mid(space).trimmed()));
  }
  return out;
}

// Less common codes: an even spread over the GEM's ICD-9 codes, the common ones aside.
QStringList tail_codes(QString& error) {
  QList<QByteArray> lines;
  if (!read_lines(shared_data(kGemFile), lines, error)) return {};
  QSet<QString> common;
  for (const CommonCode& c : kCommonCodes) common.insert(c.code);
  QStringList distinct;
  for (const QByteArray& l : lines) {
    const QString code = QString::fromLatin1(l.left(5).trimmed());
    // A code has one line per target, usually one after another, so comparing with the last entry
    // drops most repeats cheaply; removeDuplicates takes out the rest.
    if (!common.contains(code) && (distinct.isEmpty() || distinct.last() != code)) distinct << code;
  }
  distinct.removeDuplicates();
  QStringList out{kAlwaysInTail};
  // Picks one code per stride, starting at its middle: 1200 distinct codes give a step of 4 and
  // the indexes 2, 6, 10 and so on. With fewer than 300 codes the step is 1 and the start 0.
  const qsizetype step = std::max<qsizetype>(1, distinct.size() / kTailCodes);
  for (qsizetype i = step / 2; i < distinct.size() && out.size() < kTailCodes; i += step)
    if (distinct[i] != kAlwaysInTail) out << distinct[i];
  return out;
}

struct PlanRow {
  qint64 plan;
  qint64 diag;
  int order;
  // An invalid QVariant is stored as NULL and an empty string as a blank; the generator produces
  // both on purpose, as two forms of a missing date.
  QVariant effective, ended;
};

QVariant day(const QDate& d) { return d.toString(Qt::ISODate); }

class Generator {
 public:
  // The seed depends on the size alone, so the same size gives the same clinic with the same
  // standard library. An extra draw from rng_ anywhere shifts everything drawn after it.
  explicit Generator(int active) : rng_(20160601u + unsigned(active)) {}

  bool run(Database& db, int active, ClinicFacts& f, QString& error) {
    // Has to come first: it fills ids_ and pick_code_, from which the patients' codes are drawn.
    if (!add_diagnoses(db, f, error)) return false;
    // Inactive patients come on top of the active ones: 100000 active make 110000 in all. A third
    // of the extra ones get status 0 and the rest 2, and the shuffle spreads them among the ids.
    const int inactive = active / 10;
    QVector<int> statuses(active, 1);
    for (int i = 0; i < inactive; ++i) statuses << (i % 3 == 0 ? 0 : 2);
    std::shuffle(statuses.begin(), statuses.end(), rng_);

    QVector<QVariantList> patients, phones, plans, rows;
    qint64 plan_id = 0, row_id = 0;
    for (int p = 0; p < statuses.size(); ++p) {
      const qint64 patient_id = p + 1;
      const QString first = kFirstNames[pick(std::size(kFirstNames))];
      const QString last = kLastNames[pick(std::size(kLastNames))];
      patients.push_back({patient_id, statuses[p], first, last});
      add_front_desk(patient_id, first, last, patients.last(), phones);
      // A quarter of the patients have an earlier plan. It takes its id before the current plan
      // does, so its id is the lower one; 0 stands for no such plan.
      const qint64 older = chance(0.25) ? ++plan_id : 0;
      if (older) plans.push_back({older, patient_id, 0});
      const qint64 current = ++plan_id;
      plans.push_back({current, patient_id, 0});

      const int in_effect = pick_count();
      const bool ended = chance(0.3), future = chance(0.1);
      // All codes are drawn together so that no diagnosis appears twice for a patient. With 3 in
      // effect, one ended and one future there are 5: indexes 0 to 2 are in effect, 3 has ended
      // and 4, the last, is the future one.
      QVector<qint64> codes = distinct_codes(in_effect + int(ended) + int(future));
      int order = 0;
      for (int i = 0; i < in_effect; ++i) {
        // Only the first diagnosis in effect can sit on the older plan, and then in half of the
        // cases.
        const qint64 plan = older && i == 0 && chance(0.5) ? older : current;
        rows_.push_back({plan, codes[i], ++order, effective_now(), ended_later()});
      }
      // Starts 400 to 1499 days ago and ended 1 to 365 days ago, so the start lies before the end
      // whatever is drawn.
      if (ended)
        rows_.push_back({older ? older : current, codes[in_effect], ++order,
                         day(clinic_today().addDays(-400 - pick(1100))),
                         day(clinic_today().addDays(-1 - pick(365)))});
      // Starts 1 to 120 days after the clinic's today, with no end date.
      if (future)
        rows_.push_back({current, codes.last(), ++order, day(clinic_today().addDays(1 + pick(120))),
                         QVariant()});
      // Counts active patients only, whereas the plan, diagnosis and phone totals below include
      // inactive ones. It is added to, so the caller has to pass facts in which it is zero.
      if (statuses[p] == 1) f.in_effect += in_effect;
      for (const PlanRow& r : rows_)
        rows.push_back(
            {++row_id, r.plan, r.diag, r.order, r.effective, r.ended, 1,
             QString("%1 09:30:00").arg(clinic_today().addDays(-pick(700)).toString(Qt::ISODate))});
      // rows_ is scratch space for one patient; left uncleared, it would repeat these rows for the
      // next.
      rows_.clear();
    }
    // One transaction for all four tables, with patients ahead of the phones and plans that name
    // them, and plans ahead of their diagnoses.
    Transaction tx(db);
    const bool ok =
        tx.ok() &&
        db.exec_batch(
            "INSERT INTO patients (patient_id, status_id, first_name, last_name, sin, "
            "email, card_number) VALUES (?, ?, ?, ?, ?, ?, ?)",
            patients) &&
        db.exec_batch("INSERT INTO pat_phones (patient_id, phone_no) VALUES (?, ?)", phones) &&
        db.exec_batch(
            "INSERT INTO treatment_plans (trtplan_id, patient_id, missed_adj) "
            "VALUES (?, ?, ?)",
            plans) &&
        db.exec_batch(
            "INSERT INTO treatment_diag (trtdiag_id, trtplan_id, diag_id, disp_order, "
            "effective_date, ended_date, entered_by, entered_date) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            rows) &&
        tx.commit();
    if (!ok) {
      error = db.last_error();
      return false;
    }
    f.active = active;
    f.inactive = inactive;
    f.plans = int(plans.size());
    f.plan_diagnoses = int(rows.size());
    f.phones = int(phones.size());
    return true;
  }

 private:
  // What the front desk keeps of a patient (the find-patient screen's lists): a miscellaneous
  // number, an e-mail address for most, a card for a third, two phone numbers. From a generator
  // of its own, so that the clinical rows stay those of earlier versions.
  void add_front_desk(qint64 id, const QString& first, const QString& last, QVariantList& patient,
                      QVector<QVariantList>& phones) {
    auto roll = [this](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(desk_)); };
    // Appended to the four values already in the row, in the column order of the patients INSERT:
    // sin, email, card_number. A missing e-mail or card is NULL.
    patient
        << QString("A%1").arg(roll(1000000), 6, 10, QChar('0'))
        << (roll(100) < 80
                ? QVariant(
                      QString("%1.%2%3@example.com").arg(first.toLower(), last.toLower()).arg(id))
                : QVariant())
        << (roll(3) == 0
                ? QVariant(QString("01%1").arg(quint32(desk_()), 8, 16, QChar('0')).toUpper())
                : QVariant());
    // Both phone rows share this part, padded to four digits, so a roll of 42 gives 555-0042. The
    // first adds an area code in brackets; the second is the bare number or has a prefix without
    // brackets, which gives searches several ways of writing a number.
    const QString local = QString("555-%1").arg(roll(10000), 4, 10, QChar('0'));
    phones.push_back({id, QString("(%1) %2").arg(600 + roll(300)).arg(local)});
    phones.push_back({id, roll(2) ? local : QString("%1 %2").arg(roll(1000)).arg(local)});
  }

  bool add_diagnoses(Database& db, ClinicFacts& f, QString& error) {
    const QHash<QString, QString> titles = icd9_titles(error);
    const QStringList tail = tail_codes(error);
    // error was filled if a file could not be read; no diagnosis is written without both lists.
    if (titles.isEmpty() || tail.isEmpty()) return false;
    QVector<QVariantList> rows;
    // Keeps ids_ and weights_ in step, since the index drawn from the weights is used to look up
    // the id. Ids count from 1, and a code without a title gets a made-up one.
    auto add = [&](const QString& code, double weight) {
      const qint64 id = rows.size() + 1;
      const QString title = titles.value(code, QString("ICD-9 %1").arg(code));
      // Codes moved from older systems may carry a trailing blank.
      rows.push_back({id, id % 10 == 0 ? code + " " : code, title, 0, 0});
      ids_ << id;
      weights_ << weight;
    };
    for (const CommonCode& c : kCommonCodes) add(c.code, c.weight);
    double harmonic = 0;
    for (int i = 0; i < tail.size(); ++i) harmonic += 1.0 / (i + 1);
    // Weights fall as 1, 1/2, 1/3 and so on, scaled to add up to kTailShare. Three codes would
    // have a harmonic sum of 1.83 and get about 10.9, 5.5 and 3.6, together 20. The first in the
    // list, kAlwaysInTail, is thus the most frequent of them.
    for (int i = 0; i < tail.size(); ++i) add(tail[i], kTailShare / harmonic / (i + 1));
    // Added to the rows but not through add, so these have no weight and are never drawn for a
    // plan.
    for (const auto& e : kEarlierIcd10)
      rows.push_back({rows.size() + 1, QString(e[0]), QString(e[1]), 1, QString(e[0]) == "G440"});
    pick_code_ = std::discrete_distribution<int>(weights_.begin(), weights_.end());
    f.diagnosis_codes = int(rows.size());
    Transaction tx(db);
    if (!tx.ok() ||
        !db.exec_batch("INSERT INTO diagnostics (diag_id, diag_code, diag_desc, icd10, inactive) "
                       "VALUES (?, ?, ?, ?, ?)",
                       rows) ||
        !tx.commit()) {
      error = db.last_error();
      return false;
    }
    return true;
  }

  // Gives 0 to n - 1; n must not be 0, as the upper bound would wrap around.
  int pick(size_t n) { return int(std::uniform_int_distribution<size_t>(0, n - 1)(rng_)); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  // 1 to 5 diagnoses in effect, 3 on average.
  int pick_count() {
    static const double w[] = {10, 20, 40, 20, 10};
    // The distribution returns an index from 0 to 4, hence the 1 added.
    return 1 + std::discrete_distribution<int>(std::begin(w), std::end(w))(rng_);
  }
  QVector<qint64> distinct_codes(int n) {
    QVector<qint64> out;
    // Draws again on a repeat, so it ends only if at least n codes have a weight. The most asked
    // for is 7 (5 in effect, one ended, one future), and the common codes alone are 15.
    while (out.size() < n) {
      const qint64 id = ids_[pick_code_(rng_)];
      if (!out.contains(id)) out << id;
    }
    return out;
  }
  // Started before today (some today, some without a date, a few stored blank).
  QVariant effective_now() {
    // One in ten has no start date: 3 per cent of all rows are blank and 7 per cent NULL. The
    // others start 0 to 699 days ago.
    if (chance(0.1)) return chance(0.3) ? QVariant(QString("")) : QVariant();
    return day(clinic_today().addDays(-pick(700)));
  }
  // Mostly open, else ending today or later.
  QVariant ended_later() {
    // Three quarters have no end date, and one in twenty of those is stored blank, 3.75 per cent
    // of all. The others end 0 to 364 days from today, so they still count as in effect.
    if (chance(0.75)) return chance(0.05) ? QVariant(QString("")) : QVariant();
    return day(clinic_today().addDays(pick(365)));
  }

  std::mt19937_64 rng_;
  std::mt19937_64 desk_{7};
  QVector<qint64> ids_;
  QVector<double> weights_;
  std::discrete_distribution<int> pick_code_;
  QVector<PlanRow> rows_;
};

bool copy_file(const QString& from_folder, const QString& to_folder, QString& error) {
  const QString to = QDir(to_folder).filePath("orxdb.db");
  // QFile::copy does not overwrite, so the old database has to go first. Its -wal and -shm files
  // go too, because SQLite must not find a log that belongs to another main file.
  for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(to + suffix);
  if (!QFile::copy(QDir(from_folder).filePath("orxdb.db"), to)) {
    error = QString("cannot copy the clinic to %1").arg(to_folder);
    return false;
  }
  return true;
}

// Leaves the whole database in the main file, so that copying that file copies it all.
void close_flushed(Database& db) {
  db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  db.close();
}

}  // namespace

bool load_reference_2016(Database& db, QString& error) {
  return load_gem(db, error) && load_icd10(db, error);
}

bool make_clinic(Database& db, int active, ClinicFacts& facts, QString& error) {
  if (!Generator(active).run(db, active, facts, error)) return false;
  // Counted in the database, so the figures hold for whichever way the reference files were
  // loaded.
  facts.gem_rows = db.scalar("SELECT count(*) FROM icdgem").toLongLong();
  facts.icd10_rows = db.scalar("SELECT count(*) FROM icd10_import").toLongLong();
  return true;
}

struct ClinicStore::Impl {
  std::unique_ptr<QTemporaryDir> root;
  bool reference_ready = false;
  // A std::map because its entries stay where they are when others are added: clinic() hands out
  // pointers into it.
  std::map<int, ClinicFacts> clinics;

  QString folder(const QString& name) const { return QDir(root->path()).filePath(name); }

  bool build_reference(QString& error) {
    if (reference_ready) return true;
    const QString f = folder("reference");
    QDir().mkpath(f);
    Database db;
    if (!db.open(f) || !load_reference_2016(db, error)) {
      if (error.isEmpty()) error = db.last_error();
      return false;
    }
    close_flushed(db);
    // Set only after the load and flush succeed, so a failed build is tried again at the next
    // call.
    reference_ready = true;
    return true;
  }
};

ClinicStore::ClinicStore() : impl_(std::make_unique<Impl>()) {
  // ORX_BENCH_DIR chooses the disk the clinics are built on. The folder named must exist already;
  // if the temporary one cannot be made in it, clinic() reports that.
  const QString base = qEnvironmentVariable("ORX_BENCH_DIR", QDir::tempPath());
  impl_->root = std::make_unique<QTemporaryDir>(QDir(base).filePath("orx-bench-XXXXXX"));
}

ClinicStore::~ClinicStore() = default;

ClinicStore& ClinicStore::instance() {
  // Made at first use and destroyed at program exit, when QTemporaryDir removes the folder with
  // all its clinics.
  static ClinicStore store;
  return store;
}

const ClinicFacts* ClinicStore::clinic(int active, QString& error) {
  auto it = impl_->clinics.find(active);
  if (it != impl_->clinics.end()) return &it->second;
  if (!impl_->root->isValid()) {
    error = "cannot make a temporary folder for the clinics";
    return nullptr;
  }
  if (!impl_->build_reference(error)) return nullptr;
  const QString f = impl_->folder(QString("clinic-%1").arg(active));
  QDir().mkpath(f);
  // Starting from a copy of the reference database spares each size the loading of the code files.
  if (!copy_file(impl_->folder("reference"), f, error)) return nullptr;
  Database db;
  ClinicFacts facts;
  if (!db.open(f)) {
    error = db.last_error();
    return nullptr;
  }
  if (!make_clinic(db, active, facts, error)) return nullptr;
  close_flushed(db);
  // Entered only when the clinic is complete and flushed, so a failed build is never handed out
  // later.
  return &(impl_->clinics[active] = facts);
}

bool ClinicStore::copy_into(int active, const QString& folder, QString& error) {
  // Builds the clinic if this size has not been asked for yet. The target folder must exist, since
  // copy_file does not create it.
  if (!clinic(active, error)) return false;
  return copy_file(impl_->folder(QString("clinic-%1").arg(active)), folder, error);
}

namespace {
// On a failed query the hash is empty and rows is 0, whereas a query that finds nothing gives the
// digest of no data, so the two can be told apart.
QByteArray hash_rows(Database& db, const QString& sql, qint64& rows) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  QSqlQuery q(db.connection());
  q.setForwardOnly(true);
  rows = 0;
  if (!q.exec(sql)) return {};
  const int n = q.record().count();
  while (q.next()) {
    ++rows;
    for (int i = 0; i < n; ++i) {
      const QVariant v = q.value(i);
      // A NULL goes in as a byte of its own, which keeps it apart from an empty string. The
      // separators after each value and row make "ab", "c" differ from "a", "bc".
      h.addData(v.isNull() ? QByteArray("\x01") : v.toString().toUtf8());
      h.addData(QByteArray("\x1f"));
    }
    h.addData(QByteArray("\x1e"));
  }
  return h.result().toHex();
}
}  // namespace

// Both queries are sorted because the digest depends on the order of rows. The diagnoses are read
// without diag_id, so their hash does not change with the order in which new codes were inserted.
Outcome outcome_of(Database& db) {
  Outcome o;
  o.work_hash = hash_rows(db,
                          "SELECT trtplan_id, patient_id, lastname, firstname, org_diag, org_id, "
                          "diag_desc, trtdiag_id, converted, new_id, new_diag, newtrtdiag "
                          "FROM remainingpatdiag ORDER BY trtdiag_id",
                          o.work_rows);
  o.diagnoses_hash = hash_rows(
      db,
      "SELECT diag_code, diag_desc, icd10, inactive FROM diagnostics ORDER BY diag_code, diag_desc",
      o.diagnoses);
  return o;
}

}  // namespace orx::bench
