#pragma once
// Where the interface-use simulation sends its synthetic input and reads the screen: one input
// record per call in the desktop's own form (absolute mouse moves scaled to 0..65535, the
// synthetic-input button flags, virtual-key presses and releases), the screen size and the
// pointer position.
//
// One service is current per process. The default is XTestInputService, which injects into the
// X display; tests and batch hosts install their own with SetCurrent and keep ownership of it.
// Raises no message.
#include "CopyPolicy.h"

// One synthetic input: a mouse record (kind 0: dx, dy, mouse data, flags) or a keyboard record
// (kind 1: virtual key, scan code, flags). Time and extra information are always 0.
struct GUIInputRecord {
  enum Kind { K_Mouse = 0, K_Keyboard = 1 };
  // Mouse flags.
  static constexpr int kMove = 0x0001;
  static constexpr int kLeftDown = 0x0002;
  static constexpr int kLeftUp = 0x0004;
  static constexpr int kRightDown = 0x0008;
  static constexpr int kRightUp = 0x0010;
  static constexpr int kMiddleDown = 0x0020;
  static constexpr int kMiddleUp = 0x0040;
  static constexpr int kAbsolute = 0x8000;
  // Keyboard flag.
  static constexpr int kKeyUp = 0x0002;

  int kind = K_Mouse;
  int dx = 0;
  int dy = 0;
  int mouseData = 0;
  int virtualKey = 0;
  int scanCode = 0;
  int flags = 0;
  unsigned time = 0;
  unsigned long extraInfo = 0;
};

class GUIInputService {
 public:
  GUIInputService() = default;
  virtual ~GUIInputService() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(GUIInputService);

  // Injects the record; false when it could not be delivered.
  virtual bool SendInput(const GUIInputRecord& record) = 0;
  // Width and height of the screen in pixels.
  virtual void GetScreenSize(int& width, int& height) = 0;
  // The pointer position in screen pixels; false when it cannot be read.
  virtual bool GetCursorPos(int& x, int& y) = 0;

  // The current service (the X display's unless one was installed).
  static GUIInputService& Current();
  // Installs a service (kept by the caller) or, with null, the default again; returns the one
  // that was installed before (null for the default).
  static GUIInputService* SetCurrent(GUIInputService* service);
};
