// The helpers that work on screens: positions, drops and the suite screens' timers.
#include <QTimer>
#include <QWidget>

#include "classes/session/session.h"
#include "classes/util/general_helpers.h"

namespace orx {

namespace {

// A timer switched on keeps running from where it is when it already runs.
void switch_timer(QTimer* timer, bool enabled) {
  if (!timer) return;
  if (!enabled)
    timer->stop();
  else if (!timer->isActive())
    timer->start();
}

}  // namespace

void general_helpers::abs_position(const QWidget* control) {
  if (!control) {
    nAbsLeft = nAbsTop = 0;
    return;
  }
  int x = control->x();
  int y = control->y();
  for (const QWidget* p = control->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
    x += p->x();
    y += p->y();
  }
  nAbsLeft = x;
  nAbsTop = y;
}

void general_helpers::drop_position(const QWidget* form, QWidget* object, int x, int y,
                                    int x_offset, int y_offset) {
  if (!form || !object) return;
  int left = x - x_offset;
  int top = y - y_offset;
  // Both limits work in the form's own coordinates, from 0.
  if (top < 0) top = 20;
  if (top > form->height() - object->height()) top = form->height() - object->height() - 20;
  if (left < 0) left = 20;
  if (left > form->width() - object->width()) left = form->width() - object->width() - 20;
  object->move(left, top);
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
  switch_timer(chas->timerRfid(), true);
  switch_timer(chas->timeRefresh(), true);
  switch_timer(chas->timerMsgs(), true);
}

void general_helpers::alltimers(bool enabled) {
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
