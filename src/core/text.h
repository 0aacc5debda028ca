#pragma once
// The text rules of the system. Field texts are never compared with a raw ==.
#include <QByteArray>
#include <QString>

namespace orx {

QString rtrim(const QString& s);    // trailing blanks removed
QString alltrim(const QString& s);  // leading and trailing blanks removed
QString ltrim(const QString& s);

// Equal ignoring trailing blanks: the comparison of the default session and of lookups by code.
bool equals_trimmed(const QString& a, const QString& b);
// The screen sessions' "=": the left text begins with the right one (every text equals "").
bool begins_with(const QString& text, const QString& prefix);
// Query conditions: two texts compared over the length of the shorter one.
bool equals_shorter(const QString& a, const QString& b);
// Containment as the conversion uses it: an empty needle occurs in no text.
bool occurs_in(const QString& needle, const QString& haystack);

QString pad_right(const QString& s, int width);  // cut or blank-padded to width
QString pad_left(const QString& s, int width);   // right-aligned, cut or padded to width
QString cut(const QString& s, int width);
QString upper(const QString& s);
QString lower(const QString& s);

// Rounds halves away from zero, as the system rounds everywhere.
double round_half_away(double value, int decimals);

// The workstation's single-byte character set.
QByteArray to_cp1252(const QString& s);
QString from_cp1252(const QByteArray& b);
QString from_latin1_or_utf8(const QByteArray& b);

}  // namespace orx
