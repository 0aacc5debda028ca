/*
 * Runs the schedule's test_future without a user at hand and prints the rows it hands back, as
 * text lines or as CSV. The options are checked in full before the database is opened; the session
 * then gets its hooks, its providers and its schedule, in that order, and only then does the check
 * run. RevalidateHooks stands in for the user and remembers whether a report came out, which
 * run_revalidate looks at before it settles the exit status.
 */
#include "app/revalidate_command.h"

#include "app/commands.h"
#include "app/console.h"
#include "app/report_command.h"
#include "app/schedule_options.h"
#include "classes/schedule/schedule.h"
#include "classes/session/session.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

namespace {

// No one to ask on a terminal: nothing is rescheduled, and the report is written only when
// the command line asked for it.
class RevalidateHooks : public SuiteHooks {
 public:
  explicit RevalidateHooks(bool report) : report_(report) {}
  bool ask(const Question& q) override { return q.key == "report" && report_; }
  void tell(const QString&, const QString& text) override { warn(text); }
  bool written = false;
  // An empty path from the base class counts as no report written; run_revalidate reads the flag
  // once the check is over.
  QString exec_report(const ReportRun& run) override {
    const QString path = SuiteHooks::exec_report(run);
    written = !path.isEmpty();
    return path;
  }

 private:
  bool report_;
};

}  // namespace

int run_revalidate(const CommandLine& cl) {
  ScheduleOptions o = parse_schedule_options(cl.args, {"--provider", "--from", "--to", "--report"});
  const qint64 pro_id = o.number("--provider", 0);
  const QDate from = o.date("--from");
  const QDate to = o.date("--to");
  if (o.error.isEmpty() && pro_id < 0) o.error = "--provider needs a provider number, or 0 for all";
  // Only two valid dates are compared, so either end may be left open. From 2025-03-10 to
  // 2025-03-10 passes; to 2025-03-09 is refused.
  if (o.error.isEmpty() && from.isValid() && to.isValid() && to < from)
    o.error = "--to is before --from";
  // An empty value would otherwise pass further down for a run without a report.
  if (o.error.isEmpty() && o.values.contains("--report") &&
      o.values.value("--report").trimmed().isEmpty())
    o.error = "--report needs a file name";
  if (!o.error.isEmpty()) return fail(o.error);

  // Opened as the utility opens it, so that a database another tool made gets the tables it
  // lacks; without questions nothing is written to the appointments.
  Database db;
  QString error;
  if (!open_practice_database(db, cl, &error, warn)) return fail(error);
  Session session(db);
  const QString report = o.values.value("--report");
  auto hooks = std::make_unique<RevalidateHooks>(!report.isEmpty());
  // The session takes over the hooks below. The reference stays good, since moving a unique_ptr
  // leaves the object where it is.
  RevalidateHooks& said = *hooks;
  hooks->report_path = report;
  session.hooks = std::move(hooks);
  session.ocProviders.load_providers(session.oProviders, session.aProviders, session.aDoctors);
  if (session.oProviders.lError) return fail(session.oProviders.cErrorMsg);
  if (pro_id > 0 && !session.ocProviders.find(pro_id))
    return fail(QString("There is no provider %1").arg(pro_id));
  session.oSchedule = std::make_unique<schedule>(session.schedule_sources());

  // A null found means the appointments could not be read, so it is tested before valid is given
  // any meaning.
  std::shared_ptr<WorkTable> found;
  const bool valid = session.oSchedule->test_future(pro_id, from, to, &found);
  if (!found)
    return fail(db.last_error().isEmpty() ? "The appointments cannot be read" : db.last_error());
  auto text = [&](int r, const char* field) { return to_text(found->value(r, field)).trimmed(); };
  if (o.csv) out("provider,start,patient,type,message");
  for (int r : found->visible_rows()) {
    const QStringList cells = {text(r, "pro_name"),
                               to_datetime(found->value(r, "ap_date")).toString("yyyy-MM-dd HH:mm"),
                               text(r, "patient_name"), text(r, "appt_desc"), text(r, "errmsg")};
    if (o.csv) {
      QStringList quoted;
      for (const QString& c : cells) quoted << csv_field(c);
      out(quoted.join(','));
    } else {
      out(cells.join("  |  "));
    }
  }
  // The closing sentence is left out of CSV output, which then holds nothing but the header and
  // the rows.
  if (!o.csv)
    out(valid ? QString("All appointments are valid.")
              : QString("%1 appointment(s) no longer fall within valid times.")
                    .arg(found->row_count()));
  // With nothing invalid, a missing report is no failure.
  if (!report.isEmpty() && !valid && !said.written) return fail("The report was not written");
  return valid ? 0 : 1;
}

}  // namespace orx
