#pragma once
#include "Support/CopyPolicy.h"
#include "navigation/NavigationController.h"

namespace Pelmo {

// Keyboard flight with mouse look: "w"/"s" forward and back, "d"/"a" sideways, "r"/"f" up and
// down along the parent's Y axis, 300/301 pitch and 302/303 yaw while held; a drag turns the view.
class FreeFlightNavigation : public NavigationController {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(FreeFlightNavigation);
  FreeFlightNavigation(EngineContext* context, Ogre::SceneNode* baseNode);

  void mouseMoved(int, int) override {}
  void mouseDragged(int buttons, int dx, int dy) override;
  void mouseClicked(int) override {}
  void mouseWheelMoved(int) override {}
  void keyPressed(int key) override;
  void keyReleased(int key) override;
  Ogre::SceneNode* getCameraNode() override { return baseNode; }
  void update(float time, float dt) override;

  float speed = 1.4f;          // units per second
  float rotationSpeed = 1.0f;  // radians per second

 private:
  float forward = 0.0f;
  float strafe = 0.0f;
  float vertical = 0.0f;
  float yawInput = 0.0f;
  float pitchInput = 0.0f;
};

}  // namespace Pelmo
