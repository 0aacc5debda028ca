#include "classes/ui/timershutdown.h"

#include "classes/session/session.h"
#include "core/value.h"

namespace orx {

timershutdown::timershutdown(Session& session, std::function<void()> shutdown, QObject* host)
    : QTimer(host), session_(session), shutdown_(std::move(shutdown)) {
  setInterval(kIntervalMs);
  connect(this, &QTimer::timeout, this, &timershutdown::tick);
  start();
}

void timershutdown::tick() {
  // A fresh read: the switch is set at another workstation.
  if (to_bool(session_.db.scalar("SELECT auto_shutdown FROM sysinfo LIMIT 1")) && shutdown_)
    shutdown_();
}

}  // namespace orx
