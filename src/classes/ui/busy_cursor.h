#pragma once
// The wait cursor while a screen reads or builds something large on the interface's thread: the
// user sees that the program works, not that it hangs.
#include <QCursor>
#include <QGuiApplication>

namespace orx {

class busy_cursor {
 public:
  busy_cursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~busy_cursor() { QGuiApplication::restoreOverrideCursor(); }
  busy_cursor(const busy_cursor&) = delete;
  busy_cursor& operator=(const busy_cursor&) = delete;
};

}  // namespace orx
