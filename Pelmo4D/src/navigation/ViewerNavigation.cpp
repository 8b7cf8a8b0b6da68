/*
 * Orbits, pans, zooms and rolls the camera through a chain of three nodes: base, pivot and eye.
 * Input changes the nodes directly, so nothing is left for update. Pan and zoom steps grow with
 * the distance from stepScale.
 */
#include "navigation/ViewerNavigation.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>

namespace Pelmo {

namespace {
const float kDragDegrees = 0.13f;
}  // namespace

ViewerNavigation::ViewerNavigation(EngineContext* context_, Ogre::SceneNode* baseNode_)
    : NavigationController(VIEWER, context_, baseNode_) {
  pivotNode = baseNode->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
  eyeNode = pivotNode->createChildSceneNode(Ogre::Vector3(0, 0, 10), Ogre::Quaternion::IDENTITY);
}

ViewerNavigation::~ViewerNavigation() {
  // The base node must still exist here, as it supplies the manager; the child is destroyed before
  // its parent.
  Ogre::SceneManager* manager = baseNode->getCreator();
  manager->destroySceneNode(eyeNode);
  manager->destroySceneNode(pivotNode);
}

float ViewerNavigation::stepScale() const {
  // With the base at its parent's origin and the eye at its initial (0, 0, 10) this is 0.1.
  return (eyeNode->getPosition() - baseNode->getPosition()).length() * 0.01f;
}

void ViewerNavigation::mouseDragged(int buttons, int dx, int dy) {
  switch (buttons) {
    case MOUSE_LMB:
      // Yaw and pitch go to separate nodes, so orbiting does not build up roll.
      baseNode->rotate(Ogre::Vector3::UNIT_Y, Ogre::Degree(-dx * kDragDegrees),
                       Ogre::Node::TS_LOCAL);
      pivotNode->pitch(Ogre::Degree(-dy * kDragDegrees), Ogre::Node::TS_LOCAL);
      break;
    case MOUSE_MMB: {
      // Moving against the drag horizontally makes the scene appear to follow the mouse.
      const Ogre::Vector3 v(-dx * 0.2f, dy * 0.2f, 0.0f);
      const Ogre::Quaternion q = getCameraNode()->_getDerivedOrientation();
      baseNode->translate(q * v * stepScale(), Ogre::Node::TS_WORLD);
      break;
    }
    case MOUSE_RMB:
      zoom(static_cast<float>(dy));
      break;
    case MOUSE_LMB + MOUSE_RMB:
      baseNode->roll(Ogre::Degree(dx * kDragDegrees), Ogre::Node::TS_LOCAL);
      break;
    default:
      break;
  }
}

void ViewerNavigation::mouseWheelMoved(int delta) { zoom(delta * 5.0f); }

void ViewerNavigation::zoom(float value) {
  const Ogre::Quaternion q = getCameraNode()->_getDerivedOrientation();
  // Positive values move the eye backwards along its own +Z: one wheel unit at scale 0.1 moves it
  // 0.5.
  eyeNode->translate(q * Ogre::Vector3(0, 0, value) * stepScale(), Ogre::Node::TS_WORLD);
}

}  // namespace Pelmo
