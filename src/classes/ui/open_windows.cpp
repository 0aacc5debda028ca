#include "classes/ui/open_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QWidget>
#include <QWindow>

#include "classes/ui/form_bare.h"

namespace orx {

QList<QWidget*> open_windows(bool hidden_screens) {
  // A widget's window handle is made when it is first shown, and the application lists the
  // handles latest made first: backwards, that is the order the windows were opened. The
  // tests of the inactivity timeout rely on it.
  QHash<QWindow*, QWidget*> by_handle;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() && (w->isVisible() || (hidden_screens && qobject_cast<form_bare*>(w))))
      by_handle.insert(w->windowHandle(), w);
  QList<QWidget*> windows;
  const QWindowList handles = QGuiApplication::allWindows();
  for (auto it = handles.rbegin(); it != handles.rend(); ++it)
    if (QWidget* w = by_handle.value(*it)) windows << w;
  return windows;
}

bool same_window_name(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QAbstractButton* window_button(QWidget* window, const QString& name) {
  if (!window) return nullptr;
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (same_window_name(b->objectName(), name)) return b;
  return nullptr;
}

}  // namespace orx
