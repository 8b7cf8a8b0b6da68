// The interface-use events driving a real X display (run under Xvfb): the pointer lands where
// MoveMouse puts it, and clicks and typed text reach a small window of ours.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InterfaceUse/GUIEvent.h"
#include "InterfaceUse/GUIInputService.h"
#include "InterfaceUse/GUIKeyMap.h"
#include "PrivateDisplay.h"
#include "SyntheticInput/SyntheticInput.h"

// Xlib last: its macros must not reach the other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

bool HaveDisplay() {
  return std::getenv("DISPLAY") != nullptr && platform::SyntheticInputAvailable();
}

// A mapped, focused 300 x 200 window at (0, 0) that records clicks and the text typed into it.
class InputWindow {
 public:
  InputWindow() : m_display(XOpenDisplay(nullptr)) {
    const int screen = DefaultScreen(m_display);
    m_window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, 0, 300, 200, 0,
                                   BlackPixel(m_display, screen), WhitePixel(m_display, screen));
    XSelectInput(m_display, m_window,
                 ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask);
    XMapRaised(m_display, m_window);
    XEvent event;
    do XNextEvent(m_display, &event);
    while (event.type != MapNotify);
    XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
    XSync(m_display, False);
  }
  ~InputWindow() {
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
  }
  // The destructor closes the window and the display: a copy would close them twice.
  InputWindow(const InputWindow&) = delete;
  InputWindow& operator=(const InputWindow&) = delete;

  // Reads the pending events: "P<button>@x,y" and "R<button>" per click, the typed text as is.
  std::string Drain() {
    std::string seen;
    XSync(m_display, False);
    while (XPending(m_display)) {
      XEvent event;
      XNextEvent(m_display, &event);
      if (event.type == ButtonPress) {
        seen += "P" + std::to_string(event.xbutton.button) + "@" + std::to_string(event.xbutton.x) +
                "," + std::to_string(event.xbutton.y) + " ";
      } else if (event.type == ButtonRelease) {
        seen += "R" + std::to_string(event.xbutton.button) + " ";
      } else if (event.type == KeyPress) {
        char text[8] = {0};
        const int n = XLookupString(&event.xkey, text, sizeof text, nullptr, nullptr);
        if (n == 1 && text[0] == '\r') text[0] = '\n';
        seen.append(text, n);
      }
    }
    return seen;
  }

 private:
  Display* m_display;
  Window m_window;
};

// Types each character as the interface-use results do: its keys pressed in order and released
// in reverse order.
void Type(GUIEvent& event, const std::string& text) {
  for (char c : text) {
    const std::vector<int> keys = GUIKeyMap::fromCharToVK(static_cast<unsigned char>(c));
    for (int key : keys) event.PressKey(key);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) event.ReleaseKey(*key);
  }
}

TEST(GUIEventX, MoveMousePutsThePointerOnThePixel) {
  vantortest::PrivateDisplay display;  // no other test moves this pointer
  if (!HaveDisplay()) GTEST_SKIP() << "no X display with XTest";
  GUIEvent event;
  int width = 0;
  int height = 0;
  GUIInputService::Current().GetScreenSize(width, height);
  const struct { int x, y; } targets[] = {{960, 540}, {0, 0}, {width - 1, height - 1}, {17, 301}};
  for (const auto& t : targets) {
    event.MoveMouse(t.x, t.y);
    int x = -1;
    int y = -1;
    ASSERT_TRUE(GUIInputService::Current().GetCursorPos(x, y));
    EXPECT_EQ(x, t.x);
    EXPECT_EQ(y, t.y);
  }
}

TEST(GUIEventX, ClicksAndTypedTextReachTheWindow) {
  vantortest::PrivateDisplay display;  // no other test moves this pointer
  if (!HaveDisplay()) GTEST_SKIP() << "no X display with XTest";
  InputWindow window;
  GUIEvent event;
  event.SetMousePath({{40, 30}, {120, 80}});
  event.SetNumMouseSteps(2);
  while (event.UpdateMouse()) {
  }
  window.Drain();
  event.MouseButtonDown(GUIInputRecord::kLeftDown);
  event.MouseButtonUp(GUIInputRecord::kLeftUp);
  event.MouseButtonDown(GUIInputRecord::kRightDown);
  event.MouseButtonUp(GUIInputRecord::kRightUp);
  EXPECT_EQ(window.Drain(), "P1@120,80 R1 P3@120,80 R3 ");

  Type(event, "Hello World 42\r");
  EXPECT_EQ(window.Drain(), "Hello World 42\n");

  // In cascade mode nothing reaches the display.
  event.setCascadeMode(true);
  Type(event, "x");
  event.MouseButtonDown(GUIInputRecord::kLeftDown);
  event.MouseButtonUp(GUIInputRecord::kLeftUp);
  EXPECT_EQ(window.Drain(), "");
}

}  // namespace
