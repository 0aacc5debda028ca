#pragma once
// Packed colours (red + 256 * green + 65536 * blue), as syscolours and the screens' colour
// properties store them, and their text form rgb(r, g, b).
#include <QString>
#include <QVariant>
#include <optional>

namespace orx {

constexpr qint64 rgb(int r, int g, int b) { return r + 256 * g + 65536 * qint64(b); }

// A colour's channels; bits above the 24 colour bits are ignored.
constexpr int red_of(qint64 packed) { return int(packed & 0xFF); }
constexpr int green_of(qint64 packed) { return int((packed >> 8) & 0xFF); }
constexpr int blue_of(qint64 packed) { return int((packed >> 16) & 0xFF); }

// A colour property's value: a number, or a text that is either rgb(r, g, b) (any case, any
// blanks around the parts, each part 0 to 255) or a whole number. Nothing for anything else.
std::optional<qint64> parse_colour(const QVariant& value);
// As parse_colour; what cannot be read draws as black.
qint64 colour_value(const QVariant& value);
QString rgb_text(qint64 packed);  // "rgb(243, 234, 180)"

// The text colour that reads on a background: black when at least two of the three channels
// are above 100, else white.
qint64 contrast_colour(qint64 background);

}  // namespace orx
