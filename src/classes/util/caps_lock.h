#pragma once
// The keyboard's caps-lock state, for the login's warning. Read from the platform where it
// offers the indicator (Windows; an X server through XKB); elsewhere it reads as off.
#ifdef ORX_HAVE_X11
typedef struct _XDisplay Display;
#endif

namespace orx {

bool caps_lock_on();

#ifdef ORX_HAVE_X11
// The caps-lock indicator of that X server's core keyboard; off without a display.
bool x11_caps_lock_on(Display* display);
#endif

}  // namespace orx
