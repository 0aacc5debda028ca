#pragma once
// The suite's date formatter: a date (or the date of a date-time) as the clinic reads it.
#include <QString>
#include <QVariant>

namespace orx {

// "Dec 21, 2026"; with long_form the weekday goes in front: "Monday, Dec 21, 2026". An empty
// date or a value that is no date gives the empty text.
QString fmtdate(const QVariant& value, bool long_form = false);

}  // namespace orx
