#pragma once
// The automatic shutdown a main screen of the suite places on itself: every minute it asks
// sysinfo, by a fresh read, whether the installation is to shut down, and if so tells its host.
#include <QTimer>
#include <functional>

namespace orx {

class Database;

class timershutdown : public QTimer {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 60000;
  timershutdown(Database& db, std::function<void()> shutdown, QObject* host);
  void tick();

 private:
  Database& db_;
  std::function<void()> shutdown_;
};

}  // namespace orx
