/*
 * Splits the command's words into options and values, and converts a value only when a command
 * asks for it by number or date. The first error is kept, so callers test error after their last
 * conversion.
 */
#include "app/schedule_options.h"

namespace orx {

ScheduleOptions parse_schedule_options(const QStringList& words, const QStringList& valued) {
  ScheduleOptions o;
  // A valued option takes the next word whatever it looks like, and a repeated one keeps its last
  // value: --provider 3 --provider 4 leaves 4.
  for (int k = 0; k < words.size() && o.error.isEmpty(); ++k) {
    const QString& w = words[k];
    if (w == "--csv")
      o.csv = true;
    else if (!valued.contains(w))
      o.error = w.startsWith("--") ? "unknown option " + w : "unexpected argument " + w;
    else if (k + 1 >= words.size())
      o.error = w + " needs a value";
    else
      o.values[w] = words[++k];
  }
  return o;
}

qint64 ScheduleOptions::number(const QString& option, qint64 fallback) {
  if (!values.contains(option)) return fallback;
  bool ok = false;
  const qint64 n = values[option].trimmed().toLongLong(&ok);
  if (!ok && error.isEmpty())
    error = QString("%1 needs a whole number, not \"%2\"").arg(option, values[option]);
  // On a bad number the caller gets the fallback, so only error tells it from an absent option.
  return ok ? n : fallback;
}

QDate ScheduleOptions::date(const QString& option) {
  if (!values.contains(option)) return {};
  QDate d = QDate::fromString(values[option].trimmed(), "yyyy-MM-dd");
  // The stored dates are years 1 to 9999; Qt also reads a sign and year 0.
  if (d.isValid() && (d.year() < 1 || d.year() > 9999 || values[option].trimmed().size() != 10))
    d = QDate();
  if (!d.isValid() && error.isEmpty())
    error = QString("%1 needs a date written YYYY-MM-DD, not \"%2\"").arg(option, values[option]);
  return d;
}

}  // namespace orx
