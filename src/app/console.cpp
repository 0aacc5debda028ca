/*
 * Prints terminal lines in the local 8-bit encoding and quotes CSV fields; fail returns 1, so a
 * command can end with it.
 */
#include "app/console.h"

#include <cstdio>

namespace orx {

void out(const QString& line) { std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData()); }

void warn(const QString& line) {
  std::fprintf(stderr, "orx-icd10: %s\n", line.toLocal8Bit().constData());
}

int fail(const QString& line) {
  warn(line);
  return 1;
}

QString csv_field(const QString& text) {
  QString s = text;
  static const QString formula_leads = "=+-@\t\r";
  // Checked before the quoting, on the text's own first character: =1+2 becomes "'=1+2".
  if (!s.isEmpty() && formula_leads.contains(s.front())) s.prepend('\'');
  s.replace('"', "\"\"");
  s.replace(QChar(0), QChar(0x2400));  // a spreadsheet would end the field there
  return '"' + s + '"';
}

}  // namespace orx
