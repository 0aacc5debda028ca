/*
 * Turns a parsed command line into one command's work and returns its exit status. run_prepare,
 * run_import and the demo branch do their terminal side here; the remaining commands are handed to
 * functions of their own. An import opens its database through open_practice_database, which asks
 * locate_data for the place and then opens the server, a folder for reading or a folder for
 * writing, while prepare goes through start_up. Long work reports to a TerminalProgress, which is
 * finished before the result or error of that work is printed.
 */
#include "app/commands.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "app/appointments_command.h"
#include "app/audit_command.h"
#include "app/console.h"
#include "app/data_location.h"
#include "app/demo_clinic.h"
#include "app/import_legacy_command.h"
#include "app/matches_command.h"
#include "app/migrate_command.h"
#include "app/report_command.h"
#include "app/revalidate_command.h"
#include "app/schedule_command.h"
#include "app/startup.h"
#include "app/terminal_progress.h"
#include "app/utility.h"
#include "classes/conversion/preparation.h"
#include "classes/reference/conversion_table_import.h"
#include "classes/reference/gem_import.h"
#include "classes/reference/icd10_import_file.h"
#include "classes/reference/reference_import.h"
#include "classes/session/session.h"
#include "classes/spt/orx_ini.h"
#include "classes/util/translate.h"
#include "core/datasession.h"
#include "db/database.h"

