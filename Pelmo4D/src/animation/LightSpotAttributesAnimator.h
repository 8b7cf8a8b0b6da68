#pragma once
#include "animation/Animator.h"

namespace Pelmo {

class LightObject;

// Changes a spot light's outer cone angle and falloff to targets in a given time, eased, with the
// inner angle at 0 from the first update on. Mask 128. Made by LightObject::spotAttributesTo.
class LightSpotAttributesAnimator : public Animator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(LightSpotAttributesAnimator);
  LightSpotAttributesAnimator(LightObject* light, float outerAngle, float falloff, float duration);
  void update(float time, float dt) override;

 private:
  LightObject* light;
  float targetAngle;
  float targetFalloff;
  float startAngle;
  float startFalloff;
  float duration;
  float startTime;
};

}  // namespace Pelmo
