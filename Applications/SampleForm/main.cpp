// vantor-sample-form: the small form on which interface-use scenarios are recorded and replayed.
//
//   vantor-sample-form <record file>
//
// Shows a window of 400 x 300 pixels at (100, 100) of the X display, holding the name field
// (window pixels 20..380 x 40..70) and the buttons "OK" (20..120 x 230..270) and "Cancel"
// (140..240 x 230..270), and writes every input event it receives to the record file, one line
// each: "ready" once the window is shown, "press <button> <x> <y> <widget>", "release <button>
// <x> <y> <widget>" (screen pixels; widget "name", "ok", "cancel" or "none"), "key <text>" for a
// key that types into the focused name field; "submitted <name>" when "OK" is released, after
// which the program ends with status 0. Status 1 when the display or the file cannot be opened.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "CommandLineHelp.h"

namespace {

struct Widget {
  const char* name;
  int x1, y1, x2, y2;
  bool Contains(int x, int y) const { return x1 <= x && x < x2 && y1 <= y && y < y2; }
};

const Widget kWidgets[] = {
    {"name", 20, 40, 380, 70}, {"ok", 20, 230, 120, 270}, {"cancel", 140, 230, 240, 270}};

const char* widgetAt(int x, int y) {
  for (const Widget& w : kWidgets)
    if (w.Contains(x, y)) return w.name;
  return "none";
}

void draw(Display* display, Window window, GC gc, const std::string& text) {
  XClearWindow(display, window);
  for (const Widget& w : kWidgets)
    XDrawRectangle(display, window, gc, w.x1, w.y1, w.x2 - w.x1, w.y2 - w.y1);
  XDrawString(display, window, gc, 45, 255, "OK", 2);
  XDrawString(display, window, gc, 165, 255, "Cancel", 6);
  XDrawString(display, window, gc, 25, 60, text.c_str(), static_cast<int>(text.size()));
  XFlush(display);
}

}  // namespace

const char* const kUsage =
    "usage: vantor-sample-form <record file>\n"
    "Shows a form of 400 x 300 pixels at (100, 100) of the X display (a name field, OK and\n"
    "Cancel) and writes every input event it receives to the record file; it ends when OK is\n"
    "released. -h or --help prints this.\n";

int main(int argc, char** argv) {
  if (platform::AnswerHelp(argc, argv, kUsage)) return 0;
  if (argc != 2) {
    std::cerr << kUsage;
    return 1;
  }
  std::ofstream record(argv[1], std::ios::out | std::ios::trunc);
  Display* display = XOpenDisplay(nullptr);
  if (!record || !display) {
    std::cerr << "Cannot open " << (display ? "the record file" : "the X display") << ".\n";
    return 1;
  }
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  // Placed exactly where the recording expects it, whatever window manager runs.
  attributes.override_redirect = True;
  attributes.background_pixel = WhitePixel(display, screen);
  attributes.event_mask =
      ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask;
  const Window window = XCreateWindow(display, RootWindow(display, screen), 100, 100, 400, 300, 0,
                                      CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  GC gc = XCreateGC(display, window, 0, nullptr);
  XSetForeground(display, gc, BlackPixel(display, screen));
  XMapRaised(display, window);

  std::string text;
  bool nameFocused = false;
  bool pressedOk = false;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case MapNotify:
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        record << "ready" << std::endl;
        break;
      case Expose:
        draw(display, window, gc, text);
        break;
      case ButtonPress:
      case ButtonRelease: {
        const XButtonEvent& b = event.xbutton;
        const char* widget = widgetAt(b.x, b.y);
        const bool press = event.type == ButtonPress;
        record << (press ? "press " : "release ") << b.button << " " << b.x_root << " " << b.y_root
               << " " << widget << std::endl;
        if (press) {
          nameFocused = std::string(widget) == "name";
          pressedOk = std::string(widget) == "ok";
        } else if (pressedOk && std::string(widget) == "ok") {
          record << "submitted " << text << std::endl;
          // The graphics context is the client's own memory: closing the display leaves it.
          XFreeGC(display, gc);
          XDestroyWindow(display, window);
          XCloseDisplay(display);
          return 0;
        }
        break;
      }
      case KeyPress: {
        char buffer[8] = {0};
        KeySym symbol = 0;
        const int n = XLookupString(&event.xkey, buffer, sizeof(buffer) - 1, &symbol, nullptr);
        if (n == 1 && buffer[0] >= 32 && buffer[0] < 127 && nameFocused) {
          text += buffer[0];
          record << "key " << buffer[0] << std::endl;
          draw(display, window, gc, text);
        }
        break;
      }
      default:
        break;
    }
  }
}
