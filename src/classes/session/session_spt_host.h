#pragma once
// The session as the SQL link sees it: timers, the error trap, warnings and the current data
// session.
#include <functional>

#include "classes/spt/spt_host.h"

namespace orx {

class Session;

class SessionSptHost : public SptHost {
 public:
  using Warn = std::function<void(const QString&)>;
  // warn shows a warning; by default it goes to standard error (no display needed).
  explicit SessionSptHost(Session& session, Warn warn = {});

  void alltimers(bool enabled) override;
  void errortrap(int number, const QString& message, const QString& line, const QString& procedure,
                 int lineno, const QString& source) override;
  void warning(const QString& text) override;
  DataSession& current_session() override;
  void set_current_session(DataSession& session) override;
  // The free tables live in the practice database file, so there is no search path to change.
  void set_table_path(const QString&) override {}

 private:
  Session& session_;
  Warn warn_;
  DataSession* current_;
};

}  // namespace orx
