/*
 * Walks the X window tree from the root to find a window by name, and asks a window to close with
 * a client message. Each public call opens and closes its own display connection. A window id
 * found by one call still works in the next, because ids belong to the server.
 */
#include "TopLevelWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ravelintest {
namespace {

std::string nameOf(Display* display, Window window) {
  XTextProperty property;
  std::string name;
  if (XGetWMName(display, window, &property) && property.value) {
    name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
  }
  return name;
}

// Searches depth first, because a window manager may nest a program's window inside its own frame.
Window search(Display* display, Window window, const std::string& title) {
  if (nameOf(display, window) == title) return window;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = search(display, children[i], title);
    if (children) XFree(children);
  }
  return found;
}

}  // namespace

unsigned long FindWindowByTitle(const std::string& title) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  const Window found = search(display, DefaultRootWindow(display), title);
  XCloseDisplay(display);
  return found;
}

bool AskWindowToClose(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask, the server delivers the event to the client that created the window.
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  // True does not mean the window has closed.
  return true;
}

}  // namespace ravelintest
