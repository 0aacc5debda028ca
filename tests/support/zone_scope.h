#pragma once
// Sets the process's time zone for one case, and puts the old one back.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace orx::test {

class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")) {
    if (had_) old_ = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
  }
  ~ZoneScope() {
    if (had_)
      qputenv("TZ", old_);
    else
      qunsetenv("TZ");
    tzset();
  }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  bool had_;
  QByteArray old_;
};

}  // namespace orx::test
