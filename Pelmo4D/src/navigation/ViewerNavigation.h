#pragma once
#include "Support/CopyPolicy.h"
#include "navigation/NavigationController.h"

namespace Pelmo {

// Orbit, pan, zoom and roll around the base node: the base node carries yaw, roll and the pivot
// position, a pivot node below it the pitch, and an eye node 10 units along the pivot's +Z axis
// the camera.
class ViewerNavigation : public NavigationController {
 public:
  // A copy would destroy the pivot and eye scene nodes twice.
  VANTOR_NO_COPY_NO_MOVE(ViewerNavigation);
  ViewerNavigation(EngineContext* context, Ogre::SceneNode* baseNode);
  // Removes the pivot and eye nodes from the scene graph.
  ~ViewerNavigation() override;

  void mouseMoved(int, int) override {}
  // Left: orbit; middle: pan; right: zoom; left and right: roll.
  void mouseDragged(int buttons, int dx, int dy) override;
  void mouseClicked(int) override {}
  void mouseWheelMoved(int delta) override;
  void keyPressed(int) override {}
  void keyReleased(int) override {}
  Ogre::SceneNode* getCameraNode() override { return eyeNode; }
  void update(float, float) override {}

  Ogre::SceneNode* getPivotNode() const { return pivotNode; }

 private:
  void zoom(float value);
  // Distance between eye and base, each position relative to its own parent, times 0.01.
  float stepScale() const;

  Ogre::SceneNode* pivotNode;
  Ogre::SceneNode* eyeNode;
};

}  // namespace Pelmo
