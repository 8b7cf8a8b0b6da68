/*
 * Turns held keys into steady motion of the base node. Key events only store a sign per axis, and
 * update multiplies it by speed and dt, so the pace does not depend on the frame rate. Mouse drags
 * bypass this state and rotate the node at once.
 */
#include "navigation/FreeFlightNavigation.h"

#include <OgreSceneNode.h>

namespace Pelmo {

FreeFlightNavigation::FreeFlightNavigation(EngineContext* context_, Ogre::SceneNode* baseNode_)
    : NavigationController(FREE_FLIGHT, context_, baseNode_) {}

void FreeFlightNavigation::keyPressed(int key) {
  switch (key) {
    case 'w':
      forward = 1;
      break;
    case 's':
      forward = -1;
      break;
    case 'd':
      strafe = 1;
      break;
    case 'a':
      strafe = -1;
      break;
    case 'r':
      vertical = 1;
      break;
    case 'f':
      vertical = -1;
      break;
    case 300:
      pitchInput = 1;
      break;
    case 301:
      pitchInput = -1;
      break;
    case 302:
      yawInput = 1;
      break;
    case 303:
      yawInput = -1;
      break;
    default:
      break;
  }
}

// Either key of a pair clears its axis: pressing "w", then "s", then releasing "w" leaves forward
// at 0 until the next press.
void FreeFlightNavigation::keyReleased(int key) {
  switch (key) {
    case 'w':
    case 's':
      forward = 0;
      break;
    case 'a':
    case 'd':
      strafe = 0;
      break;
    case 'r':
    case 'f':
      vertical = 0;
      break;
    case 300:
    case 301:
      pitchInput = 0;
      break;
    case 302:
    case 303:
      yawInput = 0;
      break;
    default:
      break;
  }
}

void FreeFlightNavigation::mouseDragged(int, int dx, int dy) {
  const Ogre::Quaternion q = baseNode->getOrientation();
  // The pitch axis is the node's own X expressed in parent space, while the yaw uses the parent's
  // Y, which keeps the horizon level. A drag of 100 turns by 1 radian.
  baseNode->rotate(q * Ogre::Vector3::UNIT_X, Ogre::Radian(-dy * 0.01f), Ogre::Node::TS_PARENT);
  baseNode->rotate(Ogre::Vector3::UNIT_Y, Ogre::Radian(-dx * 0.01f), Ogre::Node::TS_PARENT);
}

void FreeFlightNavigation::update(float, float dt) {
  // The three moves add up: forward and strafe together cover about 1.98 units per second at speed
  // 1.4.
  baseNode->translate(
      baseNode->getOrientation() * (Ogre::Vector3::NEGATIVE_UNIT_Z * speed * dt * forward),
      Ogre::Node::TS_PARENT);
  baseNode->translate(baseNode->getOrientation() * (Ogre::Vector3::UNIT_X * speed * dt * strafe),
                      Ogre::Node::TS_PARENT);
  baseNode->translate(Ogre::Vector3::UNIT_Y * speed * dt * vertical, Ogre::Node::TS_PARENT);
  baseNode->rotate(Ogre::Vector3::UNIT_Y, Ogre::Radian(dt * rotationSpeed * yawInput),
                   Ogre::Node::TS_PARENT);
  // The orientation is read again so that the pitch axis includes the yaw just applied.
  baseNode->rotate(baseNode->getOrientation() * Ogre::Vector3::UNIT_X,
                   Ogre::Radian(dt * rotationSpeed * pitchInput), Ogre::Node::TS_PARENT);
}

}  // namespace Pelmo
