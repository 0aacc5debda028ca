/*
 * Runs the code audit on a database opened read-only and reports its rows either as a CSV file or
 * as lines on the terminal. The code set's line comes first, then the rows or the file's name,
 * then the totals by code. The exit status follows from the rows alone once the audit has worked.
 */
#include "app/audit_command.h"

#include "app/commands.h"
#include "app/console.h"
#include "app/report_command.h"
#include "classes/reference/code_set_record.h"
#include "core/dates.h"
#include "db/database.h"

namespace orx {

namespace {

QString name_of(const CodeAuditRow& r) {
  return r.firstname.isEmpty() ? r.lastname : r.lastname + ", " + r.firstname;
}

// Control characters (line ends, tabs, escapes) become blanks on the terminal.
QString printable(QString s) {
  for (QChar& c : s)
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator)
      c = ' ';
  return s;
}

}  // namespace

// Quotes field by field through csv_field and ends each line with CR LF. Successors share one
// column, parted by blanks. Control characters stay as they are here; only the terminal lines go
// through printable.
QByteArray audit_csv(const CodeAuditResult& audit) {
  auto line = [](const QStringList& fields) {
    QStringList quoted;
    for (const QString& f : fields) quoted << csv_field(f);
    return quoted.join(',') + "\r\n";
  };
  QString text = line({"Patient ID", "Last name", "First name", "Plan", "ICD 10", "Description",
                       "Started", "Why", "Successors"});
  for (const CodeAuditRow& r : audit.rows)
    text +=
        line({QString::number(r.patient_id), r.lastname, r.firstname, QString::number(r.trtplan_id),
              r.code, r.desc, format_date(r.effective), r.why, r.successors.join(" ")});
  return text.toUtf8();
}

int run_audit_codes(const CommandLine& cl) {
  Database db;
  QString error;
  if (!open_practice_database(db, cl, &error, warn, Access::read_only)) return fail(error);
  const CodeAuditResult audit = audit_codes(db);
  if (!audit.ok) return fail("The codes could not be checked: " + audit.error);
  out(reference::icd10_code_set_line(db));
  if (!cl.csv_file.isEmpty()) {
    // The database file's own path goes along with the target; a server has no such file, so the
    // path is empty then.
    if (!write_csv_file(audit_csv(audit), cl.csv_file, db.is_server() ? QString() : db.file_path(),
                        &error))
      return fail(error);
    out(QString("%1 diagnoses written to %2").arg(audit.rows.size()).arg(cl.csv_file));
  } else {
    for (const CodeAuditRow& r : audit.rows)
      out(printable(QString("%1  %2  plan %3  %4  started %5  %6; successors: %7")
                        .arg(r.patient_id)
                        .arg(name_of(r))
                        .arg(r.trtplan_id)
                        .arg(r.code, r.effective.isValid() ? format_date(r.effective) : "-", r.why,
                             r.successors.isEmpty() ? "none" : r.successors.join(", "))));
  }
  // The verdict goes to the terminal even when the rows went to a file, and 1 here means findings,
  // not a failed run.
  if (audit.rows.isEmpty()) {
    out("Every ICD-10 code in use is current.");
    return 0;
  }
  out(QString("%1 diagnoses with codes that are not current:").arg(audit.rows.size()));
  for (const auto& [code, n] : audit.totals) out(QString("  %1: %2").arg(code).arg(n));
  return 1;
}

}  // namespace orx
