/*
 * Drives one embedded animator from point to point, giving it the next target whenever it reports
 * that it has finished.
 */
#include "animation/MultiPointReachAnimator.h"

namespace Pelmo {

MultiPointReachAnimator::MultiPointReachAnimator(SceneObject* object_,
                                                 const std::vector<Vect3>& points_, float speed,
                                                 float turnSpeed)
    : Animator(object_, POSITION | ORIENTATION),
      points(points_),
      current(0),
      reach(object_, points_.empty() ? Vect3() : points_.front(), speed, turnSpeed) {}

void MultiPointReachAnimator::update(float time, float dt) {
  // The embedded animator was built with a default point in this case, so it must not run.
  if (points.empty()) {
    finished = true;
    return;
  }
  reach.update(time, dt);
  if (!reach.isFinished()) return;
  ++current;
  if (current >= points.size())
    finished = true;
  else
    reach.retarget(points[current]);
}

}  // namespace Pelmo
