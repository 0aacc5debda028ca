#pragma once
// The two writers of the user-activity log: userloga (log-ins, log-outs, views) and userlog
// (changes). Each write is one appended row; the callers test the log switches first.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace orx {

class Database;

// One userloga row. An invalid patient_id leaves the field empty (log-ins and log-outs).
bool append_userloga(Database& db, qint64 user_id, const QString& user_action,
                     const QString& form_name, const QVariant& patient_id, const QString& comp_name,
                     const QDateTime& when = QDateTime::currentDateTime());

// A change row's values after the caller's values are defaulted and converted.
struct ChangeRow {
  qint64 user_id = 0;
  QString user_action;
  QString form_name;
  qint64 patient_id = 0;
  QString mod_field;
  QString old_val;
  QString new_val;
  qint64 rec_id = 0;
  QDateTime orig_date;  // null: the empty date
  QString comp_name;
};

// Applies the change log's defaults: an item that is not text is "Unknown", the values take their
// activity-log text (a missing one counts as the logical false), a key that is not a number is 0,
// an original date that is neither a date nor a date-time is the empty date.
ChangeRow make_change_row(qint64 user_id, const QString& action, const QString& form_name,
                          qint64 patient_id, const QVariant& mod_field, const QVariant& old_val,
                          const QVariant& new_val, const QVariant& rec_id,
                          const QVariant& orig_date, const QString& comp_name);

bool append_userlog(Database& db, const ChangeRow& row,
                    const QDateTime& when = QDateTime::currentDateTime());

}  // namespace orx
