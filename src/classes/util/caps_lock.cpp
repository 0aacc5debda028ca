#include "classes/util/caps_lock.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(ORX_HAVE_X11)
#include <QGuiApplication>
// After Qt's headers: Xlib's macros (None, Bool, Status) would break them.
#include <X11/XKBlib.h>
#endif

namespace orx {

#ifdef ORX_HAVE_X11
bool x11_caps_lock_on(Display* display) {
  if (!display) return false;
  unsigned int lit = 0;
  if (XkbGetIndicatorState(display, XkbUseCoreKbd, &lit) != Success) return false;
  // The keymap names its indicators; the caps-lock one is usually, not always, the first.
  int index = 0;
  const Atom name = XInternAtom(display, "Caps Lock", True);
  if (name != None && !XkbGetNamedIndicator(display, name, &index, nullptr, nullptr, nullptr))
    index = 0;
  return index >= 0 && index < 32 && ((lit >> index) & 1u) != 0;
}
#endif

bool caps_lock_on() {
#ifdef Q_OS_WIN
  return (GetKeyState(VK_CAPITAL) & 1) != 0;
#elif defined(ORX_HAVE_X11)
  // Only the xcb platform has an X server behind it (not offscreen, not Wayland).
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 && x11_caps_lock_on(x11->display());
#else
  return false;
#endif
}

}  // namespace orx
