#pragma once
// Routines of the suite outside this program that the library calls. Each has the least real
// implementation here; screens and tests replace the session's hooks with their own.
#include <QString>

namespace orx {

class SuiteHooks {
 public:
  virtual ~SuiteHooks() = default;

  // The suite's error trap: writes one line to standard error.
  virtual void errortrap(const QString& where, const QString& message);
  // The suite's subscriber screen (prog/subscribers), opened without arguments. This program
  // has none: the find screen offers it only when the suite opens it in subscriber mode.
  virtual void subscribers() {}
};

}  // namespace orx
