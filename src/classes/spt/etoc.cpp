/*
 * Turns a QVariant into the text of a literal for either the local or the server query language.
 * etoc_literal sorts by type: numbers go to number_literal, texts to server_text or
 * etoc_local_text, and dates and logicals are written in place. Only a number that is not finite
 * is an error; a type it does not handle gives empty text, without delimiters.
 */
#include "classes/spt/etoc.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

QString trim_blanks(const QString& s) {
  // For a text of blanks only, begin reaches end, the second loop does not run and the result is
  // empty.
  qsizetype begin = 0, end = s.size();
  while (begin < end && s.at(begin) == u' ') ++begin;
  while (end > begin && s.at(end - 1) == u' ') --end;
  return s.mid(begin, end - begin);
}

namespace {

// Parts are not padded: 5 March 2024 gives 2024-3-5.
QString date_parts(const QDate& d) {
  return QString("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

QString time_parts(const QTime& t) {
  return QString("%1:%2:%3").arg(t.hour()).arg(t.minute()).arg(t.second());
}

// Whole numbers, halves away from zero; integers keep every digit.
QVariant number_literal(const QVariant& value, QString* error) {
  const int id = value.typeId();
  // Unsigned 64-bit values need their own path, since those above 9223372036854775807 do not fit a
  // signed 64-bit number.
  if (id == QMetaType::ULongLong || id == QMetaType::ULong)
    return QString::number(value.toULongLong());
  if (is_integer_type(id)) return QString::number(value.toLongLong());
  const double d = value.toDouble();
  if (!std::isfinite(d)) {
    if (error) *error = orx::i("Numeric overflow: the value is not a finite number.");
    return {};
  }
  // 2.5 gives 3, and -0.4 gives 0.
  const double r = round_half_away(d, 0);
  if (r == 0) return QString("0");  // no "-0"
  return QString::number(r, 'f', 0);
}

QString server_text(const QString& text) {
  QString t = trim_blanks(text);
  // Doubling keeps an apostrophe from ending the literal: O'Brien becomes 'O''Brien'.
  t.replace(u'\'', QStringLiteral("''"));
  return "'" + t + "'";
}

}  // namespace

QString etoc_local_text(const QString& text) {
  const QString t = trim_blanks(text);
  const bool brackets = text.contains(u'[') || text.contains(u']');
  if (!brackets) {
    QString pieces = t;
    // A carriage return cannot stand inside a bracketed literal: close the piece, add the
    // code and continue on the next line.
    pieces.replace(u'\r', QStringLiteral("] + CHR(13) ;\r+ ["));
    return "[" + pieces + "]";
  }
  if (!text.contains(u'"')) return "\"" + t + "\"";
  if (!text.contains(u'\'')) return "'" + t + "'";
  // With a bracket and both kinds of quote no delimiter is free, so the brackets give way: a[1]
  // "x" 'y' becomes [a(1) "x" 'y'].
  QString p = t;
  p.replace(u'[', u'(').replace(u']', u')');
  return "[" + p + "]";
}

QVariant etoc_literal(const QVariant& value, SptBackend backend, QString* error) {
  const bool server = backend == SptBackend::server;
  if (!value.isValid() || value.isNull()) {
    // A null date is an empty date, which has a literal of its own.
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
      return server ? QString("NULL") : QString("{}");
    return QString("");
  }
  const int id = value.typeId();
  if (is_number_type(id)) return number_literal(value, error);
  switch (id) {
    case QMetaType::Bool:
      if (server) return QString(value.toBool() ? "TRUE" : "FALSE");
      return QString(value.toBool() ? ".t." : ".f.");
    case QMetaType::QDate: {
      const QDate d = value.toDate();
      if (!d.isValid()) return server ? QString("NULL") : QString("{}");
      if (server) return "DATE '" + date_parts(d) + "'";
      return "{^" + date_parts(d) + "}";
    }
    // Milliseconds and time zone are not written; 09:07:00 on 5 March 2024 gives the local form
    // {^2024-3-5T9:7:0}.
    case QMetaType::QDateTime: {
      const QDateTime t = value.toDateTime();
      if (!t.isValid()) return server ? QString("NULL") : QString("{}");
      // One value the server reads as a whole, written as the dates are.
      if (server) return "TIMESTAMP '" + date_parts(t.date()) + " " + time_parts(t.time()) + "'";
      return "{^" + date_parts(t.date()) + "T" + time_parts(t.time()) + "}";
    }
    case QMetaType::QString:
      return server ? server_text(value.toString()) : etoc_local_text(value.toString());
    default:
      return QString("");
  }
}

}  // namespace orx
