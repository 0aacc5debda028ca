#pragma once
#include <QStringList>
#include <QTimer>

#include "classes/suite/suite_hooks.h"

namespace orx {

class Session;

// The suite's routines in a run with screens: the error trap also shows the error in a
// message box, once per failure. What one event reports (a statement and the object that ran
// it may both report) is shown together when control returns to the event loop, and not at
// all when a screen has told the user of an error meanwhile.
class ScreenSuiteHooks : public SuiteHooks {
 public:
  // With a session the special appointment screen opens over its database and theme.
  // The controls' error trap reports here while the hooks live.
  explicit ScreenSuiteHooks(Session* session = nullptr);
  ~ScreenSuiteHooks() override;
  void errortrap(const QString& where, const QString& message) override;
  // Questions and notices in message boxes, through the one message seam.
  bool ask(const Question& question) override;
  void tell(const QString& title, const QString& text) override;
  // Our appoint_special screen, opened through the modal seam.
  void appoint_special(AppointInfo& info) override;

 private:
  void show_pending();

  Session* session_;
  QStringList pending_;
  quint64 told_at_ = 0;  // error_messages_told() when the first pending error came
  QTimer timer_;
};

}  // namespace orx
