#pragma once
// The settings file orx.ini: line 1 the server name or data folder, line 2 ".t." for server mode.
#include <QString>

namespace orx {

struct OrxIni {
  bool found = false;  // the file opened
  QString server;      // line 1, blanks trimmed
  QString mode_line;   // line 2, blanks trimmed; empty when there is none
  bool server_mode() const { return mode_line == QLatin1String(".t."); }
};

// Reads up to the first two lines of the file; each line ends at CR, LF or CRLF (or the end of
// the file); only its first 254 characters are read, the rest of that line is skipped.
OrxIni read_orx_ini(const QString& path);

}  // namespace orx
