#pragma once
#include "animation/Animator.h"
#include "math/Color3.h"

namespace Pelmo {

class LightObject;

// Changes a light's colour (diffuse and specular) to a target in a given time, eased. Mask 32.
// Made by LightObject::colorTo.
class LightColorAnimator : public Animator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(LightColorAnimator);
  LightColorAnimator(LightObject* light, const Color3& target, float duration);
  void update(float time, float dt) override;

 private:
  LightObject* light;
  Color3 target;
  float duration;
  Color3 start;
  float startTime;
};

}  // namespace Pelmo
