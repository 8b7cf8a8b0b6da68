#pragma once
#include <string>

#include "NavigationController.h"

namespace Pelmo {

// Chases the object named targetName of the viewer's current scene: each update closes the
// fraction 2 * dt of the way to the target's world position plus the offset and turns smoothly
// towards the target without roll. Idles while there is no such object.
class FollowObjectNavigation : public NavigationController {
 public:
  FollowObjectNavigation(PelmoViewer* viewer, Ogre::SceneNode* baseNode);

  void mouseMoved(int, int) override {}
  void mouseDragged(int, int, int) override {}
  void mouseClicked(int) override {}
  void mouseWheelMoved(int) override {}
  void keyPressed(int) override {}
  void keyReleased(int) override {}
  Ogre::SceneNode* getCameraNode() override { return baseNode; }
  void update(float time, float dt) override;

  std::string targetName;
  float offset[3] = {0.0f, 0.0f, 0.0f};
};

}  // namespace Pelmo
