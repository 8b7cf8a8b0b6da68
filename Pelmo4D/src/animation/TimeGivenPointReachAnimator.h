#pragma once
#include "animation/Animator.h"
#include "math/Vect3.h"

namespace Pelmo {

// Moves the object in a straight line to a point in a given time (never eased), facing along
// the line from where it started while it moves. Mask 3. Made by SceneObject::reachPoint with a
// time.
class TimeGivenPointReachAnimator : public Animator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(TimeGivenPointReachAnimator);
  TimeGivenPointReachAnimator(SceneObject* object, const Vect3& target, float duration);
  void update(float time, float dt) override;

 private:
  Vect3 target;
  float duration;
  Vect3 start;
  float startTime;
};

}  // namespace Pelmo
