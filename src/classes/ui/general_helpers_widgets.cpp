// The helpers of oGlobal that work on widgets (positions and drops), built with the widgets.
#include <QWidget>

#include "classes/session/general_helpers.h"

namespace orx {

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

}  // namespace orx
