/*
 * Lets the user pick a date in a modal calendar and carries the result back through a named
 * variable of the screen. Both date controls take the same path: make sure the variable holds a
 * starting value, tint the date box, run the popup, read the variable back, show the date and copy
 * it to dest_var when one is named. Because the variable is filled first, leaving the calendar
 * without a choice reads back that starting value. The placement functions are plain arithmetic on
 * rectangles, so the popup needs its final size before they are called.
 */
#include "classes/ui/date_pickers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "classes/ui/colour.h"
#include "classes/ui/control_sources.h"
#include "classes/ui/message_box.h"
#include "classes/util/fmtdate.h"
#include "classes/util/translate.h"

namespace orx {

namespace {

// Red is the low byte, green the next and blue the third: 255 * 65536 = 16711680.
constexpr qint64 kOpenColour = 16711680;  // RGB(0,0,255) while the calendar is open

// Anything other than a date or a date-time, such as an unset variant or a date held as text,
// becomes the null QDate, which stands for the empty date here.
QDate as_date(const QVariant& v) {
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  return {};
}

// Paints the box's background and gives back the palette it had; the text turns white so
// that the date still reads on the blue.
QPalette paint_open(QWidget* box) {
  QPalette before = box->palette();
  QPalette p = before;
  // The disabled group matters too: date_picker's text box is disabled and would otherwise keep
  // its usual colours.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Base, to_qcolor(kOpenColour));
    p.setColor(group, QPalette::Text, Qt::white);
  }
  box->setPalette(p);
  return before;
}

}  // namespace

// ---- CalendarPopup

