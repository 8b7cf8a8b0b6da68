/*
 * Moves an object between the position it has at the first update and a fixed target, with the
 * fraction of the path taken from elapsed time. The position is written before the check for the
 * end, so the last update still places the object but leaves its facing alone.
 */
#include "animation/TimeGivenPointReachAnimator.h"

#include <OgreSceneNode.h>

#include "math/Rotation.h"

namespace Pelmo {

TimeGivenPointReachAnimator::TimeGivenPointReachAnimator(SceneObject* object_, const Vect3& target_,
                                                         float duration_)
    : Animator(object_, POSITION | ORIENTATION),
      target(target_),
      duration(duration_),
      startTime(-1.0f) {}

void TimeGivenPointReachAnimator::update(float time, float) {
  if (startTime == -1.0f) {
    start = Vect3(node()->getPosition());
    startTime = time;
  }
  const float s = timedFraction(time, startTime, duration, false);
  setPositionBetween(start, target, s);
  if (finished) return;
  // Measured from the stored start and not from the current position, so the direction stays the
  // same and does not shrink to nothing near the target.
  const Vect3 line = target - start;
  Rotation facing;
  facing.vectorLookAt(lookingDirection(), line.x, line.y, line.z);
  node()->setOrientation(facing.w, facing.x, facing.y, facing.z);
}

}  // namespace Pelmo
