#pragma once
// The password check of the login: a typed password is reduced to three check characters,
// which must stand at positions 1, 3 and 5 of the stored value. The suite's user maintenance
// makes the stored values with the same computation, so it must not change.
#include <QString>
#include <QVariant>
#include <optional>

namespace orx {

// The installation's password starting value: a whole number from 1 to 9999 (blanks around
// it allowed); nothing for an empty or malformed setting.
std::optional<int> parse_pass_start(const QString& setting);

// The running number of a typed password, rounded to two decimals and written with leading
// zeros: four integer digits, a point, two decimals ("0045.68"). A number of 10000 or more
// keeps its last four integer digits, so that the three codes stay pairs of digits.
QString cvtcomp_digits(const QString& typed, int pass_start);

// The three check characters (codes 0 to 99) taken from cvtcomp_digits.
QString cvtcomp_checks(const QString& typed, int pass_start);

// True when the stored value is exactly five characters long and its 1st, 3rd and 5th
// characters are the check characters of the typed password. A null value never matches.
bool cvtcomp(const QString& typed, const QVariant& stored, int pass_start);

}  // namespace orx
