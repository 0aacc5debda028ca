/*
 * Appends rows to the two activity tables, with each value brought to its stored form just before
 * the insert. For userlog the work is split: make_change_row settles the defaults without touching
 * the database, and append_userlog writes the finished row. userloga takes its values directly.
 */
#include "classes/business/activity_log.h"

#include "core/value.h"
#include "db/database.h"

namespace orx {

namespace {

QVariant stamp(const QDateTime& when) { return to_storage(when, FieldType::DateTime); }

}  // namespace

bool append_userloga(Database& db, qint64 user_id, const QString& user_action,
                     const QString& form_name, const QVariant& patient_id, const QString& comp_name,
                     const QDateTime& when) {
  // Only an invalid variant becomes a null number; a patient id of 0 is stored as 0.
  const QVariant patient = patient_id.isValid() ? QVariant(to_int(patient_id))
                                                : QVariant(QMetaType(QMetaType::LongLong));
  // A negative result from exec is taken as failure, anything else as success.
  return db.exec(
             "INSERT INTO userloga (user_id, time_stamp, user_action, form_name, patient_id, "
             "comp_name) VALUES (?, ?, ?, ?, ?, ?)",
             {user_id, stamp(when), to_storage(user_action, FieldType::Text),
              to_storage(form_name, FieldType::Text), patient,
              to_storage(comp_name, FieldType::Text)}) >= 0;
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
  // An empty text is still text and stays empty; a number or a missing item becomes Unknown.
  row.mod_field =
      mod_field.typeId() == QMetaType::QString ? mod_field.toString() : QString("Unknown");
  row.old_val = activity_log_text(old_val);
  row.new_val = activity_log_text(new_val);
  // A null of a number type is caught as well and gives 0.
  row.rec_id = is_number(rec_id) && !rec_id.isNull() ? to_int(rec_id) : 0;
  // Any other type leaves orig_date as the null date-time it starts as.
  if (orig_date.typeId() == QMetaType::QDate || orig_date.typeId() == QMetaType::QDateTime)
    row.orig_date = to_datetime(orig_date);
  row.comp_name = comp_name;
  return row;
}

bool append_userlog(Database& db, const ChangeRow& row, const QDateTime& when) {
  // old_val and new_val are bound as they stand, since make_change_row has already turned them
  // into log text.
  return db.exec(
             "INSERT INTO userlog (user_id, time_stamp, user_action, form_name, patient_id, "
             "mod_field, old_val, new_val, rec_id, orig_date, comp_name) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {row.user_id, stamp(when), to_storage(row.user_action, FieldType::Text),
              to_storage(row.form_name, FieldType::Text), row.patient_id,
              to_storage(row.mod_field, FieldType::Text), row.old_val, row.new_val, row.rec_id,
              to_storage(row.orig_date, FieldType::DateTime),
              to_storage(row.comp_name, FieldType::Text)}) >= 0;
}

}  // namespace orx
