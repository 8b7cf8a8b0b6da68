#pragma once
#include "animation/Animator.h"
#include "math/Rotation.h"

namespace Pelmo {

// Turns the object's node to a target orientation in a given time along the shortest arc,
// linearly or eased. Mask 2. Made by SceneObject::rotateTo.
class RotationAnimator : public Animator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(RotationAnimator);
  RotationAnimator(SceneObject* object, const Rotation& target, float duration, bool smooth);
  void update(float time, float dt) override;

 private:
  Rotation target;
  float duration;
  Rotation start;
  float startTime;
  bool smooth;
};

}  // namespace Pelmo
