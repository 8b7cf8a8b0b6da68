/*
 * Sends fake mouse and keyboard events through XTest and reads pointer, screen size and windows
 * back through Xlib. The senders pass a small function to sendInput, which opens the display, runs
 * the function and syncs; the readers open the display themselves and need no XTest. A DisplayPtr
 * closes the connection on every way out.
 */
#include "SyntheticInput.h"

#include <cstdlib>
#include <memory>

// Xlib last: its macros (None, Status, Bool) must not reach other headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace platform {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// The default display when it offers XTest; null otherwise.
DisplayPtr openInputDisplay() {
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return display;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  // Resetting closes the connection, so callers have just the null case to check.
  if (!XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor)) display.reset();
  return display;
}

// Sends what send() queues and waits until the server has handled it.
template <typename Send>
bool sendInput(Send send) {
  DisplayPtr display = openInputDisplay();
  if (!display) return false;
  // A refused request, such as an unknown key, ends here without a sync.
  if (!send(display.get())) return false;
  XSync(display.get(), False);
  return true;
}

}  // namespace

bool SyntheticInputAvailable() { return openInputDisplay() != nullptr; }

ScreenSize GetScreenSize() {
  ScreenSize size;
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return size;
  const int screen = DefaultScreen(display.get());
  size.width = DisplayWidth(display.get(), screen);
  size.height = DisplayHeight(display.get(), screen);
  return size;
}

bool GetPointerPosition(int& x, int& y) {
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return false;
  Window root = 0, child = 0;
  int windowX = 0, windowY = 0;
  unsigned mask = 0;
  // The coordinates are relative to the root window, hence screen pixels. The result is False when
  // the pointer is on another screen.
  return XQueryPointer(display.get(), DefaultRootWindow(display.get()), &root, &child, &x, &y,
                       &windowX, &windowY, &mask) == True;
}

bool MovePointerTo(int x, int y) {
  return sendInput([&](Display* display) {
    return XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime) != 0;
  });
}

bool SendMouseButton(MouseButton button, bool down) {
  return sendInput([&](Display* display) {
    // The values of MouseButton are X's own button numbers, so the cast needs no table.
    return XTestFakeButtonEvent(display, static_cast<unsigned>(button), down ? True : False,
                                CurrentTime) != 0;
  });
}

bool ClickMouseButton(MouseButton button) {
  // Each call uses its own connection. The press is synced before the release is sent, which keeps
  // their order; if the press fails, no release follows.
  return SendMouseButton(button, true) && SendMouseButton(button, false);
}

bool SendKey(const std::string& keySymbolName, bool down) {
  return sendInput([&](Display* display) {
    // XTest takes key codes, so the name becomes a symbol and then the code of a key carrying it.
    // No modifier is added: where "a" and "A" share a key, both names press that same key.
    const KeySym symbol = XStringToKeysym(keySymbolName.c_str());
    if (symbol == NoSymbol) return false;
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0) return false;
    return XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime) != 0;
  });
}

bool TypeKey(const std::string& keySymbolName) {
  return SendKey(keySymbolName, true) && SendKey(keySymbolName, false);
}

namespace {

// Whether the window or one of the windows below it is viewable with that size near (x, y).
bool shownBelow(Display* display, Window window, int x, int y, int width, int height) {
  XWindowAttributes attributes;
  // For a wanted 400 x 300, a window of 402 x 298 passes and one of 403 x 300 does not.
  if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
      std::abs(attributes.width - width) <= 2 && std::abs(attributes.height - height) <= 2) {
    int screenX = 0, screenY = 0;
    Window child = 0;
    // The attributes give a position relative to the parent window; translating the window's own
    // (0, 0) gives screen pixels.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &screenX, &screenY,
                          &child);
    if (std::abs(screenX - x) <= 50 && std::abs(screenY - y) <= 50) return true;
  }
  // A window manager may put a program's window inside a frame, so a mismatch here still leaves
  // the windows below to search.
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i)
    found = shownBelow(display, children[i], x, y, width, height);
  // Xlib allocates the list and leaves it to the caller to free; it is null for a window without
  // children.
  if (children) XFree(children);
  return found;
}

}  // namespace

bool WindowShownAt(int x, int y, int width, int height) {
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return false;
  return shownBelow(display.get(), DefaultRootWindow(display.get()), x, y, width, height);
}

}  // namespace platform
