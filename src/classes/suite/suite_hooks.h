#pragma once
// Routines of the suite outside this program that the library calls. Each has the least real
// implementation here; screens and tests replace the session's hooks with their own.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace orx {

struct AppointInfo;
class Database;
class Session;
class WorkTable;

// A question the library asks; `key` tells callers without a display which one it is.
struct Question {
  QString key;    // "extend", "reschedule", "report"
  QString title;  // empty for the runtime's default
  QString text;
};

// What the report runner exec_report is given: the report's name, its flag and the selected
// work table, with the clinic and the date range for its heading.
struct ReportRun {
  QString name;
  bool flag = true;
  const WorkTable* selected = nullptr;
  QString clinic;
  QDate from;
  QDate to;               // null: no end
  QString database_file;  // the practice database, which a report never replaces
};

class SuiteHooks {
 public:
  virtual ~SuiteHooks() = default;

  // The suite's error trap: writes one line to standard error.
  virtual void errortrap(const QString& where, const QString& message);
  // The suite's subscriber screen (prog/subscribers), opened without arguments. This program
  // has none: the find screen offers it only when the suite opens it in subscriber mode.
  virtual void subscribers() {}

  // A yes/no question with the question mark. Without a display nobody can say yes.
  virtual bool ask(const Question&) { return false; }
  // Tells the user something: one line on standard error.
  virtual void tell(const QString& title, const QString& text);
  // The suite's date formatter fmtdate: with `long_form` the weekday and the month's name.
  virtual QString fmtdate(const QDateTime& value, bool long_form = false) const;
  // The time of day in the session's format.
  virtual QString fmttime(const QDateTime& value) const;
  // The suite's special appointment screen, given oAppointInfo. Without a screen the
  // appointment is skipped.
  virtual void appoint_special(AppointInfo& info);
  // The report runner: writes the report as a PDF (to report_path when set, else a new file in
  // the documents folder) and tells the user where. Empty when nothing was written.
  virtual QString exec_report(const ReportRun& run);

  // The suite's day formatter: "Mon 12/21/26" when short is true, "Monday 12/21/2026" when not;
  // the empty text for an empty date.
  virtual QString fmtday(const QDateTime& day, bool short_form);
  // The ledger's row colour (packed) for an appointment's start and status: booked visits by
  // past, today and future, every other status a colour of its own.
  virtual qint64 al_colour(const QDateTime& ap_date, int ap_stat_id, const QDate& today);
  // Works out the patient's next booked visit from now on and stores it in patients.next_visit.
  // False on a database error.
  virtual bool SetNextAppt(Database& db, qint64 patient_id, const QDateTime& now);

  QString report_path;
};

}  // namespace orx
