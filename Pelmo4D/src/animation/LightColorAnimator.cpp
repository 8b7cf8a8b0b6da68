/*
 * Eases the light's colour channel by channel from the colour it has at the first update; later
 * updates reuse that start, so changes made by others meanwhile are overwritten.
 */
#include "animation/LightColorAnimator.h"

#include "scene/LightObject.h"

namespace Pelmo {

LightColorAnimator::LightColorAnimator(LightObject* light_, const Color3& target_, float duration_)
    : Animator(light_, LIGHT_COLOUR),
      light(light_),
      target(target_),
      duration(duration_),
      start(0.0f, 0.0f, 0.0f),
      startTime(-1.0f) {}

void LightColorAnimator::update(float time, float) {
  if (startTime == -1.0f) {
    light->getColor(start);
    startTime = time;
  }
  const float s = timedFraction(time, startTime, duration, true);
  light->setColor(
      Color3(mix(start.r, target.r, s), mix(start.g, target.g, s), mix(start.b, target.b, s)));
}

}  // namespace Pelmo
