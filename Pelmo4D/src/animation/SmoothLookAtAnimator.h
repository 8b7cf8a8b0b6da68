#pragma once
#include "animation/Animator.h"

namespace Pelmo {

// Keeps turning the object's looking direction towards another object, with the turn rate of
// pitch and yaw each limited to maxRate and changed by at most gain * dt per update. Never
// finishes; mask 2. Made by SceneObject::smoothLookAt. The other object is not owned: its
// destruction ends the animator (the object removes it).
class SmoothLookAtAnimator : public Animator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(SmoothLookAtAnimator);
  SmoothLookAtAnimator(SceneObject* object, SceneObject* other, float maxRate, float gain);
  void update(float time, float dt) override;
  SceneObject* getOther() const { return other; }

 private:
  // One channel's new angle; keeps the channel's rate.
  float turnChannel(float current, float desired, float error, float& rate, float dt) const;

  SceneObject* other;
  float maxRate;
  float gain;
  float pitchRate;
  float yawRate;
};

}  // namespace Pelmo
