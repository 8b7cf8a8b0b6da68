#pragma once
// The top-level windows of another program on the X display of DISPLAY, as a test sees them: one
// found by its title, and asked to close as the window manager's close button would (the
// WM_DELETE_WINDOW message). Xlib is kept out of this header.
#include <string>

namespace ravelintest {

// The window with that title, or 0 when there is none (or no display).
unsigned long FindWindowByTitle(const std::string& title);
// Sends the window the WM_DELETE_WINDOW message; false when there is no display.
bool AskWindowToClose(unsigned long window);

}  // namespace ravelintest
