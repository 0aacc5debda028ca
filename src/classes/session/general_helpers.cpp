/*
 * Converts dates, colours, vertebra codes and tag numbers for display, and switches the timers of
 * the main screens. The conversions are static, keep no state and answer unsuitable input with a
 * fixed text instead of an error. translate_dates is different: it fills the name lists of the
 * object, which are empty until it has run. The timer methods fetch the screens from the session
 * at each call, so they can be called before a screen exists or after it is gone.
 */
#include "classes/session/general_helpers.h"

#include <QHash>
#include <QTimer>
#include <cmath>

#include "classes/session/session.h"
#include "classes/util/translate.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

namespace {

// Reads a number from the start of a text the way the runtime reads typed numbers: leading
// blanks, a sign, digits, a fraction and an exponent; reading stops at the first character that
// cannot belong to the number. No number reads as 0.
double leading_number(const QString& s) {
  qsizetype p = 0;
  while (p < s.size() && s[p] == ' ') ++p;
  const qsizetype start = p;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
  // Counts digits on both sides of the point, so "-.5" is a number while "-" and "." read as 0.
  qsizetype digits = 0;
  while (p < s.size() && s[p].isDigit() && s[p].unicode() < 128) ++p, ++digits;
  if (p < s.size() && s[p] == '.') {
    ++p;
    while (p < s.size() && s[p].isDigit() && s[p].unicode() < 128) ++p, ++digits;
  }
  if (digits == 0) return 0.0;
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
    // Looks ahead with its own index: p moves past the exponent only when a digit follows, so
    // "5e+" reads as 5.
    qsizetype e = p + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    if (e < s.size() && s[e].isDigit()) {
      while (e < s.size() && s[e].isDigit()) ++e;
      p = e;
    }
  }
  // An exponent too large for a double, as in "1e999", clears ok and reads as 0.
  bool ok = false;
  const double v = s.mid(start, p - start).toDouble(&ok);
  return ok ? v : 0.0;
}

bool is_text(const QVariant& v) { return v.typeId() == QMetaType::QString; }

// Switching on a timer that already runs does not restart it.
void switch_timer(QTimer* timer, bool enabled) {
  if (!timer) return;
  if (!enabled)
    timer->stop();
  else if (!timer->isActive())
    timer->start();
}

}  // namespace

QString general_helpers::age(const QVariant& birth, const QDate& today) {
  const QDate born = to_date(birth);
  if (!born.isValid()) return " ";
  // The year difference is one too high until the birthday is reached. Someone born on 29 February
  // 2000 is 22 on 28 February 2023 and 23 on 1 March.
  int years = today.year() - born.year();
  if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day()))
    --years;
  return QString::number(years);
}

QString general_helpers::check_sexf(const QVariant& code) {
  return is_text(code) && equals_trimmed(code.toString(), "F") ? "X" : " ";
}

QString general_helpers::check_sexm(const QVariant& code) {
  return is_text(code) && equals_trimmed(code.toString(), "M") ? "X" : " ";
}

QString general_helpers::format_date(const QVariant& value, const QString& format) {
  QDate d;
  // The stored type decides, so a date held as text gives the empty text and is not parsed.
  if (value.typeId() == QMetaType::QDate)
    d = value.toDate();
  else if (value.typeId() == QMetaType::QDateTime)
    d = value.toDateTime().date();
  else
    return QString();
  const bool empty = !d.isValid();
  const QString day = empty ? "00" : QString::number(d.day()).rightJustified(2, '0');
  const QString month = empty ? "00" : QString::number(d.month()).rightJustified(2, '0');
  const QString year = empty ? "0000" : QString::number(d.year()).rightJustified(4, '0');

  QString sep;
  // With "dmy/" 5 March 2024 becomes "05/03/2024"; "dmy" alone gives "05032024".
  if (format.size() > 3) {
    const QChar c = format[3];
    sep = c == ' ' ? QString() : c == 's' ? QString(" ") : QString(c);
  }
  const QString order = format.left(3);
  if (order == "dmy") return day + sep + month + sep + year;
  if (order == "mdy") return month + sep + day + sep + year;
  return year + sep + month + sep + day;
}

