#pragma once
// The single-byte code pages that xBase tables mark in their header's language byte, turned into
// text through a table of 256 characters made once per code page.
#include <QByteArrayView>
#include <QString>
#include <array>
#include <memory>

namespace orx {

class CodePage {
 public:
  // The code page a table's language byte names; null when this program does not know it.
  static std::shared_ptr<const CodePage> of_mark(unsigned char mark);
  QString name() const { return name_; }
  QString decode(QByteArrayView bytes) const;
  // Whether the table's byte was the mark of "no code page", read as Windows-1252.
  bool unmarked() const { return unmarked_; }

 private:
  QString name_;
  bool unmarked_ = false;
  std::array<char16_t, 256> chars_{};
  friend struct CodePageMaker;
};

}  // namespace orx
