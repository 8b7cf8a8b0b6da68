/*
 * Moves a node by elapsed time from the position it has at the first update to a fixed target;
 * each position is computed from the stored start, so rounding errors do not add up.
 */
#include "animation/TranslationAnimator.h"

#include <OgreSceneNode.h>

namespace Pelmo {

TranslationAnimator::TranslationAnimator(SceneObject* object_, const Vect3& target_,
                                         float duration_, bool smooth_)
    : Animator(object_, POSITION),
      target(target_),
      duration(duration_),
      startTime(-1.0f),
      smooth(smooth_) {}

void TranslationAnimator::update(float time, float) {
  // The start is captured once; reading it again on later updates would shorten the path while the
  // time runs on.
  if (startTime == -1.0f) {
    start = Vect3(node()->getPosition());
    startTime = time;
  }
  const float s = timedFraction(time, startTime, duration, smooth);
  setPositionBetween(start, target, s);
}

}  // namespace Pelmo
