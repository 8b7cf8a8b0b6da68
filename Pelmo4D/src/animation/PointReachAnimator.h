#pragma once
#include "animation/Animator.h"
#include "math/Vect3.h"

namespace Pelmo {

// Steers the object to a point at a constant speed along its looking direction, turning towards
// the point at a limited rate in yaw and pitch (parent space); lands exactly on the point when
// less than a step away and finishes on the next update. Mask 3. Made by SceneObject::reachPoint
// and reachObject, and embedded in MultiPointReachAnimator.
class PointReachAnimator : public Animator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(PointReachAnimator);
  PointReachAnimator(SceneObject* object, const Vect3& target, float speed, float turnSpeed);
  void update(float time, float dt) override;
  // A new target; the animator runs again.
  void retarget(const Vect3& point);

 private:
  Vect3 target;
  float speed;
  float turnSpeed;
};

}  // namespace Pelmo