CalendarPopup::CalendarPopup(form_bare& host, const QDate& start, const QString& dest_var,
                             bool allow_clear)
    : form_bare(host.db(), host.global(), &host),
      calendar(new QCalendarWidget(this)),
      bClear(new mybutton(this)),
      host_(&host),
      dest_var_(dest_var.trimmed().isEmpty() ? QString("pStartDate") : dest_var.trimmed()),
      allow_clear_(allow_clear) {
  setObjectName("calendar_popup");
  setWindowTitle(orx::i("Calendar"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  calendar->setObjectName("calendar");
  calendar->setGridVisible(true);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  bClear->setObjectName("bClear");
  bClear->setText(orx::i("&Clear"));
  // A hidden button takes no room in the layout, so without Clear the popup shrinks to the
  // calendar.
  bClear->setVisible(allow_clear_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(calendar);
  layout->addWidget(bClear, 0, Qt::AlignRight);
  set_date(start);
  connect(calendar, &QCalendarWidget::clicked, this, &CalendarPopup::choose);
  connect(calendar, &QCalendarWidget::activated, this, &CalendarPopup::choose);
  connect(bClear, &QPushButton::clicked, this, [this] {
    if (allow_clear_) choose(QDate());
  });
  // The openers use popup.size() to place the popup before it is shown, so the layout's size must
  // be applied here.
  adjustSize();
}

void CalendarPopup::set_date(const QDate& date) {
  calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
}

void CalendarPopup::choose(const QDate& date) {
  // A null date means Clear; where clearing is not allowed it is ignored and the calendar stays
  // open.
  if (!date.isValid() && !allow_clear_) return;
  // host_ becomes null if the screen is destroyed, and then only return_value carries the choice.
  // Both are set before release(), so the opener finds them once the popup has ended.
  if (host_) set_variable(*host_, dest_var_, date);
  return_value = date;
  release();
}

// ---- placement

QPoint place_beside_in_container(const QRect& control, const QSize& container, const QSize& popup) {
  // With a control at left 300 and 100 wide, a container 500 wide and a popup 200 wide, 400 + 200
  // passes 500, so left becomes 500 - 200 - 10 = 290. A popup larger than its container would give
  // a negative place and is put at 0.
  int left = control.left() + control.width();
  if (left + popup.width() > container.width()) left = container.width() - popup.width() - 10;
  int top = control.top();
  if (top + popup.height() > container.height()) top = container.height() - popup.height() - 20;
  return {std::max(0, left), std::max(0, top)};
}

QPoint place_beside_on_screen(const QRect& screen, const QPoint& button_on_screen, int button_width,
                              const QSize& popup) {
  // With a screen at left 100 and 800 wide, and a 28 wide button at x 700, left starts at 828. A
  // popup 200 wide would end at 1028, 128 past the edge at 900, so left becomes 700 and the edges
  // meet.
  int left = screen.left() + button_on_screen.x() + button_width;
  int top = screen.top() + button_on_screen.y();
  const int bottom_excess = top + popup.height() - (screen.top() + screen.height());
  if (bottom_excess > 0) top = std::max(0, top - bottom_excess);
  const int right_excess = left + popup.width() - (screen.left() + screen.width());
  if (right_excess > 0) left = std::max(0, left - right_excess);
  return {left, top};
}

// ---- date_textbox

date_textbox::date_textbox(QWidget* parent) : mytextbox(parent) {
  setObjectName("date_textbox");
  setReadOnly(true);
}

void date_textbox::set_selected_date(const QVariant& date) {
  selected_date_ = as_date(date);
  setText(fmtdate(selected_date_, false));
}

void date_textbox::mouseReleaseEvent(QMouseEvent* event) {
  mytextbox::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && isEnabled()) open_calendar();
}

void date_textbox::open_calendar() {
  form_bare* screen = owning_screen(this);
  if (!screen) {
    control_errortrap(this, "the date box stands on no screen");
    return;
  }
  QVariant start;
  // A missing or empty pStartDate is replaced by today and stored, so the variable holds a real
  // date even if the user leaves without choosing.
  if (!read_source(this, "pStartDate", &start) || !as_date(start).isValid()) {
    start = today();
    set_variable(*screen, "pStartDate", start);
  }
  const QPalette before = paint_open(this);
  CalendarPopup popup(*screen, as_date(start), QString(), allow_clear);
  // geometry() is relative to the parent, so the size compared with it must be the parent's. The
  // popup is a window of its own, hence the mapping to global coordinates afterwards.
  QWidget* container = parentWidget() ? parentWidget() : screen;
  const QPoint at = place_beside_in_container(geometry(), container->size(), popup.size());
  popup.move(container->mapToGlobal(at));
  open_modal(popup);
  QVariant chosen;
  read_source(this, "pStartDate", &chosen);
  chosen = as_date(chosen);  // a date-time comes back as its date
  set_variable(*screen, "pStartDate", chosen);
  set_selected_date(chosen);
  if (!dest_var.trimmed().isEmpty() && !write_source(this, dest_var, chosen))
    control_errortrap(this, QString("dest_var \"%1\" names no field or variable").arg(dest_var));
  // The early return above comes before the tint, so the box is not left blue.
  setPalette(before);
}

// ---- date_picker

date_picker::date_picker(QWidget* parent)
    : QWidget(parent),
      lblDate(new mylabel(this)),
      txtDate(new mytextbox(this)),
      bDate(new mybutton(this)),
      bTxtDate(new mybutton(this)) {
  setObjectName("date_picker");
  lblDate->setObjectName("lblDate");
  lblDate->setText(orx::i("From date"));
  txtDate->setObjectName("txtDate");
  txtDate->setEnabled(false);
  bDate->setObjectName("bDate");
  bDate->setText("...");
  const QString icon = QCoreApplication::applicationDirPath() + "/../icons/calendar1.ico";
  if (QFileInfo::exists(icon)) bDate->setIcon(QIcon(icon));
  bTxtDate->setObjectName("bTxtDate");
  bTxtDate->setText(QString());
  bTxtDate->setFlat(true);
  // This see-through button lies over the disabled text box, which gets no clicks itself; without
  // focus it adds no extra Tab stop.
  bTxtDate->setFocusPolicy(Qt::NoFocus);
  bTxtDate->setStyleSheet("QPushButton { background: transparent; border: none; }");
  connect(bDate, &QPushButton::clicked, this, &date_picker::open_calendar);
  connect(bTxtDate, &QPushButton::clicked, this, &date_picker::open_calendar);
  resize(200, 24);
}

void date_picker::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int h = height();
  // At width 200 the label takes min(70, 66) = 66 and the button 28; the text box starts at 68 and
  // is 102 wide, leaving a gap of 2 on each side.
  const int label = std::min(70, width() / 3);
  const int button = std::min(28, width() / 6);
  lblDate->setGeometry(0, 0, label, h);
  txtDate->setGeometry(label + 2, 0, std::max(0, width() - label - button - 4), h);
  bDate->setGeometry(width() - button, 0, button, h);
  bTxtDate->setGeometry(txtDate->geometry());
  bTxtDate->raise();
}

void date_picker::set_caption(const QString& caption) {
  caption_ = caption;
  lblDate->setText(caption);
}

void date_picker::set_selected_date(const QVariant& date) {
  selected_date_ = as_date(date);
  txtDate->setText(fmtdate(selected_date_, false));
}

void date_picker::open_calendar() {
  form_bare* screen = owning_screen(this);
  if (!screen) {
    control_errortrap(this, "the date picker stands on no screen");
    return;
  }
  // The variable is temporary: filled with the current date, which may be empty, and removed again
  // at the end.
  set_variable(*screen, "ldSelectedDate", selected_date_);
  const QPalette before = paint_open(txtDate);
  CalendarPopup popup(*screen, selected_date_, "ldSelectedDate", false);
  QWidget* button = qobject_cast<QWidget*>(sender());
  // sender() is null when code calls this directly; the popup is then placed beside bDate.
  if (button != bTxtDate) button = bDate;
  QWidget* win = button->window();
  // The button's place is taken relative to its window, because place_beside_on_screen adds the
  // window's global origin itself.
  const QPoint on_screen = button->mapTo(win, QPoint(0, 0));
  const QRect screen_rect(win->mapToGlobal(QPoint(0, 0)), win->size());
  popup.move(place_beside_on_screen(screen_rect, on_screen, button->width(), popup.size()));
  open_modal(popup);
  QVariant chosen;
  read_source(this, "ldSelectedDate", &chosen);
  set_selected_date(as_date(chosen));
  if (!dest_var.trimmed().isEmpty() && !write_source(this, dest_var, selected_date_))
    control_errortrap(this, QString("dest_var \"%1\" names no field or variable").arg(dest_var));
  txtDate->setPalette(before);
  remove_variable(*screen, "ldSelectedDate");
  // Called last, so the screen's code finds selected_date() and dest_var already updated. An unset
  // handler is skipped.
  if (DateClick) DateClick();
}

}  // namespace orx
