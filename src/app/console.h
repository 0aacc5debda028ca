#pragma once
// What the terminal commands print: a result line on standard output, a warning or an error
// line on standard error, each named for the program.
#include <QString>

namespace orx {

void out(const QString& line);
void warn(const QString& line);
int fail(const QString& line);  // prints the error line; the exit status for it, 1

// A CSV field (RFC 4180), quoted; a text a spreadsheet would take for a formula gets a leading
// apostrophe.
QString csv_field(const QString& text);

}  // namespace orx
