#include "classes/spt/orx_ini.h"

#include <QFile>

#include "classes/spt/etoc.h"
#include "core/text.h"

namespace orx {

namespace {

constexpr int max_line = 254;

// A line cut short must not end inside a UTF-8 sequence, or it would no longer decode as UTF-8.
void drop_partial_utf8(QByteArray& line) {
  qsizetype n = line.size();
  while (n > 0 && (uchar(line[n - 1]) & 0xC0) == 0x80) --n;
  if (n > 0 && uchar(line[n - 1]) >= 0xC0) --n;
  line.truncate(n);
}

// The next line from the file, without its line end; false at the end of the file. Only the
// first bytes of a long line are read (enough for 254 characters in UTF-8).
bool next_line(QFile& file, QByteArray& line) {
  line.clear();
  bool cut = false;
  char c = 0;
  if (!file.getChar(&c)) return false;
  for (;;) {
    if (c == '\n') return true;
    if (c == '\r') {
      char n = 0;
      if (file.getChar(&n) && n != '\n') file.ungetChar(n);
      return true;
    }
    if (line.size() < max_line * 4) {
      line.append(c);
    } else if (!cut) {
      cut = true;
      drop_partial_utf8(line);
    }
    if (!file.getChar(&c)) return true;
  }
}

}  // namespace

OrxIni read_orx_ini(const QString& path) {
  OrxIni ini;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return ini;
  ini.found = true;
  QByteArray line;
  if (!next_line(file, line)) return ini;
  if (line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);
  ini.server = trim_blanks(from_latin1_or_utf8(line).left(max_line));
  if (next_line(file, line)) ini.mode_line = trim_blanks(from_latin1_or_utf8(line).left(max_line));
  return ini;
}

}  // namespace orx