namespace orx {

namespace {

// Said once a run: the command goes on by itself when the other workstation is done.
Database::WaitNotice terminal_wait_notice() {
  // The flag lives inside the returned callable, so each call of this function gives a notice with
  // its own memory of having spoken.
  return [told = false](LockWait w) mutable {
    if (w != LockWait::started || told) return;
    told = true;
    warn("waiting for another workstation");
    std::fflush(stderr);
  };
}

}  // namespace

int run_prepare(const CommandLine& cl, StartUp& start) {
  // Set before start_up, so the notice is already in place if a lock has to be waited for during
  // the start.
  start.db.set_wait_notice(terminal_wait_notice());
  QString error;
  if (!start_up(start, cl, warn, &error)) return fail(error);
  // The preparation's result carries its error, printed below; through the trap it came twice.
  start.session->stop_routing_errors();
  TerminalProgress progress;
  const PreparationResult r = prepare_conversion(
      start.db, start.session->data, QDate::currentDate(),
      [&](const QString& stage, qint64 done, qint64 total) { progress.show(stage, done, total); });
  progress.finish();
  // Tested before ok: this error is shown as it is, without the words about a failed preparation.
  if (!r.empty_tables.isEmpty()) return fail(r.error);
  if (!r.ok) return fail("The preparation failed and changed nothing: " + r.error);
  // Nothing to convert is a normal outcome and ends with status 0.
  if (r.count == 0) {
    out("No Diagnosis to convert");
    return 0;
  }
  // A reused work list is reported by its size alone; codes_added is told for a new list only.
  if (r.reused)
    out(QString("%1 diagnoses in the work list of an earlier run").arg(r.count));
  else
    out(QString("%1 diagnoses to convert, %2 ICD-10 codes added").arg(r.count).arg(r.codes_added));
  return 0;
}

namespace {

// Serves three commands: a name that is neither import-gem nor import-conversion is taken as the
// ICD-10 import, so run_command must send no others here. cl.args must hold the file name, as
// first() does not check for an empty list.
int run_import(const CommandLine& cl) {
  Database db;
  db.set_wait_notice(terminal_wait_notice());
  QString error;
  if (!open_practice_database(db, cl, &error, warn)) return fail(error);
  const bool gem = cl.command == "import-gem";
  const bool conversion = cl.command == "import-conversion";
  const QString file = cl.args.first();
  TerminalProgress progress;
  ImportOptions opt;
  opt.dotted = cl.dotted;
  opt.progress = [&](qint64 done, qint64 total) { progress.show("Loading " + file, done, total); };
  const ImportResult r = gem          ? import_gem(db, file, opt)
                         : conversion ? import_conversion(db, file, opt)
                                      : import_icd10(db, file, opt);
  progress.finish();
  // The message names the table left unchanged: the one in the result, or else the command's usual
  // one, so import-gem with an empty r.table says icdgem. The three texts go into one arg call, so
  // a "%2" within a file name is not filled in.
  if (!r.ok)
    return fail(QString("%1: %2 (%3 left as it was)")
                    .arg(reference::printable(file), r.error,
                         !r.table.isEmpty() ? r.table
                         : gem              ? QString("icdgem")
                         : conversion       ? QString("icd10_conversion")
                                            : QString("icd10_import")));
  // The backward table has to be tested before gem, which is true for both directions; the other
  // way round, a backward load would be reported as icdgem.
  if (conversion)
    out(QString("%1 codes loaded into icd10_conversion, %2 without a previous code")
            .arg(r.loaded)
            .arg(r.skipped));
  else if (r.table == gem_table(GemDirection::Backward))
    out(QString("%1 backward GEM pairs loaded into %2, %3 no-map entries skipped")
            .arg(r.loaded)
            .arg(r.table)
            .arg(r.skipped));
  else if (gem)
    out(QString("%1 GEM pairs loaded into icdgem, %2 no-map entries skipped")
            .arg(r.loaded)
            .arg(r.skipped));
  else
    out(QString("%1 ICD-10 codes loaded into icd10_import").arg(r.loaded));
  return 0;
}

}  // namespace

// error and warn_line are used unchecked and must be given; settings_out may be null.
bool open_practice_database(Database& db, const CommandLine& cl, QString* error,
                            const std::function<void(const QString&)>& warn_line, Access access,
                            InstallationSettings* settings_out) {
  const DataLocation where = locate_data(cl);
  InstallationSettings settings = InstallationSettings::load(where.settings_file);
  // Warnings go out before the opening is tried, so the user sees them even when it then fails.
  // The settings are handed back on failure too.
  for (const QString& w : settings.warnings) warn_line(w);
  for (const QString& w : where.warnings) warn_line(w);
  if (settings_out) *settings_out = settings;
  // In server mode where.error needs no look: locate_data returns before it checks any folder.
  if (where.server()) {
    ServerLogin login = server_login(where.ini, settings);
    login.read_only = access == Access::read_only;
    if (!db.open_server(login)) {
      *error = db.last_error();
      return false;
    }
    return true;
  }
  if (!where.error.isEmpty()) {
    *error = where.error;
    return false;
  }
  const QString& folder = where.folder;
  // Read-only access branches off before mkpath, so a missing default folder is not created by it.
  if (access == Access::read_only) {
    if (!db.open_read_only(folder)) {
      *error = db.last_error();
      return false;
    }
    return true;
  }
  // Only the default folder is made here. A missing folder named by --data or orx.ini has already
  // ended the call through where.error.
  if (where.default_folder && !QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
    *error = QString("Cannot create the data folder %1.").arg(folder);
    return false;
  }
  if (!db.open(folder)) {
    *error = db.last_error();
    return false;
  }
  // Only a warning: the database is open and the call still succeeds.
  if (!db.network_file_system().isEmpty())
    warn_line(orx::i("The data folder %1 is on a network file system (%2). The database uses "
                     "SQLite's rollback journal there, which is slower; a clinic whose "
                     "workstations share the data should use server mode (orx-icd10 "
                     "migrate-to-server).")
                  .arg(QDir::toNativeSeparators(folder), db.network_file_system()));
  return true;
}

// The host comes from orx.ini, the account and the connection options from the installation
// settings. read_only is left for the caller to set, as open_practice_database does.
ServerLogin server_login(const OrxIni& ini, const InstallationSettings& settings) {
  ServerLogin login;
  login.host = ini.server;
  login.port = settings.sql_port;
  login.database = settings.sql_database;
  login.user = settings.sql_user;
  login.password = settings.secret(Secret::sql_password);
  login.sslmode = settings.sql_sslmode;
  login.sslrootcert = settings.sql_sslrootcert;
  // The setting is in seconds, the login in milliseconds: 30 becomes 30000.
  login.answer_timeout_ms = settings.sql_answer_timeout * 1000;
  return login;
}

// An empty command means the utility itself; a name matching none of the branches ends as an
// error.
int run_command(const CommandLine& cl) {
  if (cl.command.isEmpty()) return run_utility(cl);
  if (cl.command == "prepare") {
    // run_prepare leaves start to its caller; here it is not looked at again and goes when the
    // branch returns.
    StartUp start;
    return run_prepare(cl, start);
  }
  if (cl.command == "import-gem" || cl.command == "import-icd10" ||
      cl.command == "import-conversion")
    return run_import(cl);
  if (cl.command == "audit-codes") return run_audit_codes(cl);
  if (cl.command == "report") return run_report(cl);
  if (cl.command == "matches") return run_matches(cl);
  if (cl.command == "schedule") return run_schedule(cl);
  if (cl.command == "revalidate") return run_revalidate(cl);
  if (cl.command == "appointments") return run_appointments(cl);
  if (cl.command == "migrate-to-server") return run_migrate_to_server(cl);
  if (cl.command == "import-legacy") return run_import_legacy(cl);
  if (cl.command == "demo") {
    QString error;
    TerminalProgress progress;
    // The demo's stages have no counts, hence the two zeros given to show.
    const bool made = make_demo_clinic(cl.args.first(), &error,
                                       [&](const QString& stage) { progress.show(stage, 0, 0); });
    progress.finish();
    if (!made) return fail(error);
    out(QString("Demo clinic made in %1").arg(cl.args.first()));
    return 0;
  }
  return fail("unknown command " + cl.command);
}

}  // namespace orx
