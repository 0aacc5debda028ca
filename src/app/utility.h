#pragma once
// The utility itself: start-up, the conversion preparation with its progress shown, then the
// login screen and, for a valid user, the patient selection screen until it closes.
#include <QString>
#include <memory>

#include "app/cli.h"
#include "classes/util/secret_memory.h"
#include "db/database.h"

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

// The whole run on the data folder of the command line; the process's exit status.
int run_utility(const CommandLine& cl);

// After a preparation that found something: the login screen, then, when it left a valid user,
// the patient selection screen (as the session's oicdselpat), each waited for until it closes.
// pass_start reads the installation's password starting value for the login's checks.
void run_screen_sequence(Session& session, const SecretReader& pass_start);

}  // namespace orx
