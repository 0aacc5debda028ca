/*
 * Runs the program on screen: start-up, preparation, login and then the patient selection, each
 * only if the one before allows it. ScreenRun holds the start-up objects and the lock wait window
 * for the whole run, and the later steps borrow its session. Errors go to standard error and to a
 * message box.
 */
#include "app/utility.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <cstdio>

#include "app/startup.h"
#include "classes/conversion/preparation.h"
#include "classes/session/session.h"
#include "classes/ui/message_box.h"
#include "classes/ui/pictures.h"
#include "classes/ui/screen_suite_hooks.h"
#include "classes/util/translate.h"
#include "prog/frmsecurity.h"
#include "prog/icdselpat.h"

namespace orx {

namespace {

// Read when shown, so that the translation installed at start is the one used.
QString title() { return orx::i("ICD 10 Convert"); }

int fail(const QString& text) { return fail_on_screen(title(), text); }

void warn(const QString& text) {
  Message m;  // the runtime's own title
  m.text = text;
  m.kind = MessageKind::Warning;
  message_box(m);
}

// The preparation with a progress dialog that appears only when the work takes a while.
PreparationResult prepare_with_progress(Session& session) {
  QProgressDialog dialog;
  dialog.setWindowTitle(title());
  // Without a button the user has no way to break off midway.
  dialog.setCancelButton(nullptr);  // one transaction: it finishes or changes nothing
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setMinimumDuration(700);
  dialog.setMinimumWidth(420);
  dialog.setAutoClose(false);
  // Otherwise the dialog would reset and hide on reaching its maximum, though another stage may
  // follow.
  dialog.setAutoReset(false);
  dialog.setValue(0);
  const PreparationResult r =
      prepare_conversion(session.db, session.data, QDate::currentDate(),
                         [&dialog](const QString& stage, qint64 done, qint64 total) {
                           dialog.setLabelText(stage);
                           if (total <= 0) {
                             // An empty range makes Qt show a busy bar, for a stage whose total is
                             // unknown.
                             dialog.setRange(0, 0);
                             dialog.setValue(0);
                             return;
                           }
                           // Progress bars count in int; large totals are scaled to per mille.
                           dialog.setRange(0, 1000);
                           // 250000 of 1000000 gives 250. Capping done at total keeps the value
                           // within the range, and the product is formed in 64 bits before the
                           // cast.
                           dialog.setValue(int(1000 * std::min(done, total) / total));
                         });
  dialog.close();
  return r;
}

}  // namespace

LockWaitWindow::LockWaitWindow() = default;
// Defined where QProgressDialog is a complete type, which destroying the owned dialog needs.
LockWaitWindow::~LockWaitWindow() = default;

// Hiding keeps the dialog for the next wait, so it is built once at most. A notice that is neither
// started nor ended only lets the window repaint.
void LockWaitWindow::operator()(LockWait wait) {
  if (wait == LockWait::ended) {
    if (dialog_) dialog_->hide();
    return;
  }
  if (wait == LockWait::started) {
    if (!dialog_) {
      dialog_ = std::make_unique<QProgressDialog>();
      dialog_->setWindowTitle(title());
      dialog_->setLabelText(orx::i("waiting for another workstation"));
      dialog_->setCancelButton(nullptr);  // the wait ends by itself, at the latest with an error
      dialog_->setRange(0, 0);
      dialog_->setMinimumWidth(360);
      dialog_->setAutoClose(false);
      dialog_->setAutoReset(false);
    }
    dialog_->show();
  }
  // Inside the database's wait: nothing that could reach the database again may run.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::ExcludeSocketNotifiers |
                                  QEventLoop::X11ExcludeTimers);
}

int fail_on_screen(const QString& title, const QString& text) {
  std::fprintf(stderr, "orx-icd10: %s\n", text.toLocal8Bit().constData());
  Message m;
  m.title = title;
  m.text = text;
  m.kind = MessageKind::Error;
  message_box(m);
  return 1;
}

bool start_screen_run(ScreenRun& run, const CommandLine& cl, const QString& title) {
  QApplication::setWindowIcon(program_icon());  // every window of the run shows it
  // Set before start_up so that a wait while opening the database is shown too. std::ref makes the
  // database call run.waiting itself instead of a copy, so run must stay in place while the
  // database is in use.
  run.start.db.set_wait_notice(std::ref(run.waiting));
  QString error;
  if (!start_up(run.start, cl, warn, &error)) {
    fail_on_screen(title, error);
    return false;
  }
  // The hooks take the session's pointer, so they can only be made after start_up has created it.
  run.start.session->hooks = std::make_unique<ScreenSuiteHooks>(run.start.session.get());
  return true;
}

bool log_in_on_screen(Session& session, const SecretReader& pass_start) {
  frmSecurity login(session, pass_start);
  open_modal(login);
  return session.oUser.user_valid;
}

void wait_until_closed(QDialog& screen) {
  QEventLoop wait;
  // show returns at once; this local loop holds the caller until the dialog reports that it
  // finished, whether accepted or rejected.
  QObject::connect(&screen, &QDialog::finished, &wait, &QEventLoop::quit);
  screen.show();
  wait.exec();
}

void run_screen_sequence(Session& session, const SecretReader& pass_start) {
  // A login that fails or is given up ends the run quietly, and run_utility still returns 0.
  if (!log_in_on_screen(session, pass_start)) return;
  icdselpat selection(session);
  if (!selection.ensure_init()) return;
  wait_until_closed(selection);
}

int run_utility(const CommandLine& cl) {
  ScreenRun run;
  if (!start_screen_run(run, cl, title())) return 1;
  Session& session = *run.start.session;
  const PreparationResult r = prepare_with_progress(session);
  // Tested before ok, because empty tables have their own message, which is shown without the
  // general text about a failed preparation.
  if (!r.empty_tables.isEmpty()) return fail(r.error);
  if (!r.ok) return fail(orx::i("The preparation failed and changed nothing: %1").arg(r.error));
  // Nothing to convert is a normal end, so it comes before the login and returns 0.
  if (r.count == 0) {
    Message m;
    m.title = title();
    m.text = orx::i("No Diagnosis to convert");
    message_box(m);
    return 0;
  }
  run_screen_sequence(session, run.start.settings.secret(Secret::pass_start));
  return 0;
}

}  // namespace orx
