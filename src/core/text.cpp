/*
 * Holds the text comparisons, padding, rounding and character-set conversions that other code
 * shares. The comparisons differ in how they treat length: one ignores trailing blanks, one takes
 * the right text as a prefix, one stops at the end of the shorter text.
 */
#include "core/text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>

namespace orx {

QString rtrim(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1).isSpace()) --n;
  return s.left(n);
}

QString ltrim(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s.at(i).isSpace()) ++i;
  return s.mid(i);
}

QString alltrim(const QString& s) { return s.trimmed(); }

bool equals_trimmed(const QString& a, const QString& b) {
  // Lengths are trimmed instead of the texts, so no copies are made.
  qsizetype na = a.size(), nb = b.size();
  while (na > 0 && a.at(na - 1).isSpace()) --na;
  while (nb > 0 && b.at(nb - 1).isSpace()) --nb;
  return na == nb && QStringView(a).left(na) == QStringView(b).left(nb);
}

bool begins_with(const QString& text, const QString& prefix) {
  return text.startsWith(prefix, Qt::CaseSensitive);
}

bool equals_shorter(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  // "AB" equals "ABC" here, and an empty text equals every text.
  return QStringView(a).left(n) == QStringView(b).left(n);
}

bool occurs_in(const QString& needle, const QString& haystack) {
  return !needle.isEmpty() && haystack.contains(needle, Qt::CaseSensitive);
}

QString pad_right(const QString& s, int width) { return s.leftJustified(width, ' ', true); }
QString pad_left(const QString& s, int width) {
  // Too long a text keeps its left part: at width 3, "ABCDE" gives "ABC" and "7" gives two blanks
  // and "7".
  return s.size() >= width ? s.left(width) : s.rightJustified(width, ' ');
}
QString cut(const QString& s, int width) { return s.left(width); }
QString upper(const QString& s) { return s.toUpper(); }
QString lower(const QString& s) { return s.toLower(); }

double round_half_away(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // The small nudge keeps values like 2.675 (stored as 2.67499...) rounding as written.
  const double scaled = value * scale;
  // 1.005 at two decimals scales to 100.49999999999999; the nudge lifts it past the half, giving
  // 101 and so 1.01.
  const double r = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9));
  return r / scale;
}

QByteArray to_cp1252(const QString& s) {
  QStringEncoder enc("windows-1252");
  // Qt may lack this encoding; Latin-1 differs from it at codes 128 to 159.
  if (!enc.isValid()) return s.toLatin1();
  return enc.encode(s);
}

QString from_cp1252(const QByteArray& b) {
  QStringDecoder dec("windows-1252");
  if (!dec.isValid()) return QString::fromLatin1(b);
  return dec.decode(b);
}

QString from_latin1_or_utf8(const QByteArray& b) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8.decode(b);
  // One invalid sequence makes the whole input read as Latin-1.
  return utf8.hasError() ? QString::fromLatin1(b) : s;
}

}  // namespace orx
