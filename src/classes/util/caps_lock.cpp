#include "classes/util/caps_lock.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace orx {

bool caps_lock_on() {
#ifdef Q_OS_WIN
  return (GetKeyState(VK_CAPITAL) & 1) != 0;
#else
  // No indicator is reachable without a display library this program does not link.
  return false;
#endif
}

}  // namespace orx
