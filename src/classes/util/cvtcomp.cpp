#include "classes/util/cvtcomp.h"

#include <cmath>

#include "core/text.h"

namespace orx {

namespace {

// A character's code in Windows-1252, the workstation's single-byte set; what the set lacks
// arrives as "?", as Windows hands such a keystroke to a program of that code page.
int cp1252_code(char32_t c) {
  static constexpr char16_t high[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (int i = 0; i < 32; ++i)
    if (high[i] == c) return 0x80 + i;
  return '?';
}

}  // namespace

std::optional<int> parse_pass_start(const QString& setting) {
  // A view, so that no copy of the secret is left behind.
  const QStringView text = QStringView(setting).trimmed();
  if (text.isEmpty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (const QChar c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c.unicode() - '0');
  }
  if (value < 1) return std::nullopt;
  return value;
}

QString cvtcomp_digits(const QString& typed, int pass_start) {
  double running = pass_start;
  double position = 0;
  for (const char32_t c : typed.toUcs4()) {
    position += 1;
    running = std::sqrt(running * position * cp1252_code(c));
  }
  QString text = QString::number(round_half_away(running, 2), 'f', 2);
  if (text.size() < 7) text = QString(7 - text.size(), '0') + text;
  return text.right(7);
}

QString cvtcomp_checks(const QString& typed, int pass_start) {
  const QString digits = cvtcomp_digits(typed, pass_start);
  QString checks;
  for (const int from : {0, 2, 5}) checks += QChar(digits.mid(from, 2).toInt());
  return checks;
}

bool cvtcomp(const QString& typed, const QVariant& stored, int pass_start) {
  if (stored.isNull()) return false;
  const QString value = stored.toString();
  if (value.size() != 5) return false;
  const QString checks = cvtcomp_checks(typed, pass_start);
  return value[0] == checks[0] && value[2] == checks[1] && value[4] == checks[2];
}

}  // namespace orx
