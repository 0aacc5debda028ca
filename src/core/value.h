#pragma once
// Field types and tolerant conversions of stored values.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace orx {

// Bytes: pictures and other binary values stored unchanged (files brought from older systems).
enum class FieldType { Integer, Number, Logical, Text, Date, DateTime, Memo, Bytes };

// Whether a Qt type is an integer of any width, or any number (integers and floating point).
// A logical is neither; nor is a text that holds digits.
bool is_integer_type(int type_id);
bool is_number_type(int type_id);
inline bool is_number(const QVariant& v) { return is_number_type(v.typeId()); }
// The field type a value of this Qt type is stored as; Text for any other.
FieldType field_type_of(int type_id);

// Reads a value as the given type, tolerating the forms older data uses
// (0/1, "T"/"F", ".T.", dates with a 'T' separator or blanks, empty texts for empty dates).
QVariant to_type(const QVariant& v, FieldType type);

bool to_bool(const QVariant& v);
qint64 to_int(const QVariant& v);
double to_number(const QVariant& v);
QString to_text(const QVariant& v);
// The text a value holds, read in place; null when it holds no text.
inline const QString* held_text(const QVariant& v) {
  return v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData()) : nullptr;
}
QDate to_date(const QVariant& v);
QDateTime to_datetime(const QVariant& v);

// The value a blank record holds for a field of this type.
QVariant blank_value(FieldType type);

// The form a value is written to storage in: dates and date-times as fixed texts,
// logicals as bool (binding gives the back end's form), empty dates as null, texts without trailing
// blanks.
QVariant to_storage(const QVariant& v, FieldType type);

// Equality of two field values under the stored type (texts ignore trailing blanks).
bool same_value(const QVariant& a, const QVariant& b, FieldType type);

}  // namespace orx

namespace orx {
// The text form the activity log stores for a value: a date as 8 digits, a date-time as 14,
// a number rounded to a whole number right-aligned in 10 characters, a logical "True"/"False",
// a text unchanged.
QString activity_log_text(const QVariant& v);
}  // namespace orx
