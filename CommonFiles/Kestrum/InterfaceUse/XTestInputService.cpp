/*
 * Turns input records into calls of the platform layer and reports whether they were all accepted.
 * A key record becomes one key press or release; a mouse record may combine a move with several
 * button flags, and the move goes first so that the buttons act at the new position.
 */
#include "InterfaceUse/XTestInputService.h"

#include <cmath>
#include <string>

#include "InterfaceUse/GUIKeyMap.h"
#include "SyntheticInput/SyntheticInput.h"

namespace {

struct ButtonFlag {
  int flag;
  platform::MouseButton button;
  bool down;
};

// Each press stands before its release, so a record carrying both flags of a button makes a click.
const ButtonFlag kButtonFlags[] = {
    {GUIInputRecord::kLeftDown, platform::MouseButton::Left, true},
    {GUIInputRecord::kLeftUp, platform::MouseButton::Left, false},
    {GUIInputRecord::kRightDown, platform::MouseButton::Right, true},
    {GUIInputRecord::kRightUp, platform::MouseButton::Right, false},
    {GUIInputRecord::kMiddleDown, platform::MouseButton::Middle, true},
    {GUIInputRecord::kMiddleUp, platform::MouseButton::Middle, false}};

}  // namespace

bool XTestInputService::SendInput(const GUIInputRecord& record) {
  if (record.kind == GUIInputRecord::K_Mouse) return sendMouse(record);
  const std::string symbol = GUIKeyMap::GetKeySymbolName(record.virtualKey);
  if (symbol.empty()) return false;
  return platform::SendKey(symbol, (record.flags & GUIInputRecord::kKeyUp) == 0);
}

bool XTestInputService::sendMouse(const GUIInputRecord& record) {
  bool sent = true;
  if (record.flags & GUIInputRecord::kMove) {
    int width = 0;
    int height = 0;
    GetScreenSize(width, height);
    int x = record.dx;
    int y = record.dy;
    if (record.flags & GUIInputRecord::kAbsolute) {
      x = AbsoluteToPixel(record.dx, width);
      y = AbsoluteToPixel(record.dy, height);
    } else {
      int px = 0;
      int py = 0;
      // A relative move needs the current position; without it the record is dropped, its button
      // flags included.
      if (!platform::GetPointerPosition(px, py)) return false;
      x += px;
      y += py;
    }
    sent = platform::MovePointerTo(x, y);
  }
  for (const ButtonFlag& b : kButtonFlags) {
    // The call stands left of && so that a button event is still sent after an earlier failure.
    if (record.flags & b.flag) sent = platform::SendMouseButton(b.button, b.down) && sent;
  }
  return sent;
}

void XTestInputService::GetScreenSize(int& width, int& height) {
  const platform::ScreenSize size = platform::GetScreenSize();
  // The two sizes are taken as a pair: one that is not positive discards both.
  if (size.width > 0 && size.height > 0) {
    width = size.width;
    height = size.height;
  } else {
    width = m_configuredWidth;
    height = m_configuredHeight;
  }
}

bool XTestInputService::GetCursorPos(int& x, int& y) { return platform::GetPointerPosition(x, y); }

void XTestInputService::SetConfiguredScreenSize(int width, int height) {
  m_configuredWidth = width;
  m_configuredHeight = height;
}

int XTestInputService::AbsoluteToPixel(int absolute, int pixels) {
  if (pixels <= 1) return 0;
  // On 1920 pixels, 65535 gives 1919, the last pixel, and 32768 gives 959.51, rounded to 960.
  return static_cast<int>(std::lround(absolute * (pixels - 1) / 65535.0));
}
