#pragma once
// The conversion preparation: on a start that finds the work list empty, list every plan
// diagnosis in effect today for an active patient and add to the diagnosis list each ICD-10 code
// that the GEM offers for the codes in use. All of it lands in one transaction, so an
// interruption leaves the database as it was and the next start prepares again.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace orx {

class Database;
class DataSession;

struct PreparationResult {
  bool ok = true;
  QString error;
  // The reference tables found empty (icdgem, icd10_import): the preparation did not run, as a
  // work list built without them would be stored with no ICD-10 codes. error says how to fill
  // them.
  QStringList empty_tables;
  int count = 0;        // diagnoses to convert (the work list's rows)
  int codes_added = 0;  // ICD-10 codes added to the diagnosis list
  bool reused = false;  // the work list of an earlier run was used unchanged
};

using PreparationProgress = std::function<void(const QString& stage, qint64 done, qint64 total)>;

PreparationResult prepare_conversion(Database& db, DataSession& session,
                                     const QDate& today = QDate::currentDate(),
                                     const PreparationProgress& progress = {});

}  // namespace orx
