/*
 * Moves and turns the base node towards a named object, a part of the remaining way per update.
 * The object is looked up again on each call, so no pointer to it is kept between frames. The move
 * comes first because the aim is taken from the new position.
 */
#include "navigation/FollowObjectNavigation.h"

#include <OgreMath.h>
#include <OgreSceneNode.h>

#include <cmath>

#include "core/EngineContext.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"

namespace Pelmo {

FollowObjectNavigation::FollowObjectNavigation(EngineContext* context_, Ogre::SceneNode* baseNode_)
    : NoneNavigation(FOLLOW_OBJECT, context_, baseNode_) {}

void FollowObjectNavigation::update(float, float dt) {
  if (!context->isSceneShown()) return;
  PelmoScene* scene = context->getCurrentScene();
  if (!scene->containsObject(targetName)) return;
  const Ogre::SceneNode* target = scene->searchObject(targetName)->getHighestAttachNode();

  const Ogre::Vector3 t = target->_getDerivedPosition();
  const Ogre::Vector3 goal = t + Ogre::Vector3(offset[0], offset[1], offset[2]);
  const Ogre::Vector3 p = baseNode->getPosition();
  // At dt = 0.1 a gap of 10 units shrinks by 2.
  const Ogre::Vector3 moved = p + (goal - p) * dt * 2.0f;
  baseNode->setPosition(moved);

  // Aims at the target itself, not at the offset goal.
  const Ogre::Vector3 d = t - moved;
  const float yaw = std::atan2(-d.x, -d.z);
  const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
  const Ogre::Quaternion desired = Ogre::Quaternion(Ogre::Radian(yaw), Ogre::Vector3::UNIT_Y) *
                                   Ogre::Quaternion(Ogre::Radian(pitch), Ogre::Vector3::UNIT_X);
  const Ogre::Quaternion current = baseNode->getOrientation();
  // Once within 0.001 radians the orientation is left alone.
  if (desired.equals(current, Ogre::Radian(0.001f))) return;

  const float angle = 2.0f * Ogre::Math::ACos(std::fabs(current.Dot(desired))).valueRadians();
  // The angle cancels out and f is 4 * dt: 0.4 at dt = 0.1, capped at 1 from 0.25 on.
  float f = angle > 0.0f ? (angle * dt * 4.0f) / angle : 1.0f;
  if (f > 1.0f) f = 1.0f;
  baseNode->setOrientation(Ogre::Quaternion::Slerp(f, current, desired, false));
}

}  // namespace Pelmo
