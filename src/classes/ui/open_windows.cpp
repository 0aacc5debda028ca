#include "classes/ui/open_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QWidget>
#include <QWindow>

namespace orx {

QList<QWidget*> open_windows() {
  // A window's native window is made when it is first shown, and the application keeps those
  // in the order they were made: that is the order the windows were opened.
  QHash<QWindow*, QWidget*> by_handle;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() && w->isVisible()) by_handle.insert(w->windowHandle(), w);
  QList<QWidget*> windows;
  for (QWindow* handle : QGuiApplication::allWindows())
    if (QWidget* w = by_handle.value(handle)) windows << w;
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
