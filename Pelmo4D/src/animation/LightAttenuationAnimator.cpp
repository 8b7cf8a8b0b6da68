/*
 * Eases the light's three attenuation terms and its range from the values the renderer's light
 * holds at the first update. The terms go straight to that light, while the range goes through the
 * light object.
 */
#include "animation/LightAttenuationAnimator.h"

#include <OgreLight.h>

#include "scene/LightObject.h"

namespace Pelmo {

LightAttenuationAnimator::LightAttenuationAnimator(LightObject* light_, float constant,
                                                   float linear, float quadratic, float range,
                                                   float duration_)
    : Animator(light_, LIGHT_ATTENUATION),
      light(light_),
      start{0.0f, 0.0f, 0.0f, 0.0f},
      target{constant, linear, quadratic, range},
      duration(duration_),
      startTime(-1.0f) {}

void LightAttenuationAnimator::update(float time, float) {
  Ogre::Light* renderer = light->getOgreLight();
  if (startTime == -1.0f) {
    start[0] = renderer->getAttenuationConstant();
    start[1] = renderer->getAttenuationLinear();
    start[2] = renderer->getAttenuationQuadric();
    start[3] = renderer->getAttenuationRange();
    startTime = time;
  }
  const float s = timedFraction(time, startTime, duration, true);
  // The renderer's call takes the range along with the terms, so the present range is handed back
  // unchanged; the new one follows through setRange below.
  renderer->setAttenuation(renderer->getAttenuationRange(), mix(start[0], target[0], s),
                           mix(start[1], target[1], s), mix(start[2], target[2], s));
  light->setRange(mix(start[3], target[3], s));
}

}  // namespace Pelmo
