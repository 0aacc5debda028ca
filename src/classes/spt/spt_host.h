#pragma once
// What the SQL link needs from the session it lives in. The session implements it; tests use
// a recording double.
#include <QString>

namespace orx {

class DataSession;

class SptHost {
 public:
  virtual ~SptHost() = default;

  // Switches the timers of the suite's schedule screens (oGlobal.alltimers).
  virtual void alltimers(bool enabled) = 0;
  // The suite's error trap: error number, details, the failing line, the procedure, the line
  // number and the object reporting it. The texts never hold the server's password.
  virtual void errortrap(int number, const QString& message, const QString& line,
                         const QString& procedure, int lineno, const QString& source) = 0;
  // A warning box: exclamation icon, OK button, the runtime's default title.
  virtual void warning(const QString& text) = 0;
  // The data session the program is working in, and switching it.
  virtual DataSession& current_session() = 0;
  virtual void set_current_session(DataSession& session) = 0;
  // Where unqualified local tables are looked for (the table search path).
  virtual void set_table_path(const QString& folder) = 0;
};

}  // namespace orx
