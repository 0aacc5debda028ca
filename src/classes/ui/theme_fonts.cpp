// oGlobal's font fix-up walks a screen's widgets, so it is built with the widgets.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

#include "classes/session/theme.h"
#include "classes/ui/controls.h"

namespace orx {

namespace {

// Controls that carry their own font: buttons of all kinds, lists, combo boxes, spinners, check
// boxes, text and edit boxes, labels and grids. Images are labels to the toolkit but carry none.
bool carries_font(QWidget* w) {
  if (qobject_cast<myimage*>(w)) return false;
  return qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w) ||
         qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
         qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
         qobject_cast<QTextEdit*>(w) || qobject_cast<QLabel*>(w);
}

// Page frames, pages, groups and containers are walked; shapes and lines are frames too but
// hold nothing.
bool is_container(QWidget* w) {
  if (qobject_cast<mycontainer*>(w) || qobject_cast<mycommandgroup*>(w) ||
      qobject_cast<mypage*>(w) || qobject_cast<QGroupBox*>(w))
    return true;
  if (qobject_cast<myshape*>(w) || qobject_cast<myline*>(w) || qobject_cast<myseparator*>(w))
    return false;
  // Any other plain widget or frame is a container of the toolkit's making.
  return w->metaObject() == &QWidget::staticMetaObject ||
         w->metaObject() == &QFrame::staticMetaObject;
}

void fix_font(QWidget* w) {
  if (w->font().family().compare("Segoe UI", Qt::CaseInsensitive) != 0) return;
  QFont f = w->font();
  f.setFamily("Arial");
  w->setFont(f);
}

void walk(QWidget* container) {
  if (auto* frame = qobject_cast<QTabWidget*>(container)) {
    for (int i = 0; i < frame->count(); ++i) walk(frame->widget(i));
    return;
  }
  for (QObject* child : container->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow()) continue;
    if (qobject_cast<QTabWidget*>(w) || is_container(w))
      walk(w);
    else if (carries_font(w))
      fix_font(w);  // a grid's own font; its headers are not visited
  }
}

}  // namespace

void Theme::xp_fonts(QWidget* container) const {
  if (container) walk(container);
}

}  // namespace orx
