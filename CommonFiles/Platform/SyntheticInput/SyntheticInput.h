#pragma once
// Synthetic mouse and keyboard input sent to the X display as if a user had given it, and the
// pointer position and screen size read back from it (XTest and Xlib). One process-wide layer for
// every part of the project that drives the desktop: the head tracker's pointer, the simulated
// interface use. Each call opens the default display (DISPLAY), sends and flushes, and closes it,
// so no X state is shared between callers or threads.
//
// Without a display (or without the XTest extension) the senders return false and the readers
// report nothing. Raises no numbered message; Xlib headers stay in the source.
#include <string>

namespace platform {

enum class MouseButton { Left = 1, Middle = 2, Right = 3 };

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// True when the default display opens and offers XTest.
bool SyntheticInputAvailable();
// Width and height in pixels of the default screen; zeros without a display.
ScreenSize GetScreenSize();
// The pointer position in screen pixels; false without a display.
bool GetPointerPosition(int& x, int& y);
// Moves the pointer to the screen pixel (x, y) of the default screen.
bool MovePointerTo(int x, int y);
// Presses (down true) or releases a mouse button at the current pointer position.
bool SendMouseButton(MouseButton button, bool down);
// Presses and releases the button.
bool ClickMouseButton(MouseButton button);
// Presses or releases the key of a key-symbol name as X names them ("a", "Return", "F5",
// "Shift_L"); false for a name the display's keyboard has no key for.
bool SendKey(const std::string& keySymbolName, bool down);
// Presses and releases the key.
bool TypeKey(const std::string& keySymbolName);

// Whether a window is shown on the default display with the given size (within 2 pixels) and
// its top-left corner within 50 pixels of (x, y) in screen pixels (a window manager's frame may
// shift a window by its border); false without a display.
bool WindowShownAt(int x, int y, int width, int height);

}  // namespace platform
