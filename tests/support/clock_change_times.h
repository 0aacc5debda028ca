#pragma once
// Wall-clock times that a workstation's clock skips or repeats, each with its zone: a value
// read back in that zone must be the one stored.
#include <QDateTime>
#include <vector>

#include "core/dates.h"

namespace orx::test {

struct ZonedTime {
  const char* zone;
  QDateTime stored;
};

inline std::vector<ZonedTime> clock_change_times() {
  return {
      {"America/New_York", wall_time(QDate(2026, 3, 8), QTime(2, 30))},   // skipped
      {"America/New_York", wall_time(QDate(2026, 11, 1), QTime(1, 30))},  // repeated
      {"America/Havana", wall_time(QDate(2026, 3, 8))},                   // no midnight
      {"Australia/Lord_Howe", wall_time(QDate(2026, 10, 4), QTime(2, 15))},
  };
}

}  // namespace orx::test
