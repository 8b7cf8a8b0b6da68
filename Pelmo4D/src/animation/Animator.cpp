/*
 * Shared helpers for timed behaviours: a subclass turns the frame time into a fraction of the way,
 * then mixes its start and target values by it. Reaching the end also sets the finished flag.
 */
#include "animation/Animator.h"

#include <OgreSceneNode.h>

#include "math/Vect3.h"
#include "scene/SceneObject.h"

namespace Pelmo {

Animator::Animator(SceneObject* object_, int propertyMask_)
    : object(object_), propertyMask(propertyMask_), finished(false) {}

Animator::~Animator() = default;

float Animator::timedFraction(float time, float startTime, float duration, bool ease) {
  const float t = time - startTime;
  // Tested before the division, so a duration of 0 never divides by zero.
  if (duration <= t) {
    finished = true;
    return 1.0f;
  }
  const float s = t / duration;
  // Eased, a quarter of the time gives 0.1875 - 0.03125 = 0.15625 of the way.
  return ease ? 3.0f * s * s - 2.0f * s * s * s : s;
}

// Returning b itself avoids the rounding error that a + (b - a) can leave.
float Animator::mix(float a, float b, float s) { return s >= 1.0f ? b : a + (b - a) * s; }

void Animator::setPositionBetween(const Vect3& start, const Vect3& target, float s) {
  node()->setPosition(mix(start.x, target.x, s), mix(start.y, target.y, s),
                      mix(start.z, target.z, s));
}

Ogre::SceneNode* Animator::node() const { return object->getHighestAttachNode(); }

Vect3 Animator::lookingDirection() const {
  Vect3 direction;
  object->getLookingDirection(direction);
  return direction;
}

}  // namespace Pelmo
