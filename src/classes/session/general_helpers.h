#pragma once
// Small independent operations the suite's screens and classes call on oGlobal: ages, report
// marks, date texts, day and month names, the neuropath map, contrast colours, visit tests, image
// order, control positions, transaction roots, drop placing, the suite screens' timers and the
// RFID tag conversions. The base of global_variables.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace orx {

class Database;
class Session;

class general_helpers {
 public:
  // Results of abs_position.
  int nAbsLeft = 0;
  int nAbsTop = 0;
  // Results of translate_dates; index 0 is the first entry (Sunday, January).
  QStringList aWeekDay, aSWeekDay, aMonth, aSMonth;

  // Whole years from the birth date to today as text ("42", "-1" for a future date); one blank
  // for an empty date.
  static QString age(const QVariant& birth, const QDate& today = QDate::currentDate());
  // "X" when the code is F (or M), else one blank; lower case does not count.
  static QString check_sexf(const QVariant& code);
  static QString check_sexm(const QVariant& code);
  // A date or date-time as text: the format's first three characters choose the order (dmy,
  // mdy, anything else year first), its fourth the separator (blank none, s one blank). Any
  // other value gives the empty text; an empty date gives zeros.
  static QString format_date(const QVariant& value, const QString& format);
  void translate_dates();
  // The neuropath table of a vertebra code (C1 "pat01", ...), empty for any other code.
  static QString neuropath(const QString& vertebra);
  // White for a dark packed colour (fewer than two channels above 100), else black.
  static qint64 contrast(qint64 colour);

  // Whether an appointment of the type counts as a visit (its service's is_visit).
  bool check_is_visit(const QVariant& ap_type_id) const;
  // Whether the patient's first treatment plan counts missed visits.
  bool has_missed_visits(const QVariant& patient_id) const;
  // The display order for a patient's image about to be added; at the front (1) the patient's
  // other images of the kind move one place back.
  int get_image_order(const QVariant& patient_id, const QVariant& type_id) const;
  // The root of a chain of original transactions.
  qint64 findorgtrans(qint64 trans_id) const;

  // Positions and drops work on widgets, so they are built with them, in classes/ui/.
  // The control's position on its window, in nAbsLeft and nAbsTop.
  void abs_position(const QWidget* control);
  // Moves an object dropped on a form at (x, y) less the grab offset, keeping it on the form.
  static void drop_position(const QWidget* form, QWidget* object, int x, int y, int x_offset,
                            int y_offset);
  // The main schedule screen's three timers off or on, when the session has that screen.
  void chas_time_off();
  void chas_time_on();
  // The refresh and message timers of the suite's main screens, when the session has them.
  void alltimers(bool enabled);

  // A decimal tag as "01" and 8 upper-case hexadecimal digits; "0" for a value that is not text.
  static QString dectohex(const QVariant& decimal);
  // A hexadecimal tag (every "*01" removed) as decimal right-aligned in 10 characters; "0" for
  // a value that is not text.
  static QString hextodec(const QVariant& hex);

 protected:
  general_helpers(Session& session, Database& db) : session_(session), db_(db) {}
  Session& session() const { return session_; }
  Database& db() const { return db_; }

 private:
  Session& session_;
  Database& db_;
};

}  // namespace orx
