#pragma once
// What the conversion has done so far: every work-list row with its old and new diagnosis, who
// did it and when, and the totals. It only reads; printing is the caller's.
#include <QDateTime>
#include <QList>
#include <QString>

namespace orx {

class Database;

enum class ReportState { Open, Converted, Ended };

struct ReportRow {
  qint64 rempat_id = 0;
  qint64 patient_id = 0;
  QString lastname;
  QString firstname;
  QString old_code;
  QString old_desc;
  ReportState state = ReportState::Open;
  QString new_code;  // the chosen ICD-10 code; "ENDED" for an ended row; empty while open
  QString new_desc;  // the chosen code's description; empty otherwise
  // A converted row: who added its new plan diagnosis and when. An ended row: the last logged
  // change of its old plan diagnosis. Empty when nothing tells.
  QString user_name;
  QDateTime when;
};

struct ReportTotals {
  int done = 0;   // converted to a code
  int ended = 0;  // ended without a successor
  int open = 0;
  int patients_complete = 0;  // every row of the patient converted or ended
  int patients = 0;
};

struct ConversionReportResult {
  bool ok = false;
  QString error;
  QList<ReportRow> rows;  // by patient name, then in work-list order
  ReportTotals totals;
};

// Reads the report in one select over the work list, the plan diagnoses, the users and the
// activity log. A database without a work list, or with an empty one, is an error.
class ConversionReport {
 public:
  explicit ConversionReport(Database& db) : db_(db) {}
  ConversionReportResult read() const;

 private:
  Database& db_;
};

}  // namespace orx
