#pragma once
// One choice of the picker applied to the other diagnoses with the same old code that are still
// to convert: each written as the picker would write it (ConversionWriter: its compare and set,
// the activity log, the dated plan change), each patient in a transaction of its own. A patient
// open at another workstation is left out, and so is one whose rows another workstation changed.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "classes/conversion/conversion_writer.h"

namespace orx {

class Database;
class PatientClaims;

struct OtherDiagnosis {
  WorkRow row;  // as read
  qint64 patient_id = 0;
  QString patient;       // first name and last name
  QDate start;           // the old diagnosis's effective date; null when unknown
  int order_offset = 0;  // the patient's work-list rows, as the patient's picker would count them
};

// The open work-list rows whose old code, trimmed and upper-cased, is org_diag's, but the rows of
// except_patient (the picker's own); by patient name. False with the reason on error.
bool others_to_convert(Database& db, const QString& org_diag, qint64 except_patient,
                       QVector<OtherDiagnosis>* out, QString* error);

struct ApplySummary {
  int applied = 0;        // diagnoses written
  int patients = 0;       // patients written
  QStringList held;       // patients open at another workstation: name and who has them
  QStringList changed;    // patients with a row changed at another workstation meanwhile
  QStringList failed;     // patients that could not be written: name and why
  bool stopped = false;   // the user stopped it; what was written stays
  QList<qint64> written;  // the patients written, for the lists to follow
};

// Diagnoses done of all, after each patient; false stops before the next patient.
using ApplyProgress = std::function<bool(int done, int total)>;

// rows: the diagnoses to convert, those of one patient next to each other.
ApplySummary apply_to_others(ConversionWriter& writer, PatientClaims& claims,
                             const QVector<OtherDiagnosis>& rows, qint64 diag_id,
                             const QString& code, qint64 user_id,
                             const ApplyProgress& progress = {},
                             const QDateTime& now = QDateTime::currentDateTime());

}  // namespace orx
