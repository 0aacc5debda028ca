#pragma once
// A code of up to eight Latin-1 characters as one number: a list of tens of thousands of codes
// is looked up by it without reading any text, where a text key compares its characters at
// every slot it tries, each in memory of its own.
#include <QStringView>
#include <optional>

namespace orx {

// Distinct codes give distinct numbers (no character is 0, so a shorter code is a smaller
// number); none for an empty code, a longer one or one with other characters.
inline std::optional<quint64> packed_code(QStringView code) {
  if (code.isEmpty() || code.size() > 8) return std::nullopt;
  quint64 packed = 0;
  for (QChar c : code) {
    if (c.unicode() == 0 || c.unicode() > 0xFF) return std::nullopt;
    packed = packed << 8 | c.unicode();
  }
  return packed;
}

}  // namespace orx
