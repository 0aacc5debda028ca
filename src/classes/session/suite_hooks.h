#pragma once
// Routines of the suite outside this program that the library calls. Each has the least real
// implementation here; screens and tests replace the session's hooks with their own.
#include <QString>
#include <QStringList>
#include <QTimer>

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

// The suite's routines in a run with screens: the error trap also shows the error in a
// message box, once per failure. What one event reports (a statement and the object that ran
// it may both report) is shown together when control returns to the event loop, and not at
// all when a screen has told the user of an error meanwhile.
class ScreenSuiteHooks : public SuiteHooks {
 public:
  ScreenSuiteHooks();
  void errortrap(const QString& where, const QString& message) override;

 private:
  void show_pending();

  QStringList pending_;
  quint64 told_at_ = 0;  // error_messages_told() when the first pending error came
  QTimer timer_;
};

}  // namespace orx
