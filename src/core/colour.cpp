/*
 * Reads colours from numbers or texts into one packed number, writes them back as text and picks
 * black or white for text on a background. parse_colour keeps "unreadable" apart from black;
 * colour_value gives 0 for both.
 */
#include "core/colour.h"

#include <QRegularExpression>

namespace orx {

std::optional<qint64> parse_colour(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  const auto type = value.typeId();
  if (type != QMetaType::QString && type != QMetaType::QByteArray) {
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
  }
  const QString text = value.toString().trimmed();
  static const QRegularExpression number(R"(^[+-]?\d+$)");
  if (number.match(text).hasMatch()) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // A whole number too long for 64 bits is refused rather than cut.
    return ok ? std::optional<qint64>(n) : std::nullopt;
  }
  static const QRegularExpression form(R"(^rgb\s*\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\)$)",
                                       QRegularExpression::CaseInsensitiveOption);
  const auto m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    parts[i] = m.captured(i + 1).toInt(&ok);
    // The pattern admits no sign, so only the upper limit needs a test.
    if (!ok || parts[i] > 255) return std::nullopt;
  }
  // "RGB(243, 234, 180)" gives 243 + 59904 + 11796480 = 11856627.
  return rgb(parts[0], parts[1], parts[2]);
}

qint64 colour_value(const QVariant& value) { return parse_colour(value).value_or(0); }

QString rgb_text(qint64 packed) {
  return QString("rgb(%1, %2, %3)").arg(red_of(packed)).arg(green_of(packed)).arg(blue_of(packed));
}

qint64 contrast_colour(qint64 background) {
  const int channels[] = {red_of(background), green_of(background), blue_of(background)};
  int bright = 0;
  // Exactly 100 is not bright: (200, 100, 100) has one bright channel and gets white.
  for (int c : channels) bright += c > 100 ? 1 : 0;
  return bright < 2 ? rgb(255, 255, 255) : rgb(0, 0, 0);
}

}  // namespace orx
