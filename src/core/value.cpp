/*
 * Converts loosely typed values to and from the forms that fields hold. One reader per kind of
 * value does the tolerant work, and the functions that take a FieldType choose among these
 * readers, so reading, storing and comparing follow the same rules. Numbers and logicals that
 * cannot be read become zero or false instead of raising an error. The activity log's text has its
 * own formats and does not go through to_text. No state is kept between calls.
 */
#include "core/value.h"

#include <cmath>

#include "core/dates.h"
#include "core/text.h"

namespace orx {

bool is_integer_type(int type_id) {
  switch (type_id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

bool is_number_type(int type_id) {
  return is_integer_type(type_id) || type_id == QMetaType::Double || type_id == QMetaType::Float;
}

// Memo and Bytes never come out of here: a byte array falls to Text like any other type not
// listed.
FieldType field_type_of(int type_id) {
  if (is_integer_type(type_id)) return FieldType::Integer;
  switch (type_id) {
    case QMetaType::Double:
    case QMetaType::Float:
      return FieldType::Number;
    case QMetaType::Bool:
      return FieldType::Logical;
    case QMetaType::QDate:
      return FieldType::Date;
    case QMetaType::QDateTime:
      return FieldType::DateTime;
    default:
      return FieldType::Text;
  }
}

bool to_bool(const QVariant& v) {
  // Stored logicals are integers: read in place, as lists of every patient ask this per row.
  if (v.typeId() == QMetaType::LongLong) return *static_cast<const qint64*>(v.constData()) != 0;
  if (!v.isValid() || v.isNull()) return false;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
    const QString s = v.toString().trimmed().toUpper();
    // Any other text is false, digits included: " .t. " is trimmed and raised to ".T." and is
    // true, while "2" is false although the number 2 is true.
    return s == "1" || s == "T" || s == ".T." || s == "TRUE" || s == "Y" || s == "YES";
  }
  return v.toDouble() != 0.0;
}

qint64 to_int(const QVariant& v) {
  if (v.typeId() == QMetaType::LongLong) return *static_cast<const qint64*>(v.constData());
  if (!v.isValid() || v.isNull()) return 0;
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
  // Fractions are rounded, not cut: 2.5 gives 3 and -2.5 gives -3.
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
    return static_cast<qint64>(round_half_away(v.toDouble(), 0));
  bool ok = false;
  const qint64 n = v.toLongLong(&ok);
  if (ok) return n;
  // A text that is no whole number gets a second reading as a decimal: "12.5" fails above, reads
  // as 12.5 here and gives 13, while "abc" fails both and gives 0.
  const double d = v.toString().trimmed().toDouble(&ok);
  return ok ? static_cast<qint64>(round_half_away(d, 0)) : 0;
}

double to_number(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return 0.0;
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1.0 : 0.0;
  bool ok = false;
  // Only texts need trimming first; whatever does not convert leaves ok false and counts as 0.0.
  const double d =
      v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
  return ok ? d : 0.0;
}

QString to_text(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QString();
  switch (v.typeId()) {
    case QMetaType::QDate:
      return format_date(v.toDate());
    case QMetaType::QDateTime:
      return format_datetime(v.toDateTime());
    case QMetaType::Bool:
      // Digits rather than QVariant's own "true" and "false"; to_bool reads "1" back as true and
      // "0" as false.
      return v.toBool() ? "1" : "0";
    default:
      return v.toString();
  }
}

// A date-time loses its time of day; any type other than the two date kinds is parsed from its
// text.
QDate to_date(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  return parse_date(v.toString());
}

QDateTime to_datetime(const QVariant& v) {
  if (v.typeId() == QMetaType::QDateTime) return as_wall(v.toDateTime());
  if (v.typeId() == QMetaType::QDate) return wall_time(v.toDate());
  return parse_datetime(v.toString());
}

// Each blank has the same Qt type that to_type gives for the field. WorkTable::set_value compares
// type ids as well as values, so a blank of another type would count as a change when the same
// blank is written again.
QVariant blank_value(FieldType type) {
  switch (type) {
    case FieldType::Integer:
      // The explicit qint64 makes the type id LongLong, the one to_int and to_bool read in place.
      return QVariant(qint64(0));
    case FieldType::Number:
      return QVariant(0.0);
    case FieldType::Logical:
      return QVariant(false);
    case FieldType::Date:
      return QVariant(QDate());
    case FieldType::DateTime:
      return QVariant(QDateTime());
    case FieldType::Text:
    case FieldType::Memo:
      return QVariant(QString(""));
    case FieldType::Bytes:
      return QVariant(QByteArray());
  }
  return {};
}

QVariant to_type(const QVariant& v, FieldType type) {
  switch (type) {
    case FieldType::Integer:
      return QVariant(to_int(v));
    case FieldType::Number:
      return QVariant(to_number(v));
    case FieldType::Logical:
      return QVariant(to_bool(v));
    case FieldType::Date:
      return QVariant(to_date(v));
    case FieldType::DateTime:
      return QVariant(to_datetime(v));
    case FieldType::Text:
    case FieldType::Memo:
      // A null becomes an empty text, as in blank_value, where to_text would return a null string.
      return QVariant(v.isNull() ? QString("") : to_text(v));
    case FieldType::Bytes:
      return QVariant(v.toByteArray());
  }
  return v;
}

// Differs from to_type in that dates become texts, trailing blanks go and missing dates or bytes
// become null.
QVariant to_storage(const QVariant& v, FieldType type) {
  switch (type) {
    case FieldType::Integer:
      return QVariant(to_int(v));
    case FieldType::Number:
      return QVariant(to_number(v));
    case FieldType::Logical:
      // A logical stays a logical: binding gives it the back end's own form.
      return QVariant(to_bool(v));
    case FieldType::Date: {
      const QDate d = to_date(v);
      // The null is typed as a string, like the text written for a valid date.
      return d.isValid() ? QVariant(format_date(d)) : QVariant(QMetaType(QMetaType::QString));
    }
    case FieldType::DateTime: {
      const QDateTime t = to_datetime(v);
      return t.isValid() ? QVariant(format_datetime(t)) : QVariant(QMetaType(QMetaType::QString));
    }
    case FieldType::Text:
    case FieldType::Memo:
      return QVariant(rtrim(to_text(v)));
    case FieldType::Bytes:
      return v.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(v.toByteArray());
  }
  return v;
}

// Both sides are converted before they are compared, so the form they arrive in does not matter:
// for a Logical field "T" equals 1, and for an Integer field "12.5" equals 13. An unreadable
// number equals 0 by the same rule.
bool same_value(const QVariant& a, const QVariant& b, FieldType type) {
  switch (type) {
    case FieldType::Integer:
      return to_int(a) == to_int(b);
    case FieldType::Number:
      // Exact comparison without a tolerance: 0.1 + 0.2 differs from 0.3.
      return to_number(a) == to_number(b);
    case FieldType::Logical:
      return to_bool(a) == to_bool(b);
    case FieldType::Date:
      return to_date(a) == to_date(b);
    case FieldType::DateTime:
      return to_datetime(a) == to_datetime(b);
    case FieldType::Text:
    case FieldType::Memo:
      return equals_trimmed(to_text(a), to_text(b));
    case FieldType::Bytes:
      return a.toByteArray() == b.toByteArray();
  }
  return false;
}

}  // namespace orx

namespace orx {
QString activity_log_text(const QVariant& v) {
  if (!v.isValid()) return "False";  // a missing argument counts as the logical false
  switch (v.typeId()) {
    case QMetaType::QDate:
      return v.toDate().isValid() ? v.toDate().toString("yyyyMMdd") : QString();
    case QMetaType::QDateTime:
      return v.toDateTime().isValid() ? v.toDateTime().toString("yyyyMMddHHmmss") : QString();
    case QMetaType::Bool:
      return v.toBool() ? "True" : "False";
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
      // Pads but never cuts: 42 gets eight blanks before it, and an 11-digit number stays 11
      // characters long.
      return QString::number(v.toLongLong()).rightJustified(10, ' ');
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      // Read as unsigned, since the upper half of the 64-bit unsigned range does not fit in a
      // qint64.
      return QString::number(v.toULongLong()).rightJustified(10, ' ');
    case QMetaType::Double:
    case QMetaType::Float: {
      // Whole numbers beyond 64 bits are written out rather than cast (the cast would overflow).
      const double r = round_half_away(v.toDouble(), 0);
      // The limit lies just below the largest qint64, about 9.22e18, so the cast always fits. 2.5
      // is rounded to 3 and comes out as nine blanks and "3".
      const QString digits =
          std::abs(r) < 9.0e18 ? QString::number(qint64(r)) : QString::number(r, 'f', 0);
      return digits.rightJustified(10, ' ');
    }
    default:
      return v.toString();
  }
}
}  // namespace orx
