#pragma once
#include <vector>

#include "animation/Animator.h"
#include "animation/PointReachAnimator.h"
#include "math/Vect3.h"

namespace Pelmo {

// Visits a copy of a path's points in order by steering (an embedded PointReachAnimator), pausing
// one update at each intermediate point. Mask 3. Made by SceneObject::followPath; a path without
// points counts as already travelled.
class MultiPointReachAnimator : public Animator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(MultiPointReachAnimator);
  MultiPointReachAnimator(SceneObject* object, const std::vector<Vect3>& points, float speed,
                          float turnSpeed);
  void update(float time, float dt) override;

 private:
  std::vector<Vect3> points;
  unsigned int current;
  PointReachAnimator reach;
};

}  // namespace Pelmo