// Sunday comes first, so QDate::dayOfWeek() % 7 is the index of a weekday; a month's index is its
// number less 1.
void general_helpers::translate_dates() {
  aWeekDay = {orx::i("Sunday"),   orx::i("Monday"), orx::i("Tuesday"), orx::i("Wednesday"),
              orx::i("Thursday"), orx::i("Friday"), orx::i("Saturday")};
  aSWeekDay = {orx::i("Sun"), orx::i("Mon"), orx::i("Tue"), orx::i("Wed"),
               orx::i("Thu"), orx::i("Fri"), orx::i("Sat")};
  aMonth = {orx::i("January"),   orx::i("February"), orx::i("March"),    orx::i("April"),
            orx::i("May"),       orx::i("June"),     orx::i("July"),     orx::i("August"),
            orx::i("September"), orx::i("October"),  orx::i("November"), orx::i("December")};
  aSMonth = {orx::i("Jan"), orx::i("Feb"), orx::i("Mar"), orx::i("Apr"),
             orx::i("May"), orx::i("Jun"), orx::i("Jul"), orx::i("Aug"),
             orx::i("Sep"), orx::i("Oct"), orx::i("Nov"), orx::i("Dec")};
}

QString general_helpers::neuropath(const QString& vertebra) {
  static const QHash<QString, QString> tables = {
      {"C1", "pat01"},  {"T1", "pat1ak"}, {"T2", "pat2al"}, {"T3", "patm3"}, {"T5", "patedc"},
      {"T6", "pat02a"}, {"T7", "patxk3"}, {"T10", "pat5a"}, {"L1", "pata1"}, {"L5", "patje"}};
  return tables.value(rtrim(vertebra));
}

qint64 general_helpers::contrast(qint64 colour) {
  // A channel of exactly 100 counts as dark. Pure red, green or blue has one bright channel and
  // gets white; yellow has two and gets black. Channel order does not matter, as they are only
  // counted.
  const int bright = int(((colour >> 16) & 0xFF) > 100) + int(((colour >> 8) & 0xFF) > 100) +
                     int((colour & 0xFF) > 100);
  return bright < 2 ? 255 + 256 * 255 + 65536 * 255 : 0;
}

QString general_helpers::dectohex(const QVariant& decimal) {
  if (!is_text(decimal)) return "0";
  // A fraction is cut off: "255.9" gives "01000000FF". Text without a number counts as 0 and gives
  // "0100000000", not "0". Padding never shortens, so values above 32 bits give more than 8
  // digits.
  const double v = std::trunc(leading_number(decimal.toString()));
  // Tags are never negative; values beyond 64 bits cannot be a tag either.
  if (!(v >= 0.0) || v >= 9223372036854775808.0) return "0";
  return "01" + QString::number(qint64(v), 16).toUpper().rightJustified(8, '0');
}

QString general_helpers::hextodec(const QVariant& hex) {
  if (!is_text(hex)) return "0";
  // Only the prefix with its star is removed: "*01000000FF" gives 255, but "01000000FF", the form
  // dectohex returns, is read whole as 4294967551.
  const QString text = hex.toString().remove("*01");
  qsizetype end = 0;
  // Reading stops at the first character that is not a hexadecimal digit, so trailing characters
  // are ignored.
  while (end < text.size() && end < 64 && QString("0123456789abcdefABCDEF").contains(text[end]))
    ++end;
  if (end == 0) return QString("0").rightJustified(10, ' ');
  bool ok = false;
  const quint64 v = text.left(end).toULongLong(&ok, 16);
  if (!ok) return "0";  // more than 64 bits
  return QString::number(v).rightJustified(10, ' ');
}

void general_helpers::chas_time_off() {
  ChasScreen* chas = session().oChas.get();
  if (!chas) return;
  switch_timer(chas->timerRfid(), false);
  switch_timer(chas->timeRefresh(), false);
  switch_timer(chas->timerMsgs(), false);
}

void general_helpers::chas_time_on() {
  ChasScreen* chas = session().oChas.get();
  if (!chas) return;
  // Starts all three timers whatever ran before chas_time_off; no earlier state is kept and calls
  // are not counted, so one call undoes several.
  switch_timer(chas->timerRfid(), true);
  switch_timer(chas->timeRefresh(), true);
  switch_timer(chas->timerMsgs(), true);
}

void general_helpers::alltimers(bool enabled) {
  // The RFID timer is left out on purpose of this pair: after chas_time_off, alltimers(true)
  // restarts messages and refresh but not the tag polling.
  if (ChasScreen* chas = session().oChas.get()) {
    switch_timer(chas->timerMsgs(), enabled);
    switch_timer(chas->timeRefresh(), enabled);
  }
  if (VtcScreen* vtc = session().oVTC.get()) {
    switch_timer(vtc->timeroom(), enabled);
    switch_timer(vtc->timeclock(), enabled);
  }
}

}  // namespace orx
