/*
 * Chooses columns for xBase fields and converts their values to what is bound in an insert.
 * stored_value first settles nulls and binary data, then switches on the column's type rather than
 * the value's, so one column accepts several kinds of value. It writes *out when it returns true
 * and explains a refusal in *why; shortening a text is the one loss it allows, and *cut tells of
 * it.
 */
#include "db/legacy_values.h"

#include <cmath>

#include "core/dates.h"
#include "core/text.h"
#include "core/value.h"
#include "db/dialect.h"

namespace orx {

namespace {

// The null carries a type so that the driver can bind it as one. Dates and date-times fall to the
// default, a text null.
QVariant null_for(FieldType type) {
  switch (type) {
    case FieldType::Integer:
      return QVariant(QMetaType(QMetaType::LongLong));
    case FieldType::Number:
      return QVariant(QMetaType(QMetaType::Double));
    case FieldType::Logical:
      return QVariant(QMetaType(QMetaType::Bool));
    case FieldType::Bytes:
      return QVariant(QMetaType(QMetaType::QByteArray));
    default:
      return QVariant(QMetaType(QMetaType::QString));
  }
}

// Serves the error messages and also the stored text: a date that goes into a text column is kept
// in this form.
QString shown(const QVariant& v) {
  if (v.typeId() == QMetaType::QDateTime) return format_datetime(v.toDateTime());
  if (v.typeId() == QMetaType::QDate) return format_date(v.toDate());
  return v.toString();
}

// A number out of a value that holds one, as text or as a number.
bool number_of(const QVariant& v, double* out) {
  if (is_number(v)) {
    *out = v.toDouble();
    return true;
  }
  if (v.typeId() != QMetaType::QString) return false;
  bool ok = false;
  *out = v.toString().trimmed().toDouble(&ok);
  return ok;
}

// The date-time as the wall-clock text both back ends take, never through a time zone.
QVariant datetime_text(const QDate& d, const QTime& t) {
  return QString("%1 %2").arg(format_date(d), t.toString("HH:mm:ss"));
}

}  // namespace

FieldDef column_for(const XbaseField& f, const QString& name) {
  using enum FieldType;
  switch (f.type) {
    case 'C':
    case 'V':
      return {name, Text, f.width};
    case 'N':
    case 'F':
      // Every number of 18 digits fits a 64-bit integer, but not every one of 19. So width 18
      // without decimals gives Integer, while width 19, or width 8 with 2 decimals, gives Number.
      return {name, f.decimals == 0 && f.width <= 18 ? Integer : Number, 0};
    case 'I':
      return {name, Integer, 0};
    case 'Y':
      return {name, Number, 0};
    case 'B':
      return {name, f.binary ? Bytes : Number, 0};
    case 'D':
      return {name, Date, 0};
    case 'T':
      return {name, DateTime, 0};
    case 'L':
      return {name, Logical, 0};
    case 'M':
      return {name, f.binary ? Bytes : Memo, 0};
    default:
      return {name, Bytes, 0};
  }
}

bool stored_value(const QVariant& v, const FieldDef& column, const Dialect& dialect, QVariant* out,
                  QString* why, bool* cut) {
  *cut = false;
  if (v.isNull()) {
    *out = null_for(column.type);
    return true;
  }
  const bool bytes = v.typeId() == QMetaType::QByteArray;
  if (bytes && column.type != FieldType::Bytes) {
    *why = "holds binary data, which does not fit its column";
    return false;
  }
  switch (column.type) {
    case FieldType::Text:
    case FieldType::Memo: {
      // Trailing blanks go before the width is measured, so padding is not counted as a cut:
      // "Anna" padded to 7 characters fits a width of 5. A memo keeps its blanks and is never cut.
      QString text = column.type == FieldType::Text ? rtrim(shown(v)) : shown(v);
      if (column.type == FieldType::Text && column.width > 0 && text.size() > column.width) {
        text.truncate(column.width);
        *cut = true;
      }
      *out = dialect.stored_text(text);
      return true;
    }
    case FieldType::Integer: {
      if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) {
        *out = null_for(column.type);
        return true;
      }
      double n = 0;
      // Passed on as it is, because a detour through double would round large keys.
      if (v.typeId() == QMetaType::LongLong) {
        *out = v;
        return true;
      }
      // The limit lies just under 2^53 (about 9.007e15), up to which a double holds every whole
      // number exactly. "12.0" becomes 12 and "12.5" is refused; infinity fails the limit and NaN
      // the comparison with its floor.
      if (!number_of(v, &n) || n != std::floor(n) || std::fabs(n) > 9.0e15) {
        *why = QString("'%1' is not a whole number").arg(shown(v));
        return false;
      }
      *out = qint64(n);
      return true;
    }
    case FieldType::Number: {
      if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) {
        *out = null_for(column.type);
        return true;
      }
      double n = 0;
      if (!number_of(v, &n)) {
        *why = QString("'%1' is not a number").arg(shown(v));
        return false;
      }
      *out = n;
      return true;
    }
    case FieldType::Logical: {
      if (v.typeId() == QMetaType::Bool) {
        *out = dialect.stored_logical(v.toBool());
        return true;
      }
      double n = 0;
      // Accepts 0 and 1, also as text, and refuses 2. An empty text is refused too, unlike in the
      // number columns, where it becomes null.
      if (number_of(v, &n) && (n == 0 || n == 1)) {
        *out = dialect.stored_logical(n == 1);
        return true;
      }
      *why = QString("'%1' is not a logical").arg(shown(v));
      return false;
    }
    case FieldType::Date: {
      QDate d;
      if (v.typeId() == QMetaType::QDate) d = v.toDate();
      if (v.typeId() == QMetaType::QDateTime) {
        // Midnight counts as no time of day: 1999-05-04 00:00:00 becomes that date, 08:30 on the
        // same day is refused.
        if (v.toDateTime().time() != QTime(0, 0)) {
          *why = QString("'%1' has a time of day, which a date cannot keep").arg(shown(v));
          return false;
        }
        d = v.toDateTime().date();
      }
      if (v.typeId() == QMetaType::QString) d = parse_date(v.toString());
      // Also catches values of any other type, for which d was never set.
      if (!d.isValid()) {
        *why = QString("'%1' is not a date").arg(shown(v));
        return false;
      }
      *out = dialect.stored_date(d);
      return true;
    }
    case FieldType::DateTime: {
      if (v.typeId() == QMetaType::QDate) {
        *out = datetime_text(v.toDate(), QTime(0, 0));
        return true;
      }
      if (v.typeId() == QMetaType::QDateTime) {
        *out = datetime_text(v.toDateTime().date(), v.toDateTime().time());
        return true;
      }
      const QDateTime t = parse_datetime(v.toString());
      if (!t.isValid()) {
        *why = QString("'%1' is not a date-time").arg(shown(v));
        return false;
      }
      *out = datetime_text(t.date(), t.time());
      return true;
    }
    // Binary data is kept byte for byte; anything else is stored as the UTF-8 of its shown text.
    case FieldType::Bytes:
      *out = bytes ? v : QVariant(shown(v).toUtf8());
      return true;
  }
  return false;
}

}  // namespace orx
