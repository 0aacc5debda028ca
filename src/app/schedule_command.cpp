/*
 * Prints one provider's day as a grid, built in two passes over a work table named cTimes.
 * load_pro_times fills the table for the date, then load_pro_blocks works on the same table, so
 * the order of the two calls matters. The finished rows are read through grid, the handle kept
 * from creating the table, and written as aligned columns or CSV.
 */
#include "app/schedule_command.h"

#include "app/commands.h"
#include "app/console.h"
#include "app/schedule_options.h"
#include "classes/schedule/day_grid.h"
#include "classes/schedule/schedule.h"
#include "classes/session/session.h"
#include "core/datasession.h"
#include "core/value.h"
#include "db/database.h"

namespace orx {

int run_schedule(const CommandLine& cl) {
  ScheduleOptions o = parse_schedule_options(cl.args, {"--provider", "--date", "--leave-out"});
  // Presence is tested here because number and date take a missing option quietly, as 0 and as a
  // null date.
  if (o.error.isEmpty() && !o.values.contains("--provider")) o.error = "--provider is needed";
  if (o.error.isEmpty() && !o.values.contains("--date")) o.error = "--date is needed";
  const qint64 pro_id = o.number("--provider", 0);
  const QDate date = o.date("--date");
  const qint64 leave_out = o.number("--leave-out", 0);
  if (!o.error.isEmpty()) return fail(o.error);

  // Opened as the utility opens it, so that a database another tool made gets the tables it
  // lacks; without questions nothing is written to the appointments.
  Database db;
  QString error;
  if (!open_practice_database(db, cl, &error, warn)) return fail(error);
  Session session(db);
  session.ocProviders.load_providers(session.oProviders, session.aProviders, session.aDoctors);
  if (session.oProviders.lError) return fail(session.oProviders.cErrorMsg);
  session.oSchedule = std::make_unique<schedule>(session.schedule_sources());

  DataSession work;
  const auto grid = work.create("cTimes", day_grid_columns());
  const QString reason = session.oSchedule->load_pro_times(date, pro_id, "cTimes", work);
  if (!reason.isEmpty()) return fail(reason);
  // A leave_out of 0 goes on as an invalid QVariant, so --leave-out 0 and no option at all come to
  // the same.
  session.oSchedule->load_pro_blocks(date, pro_id, "cTimes", work,
                                     leave_out != 0 ? QVariant(leave_out) : QVariant());

  const QString separator = o.csv ? "," : "  ";
  // The widths fit the content: 16 for a start such as 2025-03-10 08:30, 11 for the headings
  // band_colour and blocks_used. The CSV cells need no quoting, being a date or whole numbers.
  auto line = [&](const QString& when, const QString& colour, const QString& used) {
    return o.csv ? QStringList{when, colour, used}.join(separator)
                 : when.leftJustified(16) + separator + colour.rightJustified(11) + separator +
                       used.rightJustified(11);
  };
  out(line("ap_date", "band_colour", "blocks_used"));
  for (int r : grid->visible_rows()) {
    const QDateTime when = to_datetime(grid->value(r, "ap_date"));
    out(line(when.isValid() ? when.toString("yyyy-MM-dd HH:mm") : QString(),
             QString::number(to_int(grid->value(r, "band_colour"))),
             QString::number(to_int(grid->value(r, "blocks_used")))));
  }
  return 0;
}

}  // namespace orx
