#pragma once
#include "animation/Animator.h"

namespace Pelmo {

class LightObject;

// Changes a light's attenuation terms and range to targets in a given time, eased. Mask 64.
// Made by LightObject::attenuationTo.
class LightAttenuationAnimator : public Animator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(LightAttenuationAnimator);
  LightAttenuationAnimator(LightObject* light, float constant, float linear, float quadratic,
                           float range, float duration);
  void update(float time, float dt) override;

 private:
  LightObject* light;
  float start[4];   // constant, linear, quadratic, range
  float target[4];  // the same order
  float duration;
  float startTime;
};

}  // namespace Pelmo
