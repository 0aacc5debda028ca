#pragma once
// A row being read, its values taken one at a time as a list is made of them: where the rows
// come from SQLite, a value costs no QVariant and a text no QString, so that the reading thread
// only copies what another thread makes the list's texts of.
#include <QtGlobal>
#include <string>

namespace orx {

class RowReader {
 public:
  virtual ~RowReader() = default;
  // Column col of the current row, as to_int would read it.
  virtual qint64 integer(int col) const = 0;
  // Column col's text, as to_text would read it, appended in UTF-16.
  virtual void append_text(int col, std::u16string& to) const = 0;
};

}  // namespace orx
