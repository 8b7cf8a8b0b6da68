#include "Display/Display.h"

#include <X11/Xlib.h>

namespace platform {

bool CanOpenWindows() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

}  // namespace platform
