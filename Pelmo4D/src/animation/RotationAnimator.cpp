/*
 * Interpolates a node's orientation between the one it has at the first update and a fixed target.
 * The start is read then and not at construction, so whatever turns the node in between is taken
 * into account.
 */
#include "animation/RotationAnimator.h"

#include <OgreSceneNode.h>

namespace Pelmo {

RotationAnimator::RotationAnimator(SceneObject* object_, const Rotation& target_, float duration_,
                                   bool smooth_)
    : Animator(object_, ORIENTATION),
      target(target_),
      duration(duration_),
      start(0.0f, 0.0f, 0.0f, 1.0f),
      startTime(-1.0f),
      smooth(smooth_) {}

void RotationAnimator::update(float time, float) {
  // The value -1 marks an animator that has not run yet.
  if (startTime == -1.0f) {
    const Ogre::Quaternion q = node()->getOrientation();
    start = Rotation(q.x, q.y, q.z, q.w);
    startTime = time;
  }
  const float s = timedFraction(time, startTime, duration, smooth);
  const Ogre::Quaternion to(target.w, target.x, target.y, target.z);
  // Writes the target itself, so the end orientation carries no interpolation error.
  if (finished) {
    node()->setOrientation(to);
    return;
  }
  const Ogre::Quaternion from(start.w, start.x, start.y, start.z);
  // The last argument asks for the shortest path: a quaternion and its negative are the same
  // rotation, and without it the turn could go the long way round.
  node()->setOrientation(Ogre::Quaternion::Slerp(s, from, to, true));
}

}  // namespace Pelmo
