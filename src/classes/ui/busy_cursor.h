#pragma once
// The wait cursor while a screen reads or builds something large on the interface's thread: the
// user sees that the program works, not that it hangs.
#include <QCursor>
#include <QGuiApplication>

namespace orx {

class BusyCursor {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace orx
