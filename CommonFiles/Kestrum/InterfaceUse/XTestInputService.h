#pragma once
// The default synthetic-input service: input records injected into the X display through the
// platform's synthetic-input layer (XTest). Absolute moves are mapped back from 0..65535 to the
// screen's pixels, each button flag becomes a button press or release, virtual keys are pressed
// through their X key symbols (GUIKeyMap::GetKeySymbolName).
//
// Without a display the screen size is the configured one (1920 x 1080 unless set), as batch
// runs in cascade mode need it, and nothing is injected. Raises no message.
#include "InterfaceUse/GUIInputService.h"

class XTestInputService : public GUIInputService {
 public:
  XTestInputService() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(XTestInputService);

  bool SendInput(const GUIInputRecord& record) override;
  void GetScreenSize(int& width, int& height) override;
  bool GetCursorPos(int& x, int& y) override;

  // The screen size used when no display answers.
  void SetConfiguredScreenSize(int width, int height);

  // The pixel of an absolute coordinate 0..65535 on an axis of `pixels` pixels (the inverse of
  // the events' scaling, exact for every pixel).
  static int AbsoluteToPixel(int absolute, int pixels);

 private:
  bool sendMouse(const GUIInputRecord& record);

  int m_configuredWidth = 1920;
  int m_configuredHeight = 1080;
};
