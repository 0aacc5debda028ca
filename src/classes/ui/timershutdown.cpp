#include "classes/ui/timershutdown.h"

#include "core/value.h"
#include "db/database.h"

namespace orx {

timershutdown::timershutdown(Database& db, std::function<void()> shutdown, QObject* host)
    : QTimer(host), db_(db), shutdown_(std::move(shutdown)) {
  setInterval(kIntervalMs);
  connect(this, &QTimer::timeout, this, &timershutdown::tick);
  start();
}

void timershutdown::tick() {
  // A fresh read: the switch is set at another workstation.
  if (to_bool(db_.scalar("SELECT auto_shutdown FROM sysinfo LIMIT 1")) && shutdown_) shutdown_();
}

}  // namespace orx
