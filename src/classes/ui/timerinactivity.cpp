/*
 * Logs an idle user out by comparing two times kept to the second: the last key or mouse release,
 * which an application-wide event filter notes, and the clock at each tick. When the gap exceeds
 * the limit, tick hands over to eventtimeout, which closes report previews, shows a modal warning
 * and, on an answer other than Y, closes the work windows before logging out. The filter goes on
 * in the constructor and comes off in unload, which the destructor also calls.
 */
#include "classes/ui/timerinactivity.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "classes/session/session.h"
#include "classes/ui/housekeeping_screens.h"
#include "classes/ui/message_box.h"
#include "classes/ui/open_windows.h"
#include "core/text.h"
#include "core/value.h"

namespace orx {

namespace {

// Judges by releases, so a press alone does not count. Letting go of F in Alt+F while Alt is still
// down is not activity either.
bool is_activity(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyRelease: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      // A held key repeats its release; the system keys (Alt, and F10 that opens the menu),
      // and keys released under Alt, are menu keys, not typing.
      if (key->isAutoRepeat()) return false;
      if (key->key() == Qt::Key_Alt || key->key() == Qt::Key_AltGr || key->key() == Qt::Key_F10)
        return false;
      return !(key->modifiers() & Qt::AltModifier);
    }
    case QEvent::MouseButtonRelease: {
      const auto button = static_cast<const QMouseEvent*>(event)->button();
      return button == Qt::LeftButton || button == Qt::RightButton;
    }
    default:
      return false;
  }
}

// Dropping the milliseconds lets idle times be compared in whole seconds.
QDateTime to_second(const QDateTime& t) {
  QDateTime s = t;
  s.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
  return s;
}

}  // namespace

timerinactivity::timerinactivity(Session& session, QObject* host, const QVariant& minutes,
                                 Clock clock)
    : QTimer(host), session_(session), clock_(std::move(clock)) {
  setInterval(kIntervalMs);
  // Text such as "15" is refused although it would convert, and so is a bool; the limit then stays
  // 0, and a tick one second after the last activity already times out.
  const bool number = minutes.isValid() && !minutes.isNull() &&
                      minutes.typeId() != QMetaType::QString &&
                      minutes.typeId() != QMetaType::Bool && minutes.canConvert<double>();
  if (number) ntimeoutinminutes = minutes.toDouble();
  tlastactivity = now();
  qApp->installEventFilter(this);
  watching_ = true;
  connect(this, &QTimer::timeout, this, &timerinactivity::tick);
  start();
}

timerinactivity::~timerinactivity() {
  // qApp is null once the application object is gone, and there is then no filter to take off.
  if (qApp) unload();
}

void timerinactivity::unload() {
  if (!watching_) return;
  qApp->removeEventFilter(this);
  watching_ = false;
}

QDateTime timerinactivity::now() const {
  return to_second(clock_ ? clock_() : QDateTime::currentDateTime());
}

bool timerinactivity::eventFilter(QObject* watched, QEvent* event) {
  if (is_activity(event)) tlastactivity = now();
  return QTimer::eventFilter(watched, event);
}

// With a limit of 10 minutes and a last release at 09:00:00, a tick at 09:10:00 does nothing and
// one at 09:10:01 times out. Ticks come every 30 seconds, so the timeout can follow the limit by
// about that long.
void timerinactivity::tick() {
  if (now() > tlastactivity.addSecs(qint64(60 * ntimeoutinminutes))) eventtimeout();
}

bool timerinactivity::front_window_named() const {
  QWidget* front = QApplication::activeWindow();
  if (!front) {
    const QList<QWidget*> windows = open_windows();
    if (!windows.isEmpty()) front = windows.last();
  }
  return front && !front->objectName().isEmpty();
}

void timerinactivity::close_previews() {
  // Closing one changes the list, so each search starts again from the beginning; a preview
  // whose close button does not close it is not clicked twice.
  QList<QPointer<QWidget>> clicked;
  for (;;) {
    QWidget* preview = nullptr;
    for (QWidget* w : open_windows())
      if (same_window_name(w->objectName(), "previewtoolbar") && !clicked.contains(w)) {
        preview = w;
        break;
      }
    if (!preview) return;
    clicked << preview;
    if (QAbstractButton* close = window_button(preview, "cmdclose")) close->click();
  }
}

void timerinactivity::eventtimeout() {
  if (!session_.oUser.user_valid) return;
  // The modal warning runs its own event loop; a timer left running would tick there and open a
  // second warning.
  stop();
  if (session_.oChas && front_window_named() && session_.oGlobal) {
    close_previews();
    timeout_warning warning(session_.db, *session_.oGlobal);
    const QString answer = to_text(open_modal(warning));
    if (!equals_trimmed(answer, "Y")) {
      close_windows();
      // Checked again because closing the windows has run their own code since the first check.
      if (session_.oChas) session_.oChas->log_out();
    }
  }
  start();
}

// Takes the first start window in the list and closes what follows it, last first; without a start
// window nothing is closed. For chas, ledger, pitstop_msgs, notes it closes notes, then ledger.
void timerinactivity::close_windows() {
  // A hidden work window goes with the log-out too.
  const QList<QWidget*> windows = open_windows(true);
  qsizetype start = -1;
  for (qsizetype n = 0; n < windows.size(); ++n) {
    const QString name = windows[n]->objectName();
    if (same_window_name(name, "vtc") || same_window_name(name, "base") ||
        same_window_name(name, "chas")) {
      start = n;
      break;
    }
  }
  if (start < 0) return;
  const QString start_name = windows[start]->objectName();
  const bool from_vtc = same_window_name(start_name, "vtc");
  // Aside first: closing changes the list.
  QList<QPointer<QWidget>> work;
  for (qsizetype n = start + 1; n < windows.size(); ++n) {
    const QString name = windows[n]->objectName();
    if (same_window_name(name, start_name) || same_window_name(name, "pitstop_msgs")) continue;
    if (from_vtc && name.startsWith("vtc", Qt::CaseInsensitive)) continue;
    work << windows[n];
  }
  for (qsizetype n = work.size() - 1; n >= 0; --n) {
    QWidget* w = work[n];
    if (!w) continue;  // gone with a window closed before it
    if (QAbstractButton* cancel = window_button(w, "bCancel")) {
      // Clicking runs the window's cancel handling, as the user's click would.
      cancel->click();
    } else {
      w->close();
      // close() by itself may merely hide the window; deletion waits for the event loop, so code
      // still running in the window can finish.
      w->deleteLater();
    }
  }
}

}  // namespace orx
