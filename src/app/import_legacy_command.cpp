/*
 * Checks the folder, opens the practice database, hands both to import_legacy and turns its result
 * into printed lines: one per table, then the notes, then a total. A failure at one of these steps
 * ends the run through fail() before the summary.
 */
#include "app/import_legacy_command.h"

#include <QDir>
#include <cstdio>

#include "app/commands.h"
#include "app/console.h"
#include "app/terminal_progress.h"
#include "db/database.h"
#include "db/legacy_import.h"

namespace orx {

int run_import_legacy(const CommandLine& cl) {
  const QString folder = cl.args.first();
  // Checked before the database is opened, so that a mistyped folder never gets that far.
  if (!QDir(folder).exists())
    return fail(QString("There is no folder %1.").arg(QDir::toNativeSeparators(folder)));
  Database db;
  QString error;
  if (!open_practice_database(db, cl, &error, warn)) return fail(error);
  TerminalProgress progress;
  QString shown_table;
  const LegacyImportResult r =
      import_legacy(db, folder, [&](const QString& table, qint64 done, qint64 total) {
        // A line per table on any output; on a terminal the count also updates in place.
        if (table != shown_table) {
          progress.finish();
          out(QString("Reading %1").arg(table));
          // Output to a pipe or file is usually held in a buffer; flushed, the table's name is
          // visible while its rows are still being read.
          std::fflush(stdout);
          shown_table = table;
        }
        progress.show("Reading " + table, done, total);
      });
  progress.finish();
  if (!r.ok) return fail(r.error);
  for (const LegacyTable& t : r.tables) {
    QString line = QString("%1: %2 rows").arg(t.name).arg(t.rows);
    if (t.deleted > 0) line += QString(", %1 deleted rows left out").arg(t.deleted);
    if (t.new_table) line += ", a table of its own";
    if (!t.extra_fields.isEmpty()) line += ", further fields kept: " + t.extra_fields.join(", ");
    out(line);
  }
  for (const QString& note : r.notes) out(note);
  out(QString("%1 rows of %2 tables imported from %3 into %4")
          .arg(r.rows())
          .arg(r.tables.size())
          .arg(QDir::toNativeSeparators(folder), db.file_path()));
  return 0;
}

}  // namespace orx
