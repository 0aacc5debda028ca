#pragma once
// Synthetic clinics for the benchmarks: patients with their phone numbers, plans and their
// diagnoses with the codes a chiropractic practice uses, over the real 2016 GEM and ICD-10-CM
// order file. Each size is built
// once per process; every run works on a fresh copy of the file, because the preparation writes.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

namespace orx {
class Database;
}

namespace orx::bench {

// A file of the shared CMS data, e.g. "cdc/2016/2016_I9gem.txt".
QString shared_data(const QString& relative);

// The day the clinic's plan dates are set around; the preparation runs on it.
QDate clinic_today();

// What a generated clinic holds.
struct ClinicFacts {
  int active = 0;    // patients with status 1
  int inactive = 0;  // patients with another status
  int plans = 0;
  int plan_diagnoses = 0;   // treatment_diag rows
  int phones = 0;           // pat_phones rows, two per patient
  int in_effect = 0;        // rows of active patients in effect today: the work list's size
  int diagnosis_codes = 0;  // diagnostics rows before the preparation
  qint64 gem_rows = 0;
  qint64 icd10_rows = 0;
};

// The 2016 GEM pairs into icdgem and the 2016 order file into icd10_import.
bool load_reference_2016(Database& db, QString& error);

// Adds a clinic with `active` active patients (and about a tenth as many inactive ones) to an
// open database that has no patients yet. Deterministic for a size.
bool make_clinic(Database& db, int active, ClinicFacts& facts, QString& error);

// The clinics of this process, one per size, in a temporary folder (ORX_BENCH_DIR, else the
// system's temporary folder).
class ClinicStore {
 public:
  static ClinicStore& instance();
  ~ClinicStore();

  // The size's clinic, built on first use; null with the error set when it cannot be.
  const ClinicFacts* clinic(int active, QString& error);
  // Replaces folder/orxdb.db with a copy of the size's clinic.
  bool copy_into(int active, const QString& folder, QString& error);

 private:
  ClinicStore();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What a preparation left behind, to check that two ways did the same work.
struct Outcome {
  qint64 work_rows = 0;
  qint64 diagnoses = 0;
  QByteArray work_hash;       // the work list's rows, by trtdiag_id, keys aside
  QByteArray diagnoses_hash;  // the diagnosis list by code, keys aside
  bool operator==(const Outcome&) const = default;
};
Outcome outcome_of(Database& db);

}  // namespace orx::bench
