#pragma once
#include "Support/CopyPolicy.h"
#include "navigation/NavigationController.h"

namespace Pelmo {

// Inert: leaves the camera wherever the camera object's own transform puts it.
class NoneNavigation : public NavigationController {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(NoneNavigation);
  NoneNavigation(EngineContext* context, Ogre::SceneNode* baseNode);

  void mouseMoved(int, int) override {}
  void mouseDragged(int, int, int) override {}
  void mouseClicked(int) override {}
  void mouseWheelMoved(int) override {}
  void keyPressed(int) override {}
  void keyReleased(int) override {}
  Ogre::SceneNode* getCameraNode() override { return baseNode; }
  void update(float, float) override {}

 protected:
  // An inert controller that reports another mode.
  NoneNavigation(NavigationMode mode, EngineContext* context, Ogre::SceneNode* baseNode);
};

}  // namespace Pelmo
