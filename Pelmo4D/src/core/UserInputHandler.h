#pragma once
#include "Support/CopyPolicy.h"

namespace Pelmo {

// Input events handed to the engine by its host: the viewer takes them and passes them on to the
// active camera's navigation controller. Button arguments are sums of the MOUSE_ masks.
class UserInputHandler {
 public:
  static constexpr int MOUSE_LMB = 1;
  static constexpr int MOUSE_MMB = 2;
  static constexpr int MOUSE_RMB = 4;

  virtual void mouseMoved(int x, int y) = 0;
  virtual void mouseDragged(int buttons, int dx, int dy) = 0;
  virtual void mouseClicked(int button) = 0;
  virtual void mouseWheelMoved(int delta) = 0;
  virtual void keyPressed(int key) = 0;
  virtual void keyReleased(int key) = 0;

 protected:
  // An interface: implementations decide whether they copy.
  UserInputHandler() {}
  VANTOR_DEFAULT_COPY_AND_MOVE(UserInputHandler);
  // Not virtual: nothing is deleted through this interface, which its protection makes sure of.
  ~UserInputHandler() {}
};

}  // namespace Pelmo
