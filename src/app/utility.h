#pragma once
// The utility itself: start-up, the conversion preparation with its progress shown, then the
// login screen and, for a valid user, the patient selection screen until it closes.
#include <QString>
#include <memory>

#include "app/cli.h"
#include "app/startup.h"
#include "classes/util/secret_memory.h"
#include "db/database.h"

class QDialog;
class QProgressDialog;

namespace orx {

class Session;

// The utility's notice while the database waits for another workstation's lock: a small
// window that shows after about a second and goes when the wait is over. Only paint events
// reach the screens meanwhile; their clicks and timers wait with the database.
class LockWaitWindow {
 public:
  LockWaitWindow();
  ~LockWaitWindow();
  void operator()(LockWait wait);
  QProgressDialog* window() const { return dialog_.get(); }  // null until the first wait

 private:
  std::unique_ptr<QProgressDialog> dialog_;
};

// A run with screens: the lock-wait notice outlives the database, which tells it.
struct ScreenRun {
  LockWaitWindow waiting;
  StartUp start;
};
// Start-up with the program icon, start-up's warnings in boxes and the screens' suite hooks.
// False when it failed, with the user told under title and the reason on standard error.
bool start_screen_run(ScreenRun& run, const CommandLine& cl, const QString& title);
// The reason on standard error and in a box under title; the exit status 1.
int fail_on_screen(const QString& title, const QString& text);
// The login screen, waited for; true when it left a valid user.
bool log_in_on_screen(Session& session, const SecretReader& pass_start);
// Shows a screen and waits in the event loop until it closes.
void wait_until_closed(QDialog& screen);

// The whole run on the data folder of the command line; the process's exit status.
int run_utility(const CommandLine& cl);

// After a preparation that found something: the login screen, then, when it left a valid user,
// the patient selection screen (as the session's oicdselpat), each waited for until it closes.
// pass_start reads the installation's password starting value for the login's checks.
void run_screen_sequence(Session& session, const SecretReader& pass_start);

}  // namespace orx
