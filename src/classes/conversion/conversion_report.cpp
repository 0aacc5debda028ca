#include "classes/conversion/conversion_report.h"

#include <QHash>

#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

namespace {

ConversionReportResult failed(const QString& error) {
  ConversionReportResult r;
  r.error = error;
  return r;
}

// The latest change row of one table's field for each ended work row's key (rows of the log
// that also meet the condition), with its user; rows of one save share a time stamp, hence the
// grouping down to one row.
QString latest_ended_change(const char* alias, const char* key_column, const char* condition) {
  return QString(
             "LEFT JOIN (SELECT l.rec_id, l.time_stamp, MAX(l.user_id) AS user_id FROM userlog l "
             "  JOIN (SELECT rec_id, MAX(time_stamp) AS last_at FROM userlog "
             "        WHERE form_name = ? AND user_action = 'Chg' AND mod_field = ? AND %3 "
             "          AND rec_id IN (SELECT %2 FROM remainingpatdiag WHERE rtrim(new_diag) = "
             "'ENDED') "
             "        GROUP BY rec_id) m ON m.rec_id = l.rec_id AND m.last_at = l.time_stamp "
             "  WHERE l.form_name = ? AND l.user_action = 'Chg' AND l.mod_field = ? "
             "  GROUP BY l.rec_id, l.time_stamp) %1 ON %1.rec_id = r.%2 ")
      .arg(alias, key_column, condition);
}

// Who converted a row and when is found from the plan diagnosis it added. For an ended row it is
// the logged change of the work row to ENDED; for a row ended before those changes were logged,
// the last logged change of its old plan diagnosis's end date.
QString report_sql() {
  return "SELECT r.rempat_id, r.patient_id, r.lastname, r.firstname, r.org_diag, r.diag_desc, "
         "r.converted, r.new_diag, nd.diag_desc AS new_desc, eu.user_name AS entered_name, "
         "td.entered_date AS entered_at, coalesce(wu.user_name, lu.user_name) AS changed_name, "
         "coalesce(wc.time_stamp, lc.time_stamp) AS changed_at "
         "FROM remainingpatdiag r "
         "LEFT JOIN diagnostics nd ON nd.diag_id = r.new_id "
         "LEFT JOIN treatment_diag td ON td.trtdiag_id = r.newtrtdiag "
         "LEFT JOIN users eu ON eu.user_id = td.entered_by " +
         latest_ended_change("wc", "rempat_id", "rtrim(new_val) = 'ENDED'") +
         "LEFT JOIN users wu ON wu.user_id = wc.user_id " +
         latest_ended_change("lc", "trtdiag_id", "1 = 1") +
         "LEFT JOIN users lu ON lu.user_id = lc.user_id "
         "ORDER BY r.lastname, r.firstname, r.patient_id, r.rempat_id";
}

const QString kEnded = "ENDED";

}  // namespace

ConversionReportResult ConversionReport::read() const {
  if (!db_.has_table("remainingpatdiag"))
    return failed(orx::i("There is no conversion work list in %1; the conversion has not been "
                         "prepared yet.")
                      .arg(db_.is_server() ? db_.file_path() : db_.folder()));
  const QString work = "remainingpatdiag", code = "new_diag";
  const QString plan = "treatment_diag", ended = "ended_date";
  auto t = db_.select(report_sql(), {work, code, work, code, plan, ended, plan, ended}, "cReport");
  if (!t) return failed(orx::i("Cannot read the conversion work list: %1").arg(db_.last_error()));
  if (t->physical_count() == 0)
    return failed(orx::i("The conversion work list in %1 is empty; the conversion has not been "
                         "prepared yet, or found nothing to convert.")
                      .arg(db_.is_server() ? db_.file_path() : db_.folder()));

  ConversionReportResult out;
  out.ok = true;
  QHash<qint64, bool> complete;  // patient -> every row so far done or ended
  for (int i = 0; i < t->physical_count(); ++i) {
    auto v = [&](const char* field) { return t->value(i, field); };
    ReportRow row;
    row.rempat_id = to_int(v("rempat_id"));
    row.patient_id = to_int(v("patient_id"));
    row.lastname = rtrim(to_text(v("lastname")));
    row.firstname = rtrim(to_text(v("firstname")));
    row.old_code = alltrim(to_text(v("org_diag")));
    row.old_desc = rtrim(to_text(v("diag_desc")));
    const QString new_diag = alltrim(to_text(v("new_diag")));
    if (!to_bool(v("converted"))) {
      row.state = ReportState::Open;
      ++out.totals.open;
    } else if (equals_trimmed(new_diag, kEnded)) {
      row.state = ReportState::Ended;
      row.new_code = kEnded;
      row.user_name = rtrim(to_text(v("changed_name")));
      row.when = to_datetime(v("changed_at"));
      ++out.totals.ended;
    } else {
      row.state = ReportState::Converted;
      row.new_code = new_diag;
      row.new_desc = rtrim(to_text(v("new_desc")));
      row.user_name = rtrim(to_text(v("entered_name")));
      row.when = to_datetime(v("entered_at"));
      ++out.totals.done;
    }
    auto it = complete.find(row.patient_id);
    const bool finished = row.state != ReportState::Open;
    if (it == complete.end())
      complete.insert(row.patient_id, finished);
    else
      *it = *it && finished;
    out.rows.push_back(std::move(row));
  }
  out.totals.patients = int(complete.size());
  for (bool c : complete) out.totals.patients_complete += c ? 1 : 0;
  return out;
}

}  // namespace orx
