#include "classes/business/activity_log.h"

#include "core/value.h"
#include "db/database.h"

namespace orx {

bool append_userloga(Database& db, qint64 user_id, const QString& user_action,
                     const QString& form_name, const QVariant& patient_id, const QString& comp_name,
                     const QDateTime& when) {
  QVariantMap fields{{"user_id", user_id},
                     {"time_stamp", when},
                     {"user_action", user_action},
                     {"form_name", form_name},
                     {"comp_name", comp_name}};
  // Without a patient the field stays empty.
  if (patient_id.isValid()) fields.insert("patient_id", to_int(patient_id));
  return db.insert("userloga", fields) >= 0;
}

ChangeRow make_change_row(qint64 user_id, const QString& action, const QString& form_name,
                          qint64 patient_id, const QVariant& mod_field, const QVariant& old_val,
                          const QVariant& new_val, const QVariant& rec_id,
                          const QVariant& orig_date, const QString& comp_name) {
  ChangeRow row;
  row.user_id = user_id;
  row.user_action = action;
  row.form_name = form_name;
  row.patient_id = patient_id;
  row.mod_field =
      mod_field.typeId() == QMetaType::QString ? mod_field.toString() : QString("Unknown");
  row.old_val = activity_log_text(old_val);
  row.new_val = activity_log_text(new_val);
  row.rec_id = is_number(rec_id) && !rec_id.isNull() ? to_int(rec_id) : 0;
  if (orig_date.typeId() == QMetaType::QDate || orig_date.typeId() == QMetaType::QDateTime)
    row.orig_date = to_datetime(orig_date);
  row.comp_name = comp_name;
  return row;
}

bool append_userlog(Database& db, const ChangeRow& row, const QDateTime& when) {
  return db.insert("userlog", {{"user_id", row.user_id},
                               {"time_stamp", when},
                               {"user_action", row.user_action},
                               {"form_name", row.form_name},
                               {"patient_id", row.patient_id},
                               {"mod_field", row.mod_field},
                               {"old_val", row.old_val},
                               {"new_val", row.new_val},
                               {"rec_id", row.rec_id},
                               {"orig_date", row.orig_date},
                               {"comp_name", row.comp_name}}) >= 0;
}

}  // namespace orx
