#pragma once
// The calendar pop-up and the two date controls that open it: date_textbox (a text box that
// opens the calendar when clicked) and date_picker (a label, a read-only date and a button).
#include <QCalendarWidget>
#include <QDate>
#include <QPointer>
#include <functional>

#include "classes/ui/controls.h"
#include "classes/ui/form_bare.h"

namespace orx {

// A modal calendar. A click (or Enter) on a day chooses it; "Clear" (when clearing is allowed)
// chooses the empty date; Escape leaves without a choice. The choice goes into the named
// variable of the screen that opened it (pStartDate when no name is given) and into
// return_value; without a choice both stay as they were.
class CalendarPopup : public form_bare {
  Q_OBJECT
 public:
  CalendarPopup(form_bare& host, const QDate& start, const QString& dest_var, bool allow_clear);

  QCalendarWidget* calendar;
  mybutton* bClear;
  void set_date(const QDate& date);
  void choose(const QDate& date);
  const QString& dest_var() const { return dest_var_; }
  bool allow_clear() const { return allow_clear_; }

 private:
  QPointer<form_bare> host_;
  QString dest_var_;
  bool allow_clear_;
};

// Where a pop-up of the given size goes beside a control on its container: to the control's
// right, pulled back inside the container's width and height, never at a negative place.
QPoint place_beside_in_container(const QRect& control, const QSize& container, const QSize& popup);
// Where a pop-up goes beside a button on a screen (global coordinates): to the button's right,
// moved up and left by what would pass the screen's edges, never above or left of 0.
QPoint place_beside_on_screen(const QRect& screen, const QPoint& button_on_screen, int button_width,
                              const QSize& popup);

class date_textbox : public mytextbox {
  Q_OBJECT
 public:
  explicit date_textbox(QWidget* parent = nullptr);

  QDate selected_date() const { return selected_date_; }
  void set_selected_date(const QVariant& date);  // also shows it as fmtdate writes it
  QString dest_var;
  bool allow_clear = false;
  std::function<QDate()> today = [] { return QDate::currentDate(); };

  void open_calendar();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QDate selected_date_;
};

class date_picker : public QWidget {
  Q_OBJECT
 public:
  explicit date_picker(QWidget* parent = nullptr);

  mylabel* lblDate;
  mytextbox* txtDate;
  mybutton* bDate;
  mybutton* bTxtDate;
  // The screen's code after a date was chosen.
  std::function<void()> DateClick;

  QString caption() const { return caption_; }
  void set_caption(const QString& caption);
  QDate selected_date() const { return selected_date_; }
  void set_selected_date(const QVariant& date);
  QString dest_var;

  void open_calendar();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString caption_ = "Date";
  QDate selected_date_;
};

}  // namespace orx
