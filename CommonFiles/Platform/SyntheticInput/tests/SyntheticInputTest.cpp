/*
 * Tests synthetic input against a real X server by reading its effects back: the pointer position,
 * the events that reach a window and the windows on the screen. EventWindow has its own
 * connection, separate from those the tested calls open, so what it records has passed through the
 * server. Tests that need a display skip themselves without one; the last also checks the answers
 * for a display that cannot be opened.
 */
#include "SyntheticInput/SyntheticInput.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PrivateDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

bool HaveDisplay() {
  // XTest is asked for too, since the senders need it.
  return std::getenv("DISPLAY") != nullptr && platform::SyntheticInputAvailable();
}

// A mapped, focused window (by default at (0, 0), 200 x 200 pixels) that records button and key
// events.
class EventWindow {
 public:
  EventWindow(int x = 0, int y = 0, unsigned width = 200, unsigned height = 200)
      : m_display(XOpenDisplay(nullptr)) {
    const int screen = DefaultScreen(m_display);
    m_window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), x, y, width, height, 0,
                                   BlackPixel(m_display, screen), WhitePixel(m_display, screen));
    // Selected before mapping; otherwise the MapNotify awaited below would not be reported.
    XSelectInput(
        m_display, m_window,
        ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    XMapRaised(m_display, m_window);
    XEvent event;
    // X refuses the input focus to a window that is not yet viewable, so the constructor waits
    // until it is mapped.
    do XNextEvent(m_display, &event);
    while (event.type != MapNotify);
    // Key events go to the focused window, whereas button events go to the one under the pointer.
    XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
    XSync(m_display, False);
  }
  ~EventWindow() {
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
  }
  // A copy would destroy the X window and close the display connection twice.
  EventWindow(const EventWindow&) = delete;
  EventWindow& operator=(const EventWindow&) = delete;

  // The (type, button or key symbol) of every pending input event.
  std::vector<std::pair<int, unsigned long>> Drain() {
    std::vector<std::pair<int, unsigned long>> seen;
    // The senders return after the server has handled their events; this sync then brings the
    // resulting events into the local queue, so XPending sees them.
    XSync(m_display, False);
    while (XPending(m_display)) {
      XEvent event;
      XNextEvent(m_display, &event);
      // Other events, such as those from mapping the window, are dropped. Index 0 below asks for
      // the key's symbol without Shift.
      if (event.type == ButtonPress || event.type == ButtonRelease)
        seen.emplace_back(event.type, event.xbutton.button);
      else if (event.type == KeyPress || event.type == KeyRelease)
        seen.emplace_back(event.type, XLookupKeysym(&event.xkey, 0));
    }
    return seen;
  }

 private:
  Display* m_display;
  Window m_window;
};

TEST(SyntheticInput, PointerMovesAreReadBackFromTheDisplay) {
  vantortest::PrivateDisplay display;  // no other test moves this pointer
  if (!HaveDisplay()) GTEST_SKIP() << "no X display with XTest";
  const platform::ScreenSize size = platform::GetScreenSize();
  ASSERT_GT(size.width, 0);
  ASSERT_GT(size.height, 0);
  // Pixels count from 0, so the last reachable one is width - 1, height - 1.
  const std::pair<int, int> targets[] = {
      {0, 0}, {123, 77}, {size.width - 1, size.height - 1}, {size.width / 2, 5}};
  for (const auto& target : targets) {
    ASSERT_TRUE(platform::MovePointerTo(target.first, target.second));
    // No target has these values, so a call that left x and y unwritten would fail the comparison.
    int x = -1, y = -1;
    ASSERT_TRUE(platform::GetPointerPosition(x, y));
    EXPECT_EQ(x, target.first);
    EXPECT_EQ(y, target.second);
  }
}

TEST(SyntheticInput, ButtonsAndKeysReachTheWindowUnderThePointer) {
  vantortest::PrivateDisplay display;  // no other test moves this pointer
  if (!HaveDisplay()) GTEST_SKIP() << "no X display with XTest";
  EventWindow window;
  // Lies inside the default window, which spans 200 x 200 pixels from (0, 0).
  ASSERT_TRUE(platform::MovePointerTo(50, 50));
  // Discards what came before, so the comparison below starts from an empty list.
  window.Drain();
  ASSERT_TRUE(platform::ClickMouseButton(platform::MouseButton::Left));
  ASSERT_TRUE(platform::ClickMouseButton(platform::MouseButton::Right));
  ASSERT_TRUE(platform::SendMouseButton(platform::MouseButton::Middle, true));
  ASSERT_TRUE(platform::SendMouseButton(platform::MouseButton::Middle, false));
  ASSERT_TRUE(platform::TypeKey("a"));
  // Buttons appear as X numbers: left 1, right 3, middle 2. The order of sending must be kept.
  const std::vector<std::pair<int, unsigned long>> expected = {
      {ButtonPress, 1}, {ButtonRelease, 1}, {ButtonPress, 3}, {ButtonRelease, 3},
      {ButtonPress, 2}, {ButtonRelease, 2}, {KeyPress, XK_a}, {KeyRelease, XK_a}};
  EXPECT_EQ(window.Drain(), expected);
}

// A shown window is found by its size and place; another size or place, or a window that has
// gone, is not.
TEST(SyntheticInput, AShownWindowIsFoundByItsSizeAndPlace) {
  vantortest::PrivateDisplay display;
  if (!HaveDisplay()) GTEST_SKIP() << "no X display with XTest";
  {
    EventWindow window(100, 100, 400, 300);
    struct Case {
      int x, y, width, height;
      bool found;
    };
    // The second case is off by 30 in x and y, by 1 in width and 2 in height, all within the
    // limits of 50 and 2. The others each break one limit: width by 20, height by 50, x by 200, y
    // by 60.
    for (const Case& c : {Case{100, 100, 400, 300, true}, Case{130, 70, 401, 298, true},
                          Case{100, 100, 420, 300, false}, Case{100, 100, 400, 250, false},
                          Case{300, 100, 400, 300, false}, Case{100, 160, 400, 300, false}})
      EXPECT_EQ(platform::WindowShownAt(c.x, c.y, c.width, c.height), c.found)
          << c.x << " " << c.y << " " << c.width << " " << c.height;
  }
  // The window was destroyed at the end of the block above.
  EXPECT_FALSE(platform::WindowShownAt(100, 100, 400, 300));
}

TEST(SyntheticInput, UnknownKeyNamesAndMissingDisplaysAreRefused) {
  // Runs while DISPLAY is still unchanged; without a display the refusal would not show that the
  // name is unknown.
  if (HaveDisplay()) {
    EXPECT_FALSE(platform::TypeKey("NoSuchKeyName"));
  }
  ::setenv("DISPLAY", ":-1", 1);
  // Every call opens the display anew, so the changed variable counts at once; a kept connection
  // would still succeed here.
  EXPECT_FALSE(platform::SyntheticInputAvailable());
  EXPECT_FALSE(platform::MovePointerTo(1, 1));
  EXPECT_FALSE(platform::ClickMouseButton(platform::MouseButton::Left));
  int x = 0, y = 0;
  EXPECT_FALSE(platform::GetPointerPosition(x, y));
  EXPECT_FALSE(platform::WindowShownAt(0, 0, 1, 1));
  EXPECT_EQ(platform::GetScreenSize().width, 0);
}

}  // namespace
