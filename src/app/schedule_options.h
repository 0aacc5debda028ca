#pragma once
// The options of the schedule and revalidate commands, read from the words after the command.
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

namespace orx {

struct ScheduleOptions {
  QMap<QString, QString> values;  // "--provider" -> "3"
  bool csv = false;
  QString error;  // one clear line when the words cannot be understood

  // A whole number; *ok false (and error set) when the option is present but not one.
  qint64 number(const QString& option, qint64 fallback);
  // A date written YYYY-MM-DD; null when absent, error set when it is not a date.
  QDate date(const QString& option);
};

// valued: the options that take a value; --csv is a switch.
ScheduleOptions parse_schedule_options(const QStringList& words, const QStringList& valued);

}  // namespace orx
