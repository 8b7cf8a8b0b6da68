/*
 * Eases the spot cone's outer angle and falloff from the values the renderer's light holds at the
 * first update, with angles in radians throughout.
 */
#include "animation/LightSpotAttributesAnimator.h"

#include <OgreLight.h>

#include "scene/LightObject.h"

namespace Pelmo {

LightSpotAttributesAnimator::LightSpotAttributesAnimator(LightObject* light_, float outerAngle,
                                                         float falloff, float duration_)
    : Animator(light_, SPOT_CONE),
      light(light_),
      targetAngle(outerAngle),
      targetFalloff(falloff),
      startAngle(0.0f),
      startFalloff(0.0f),
      duration(duration_),
      startTime(-1.0f) {}

void LightSpotAttributesAnimator::update(float time, float) {
  Ogre::Light* renderer = light->getOgreLight();
  if (startTime == -1.0f) {
    startAngle = renderer->getSpotlightOuterAngle().valueRadians();
    startFalloff = renderer->getSpotlightFalloff();
    startTime = time;
  }
  const float s = timedFraction(time, startTime, duration, true);
  // Between the inner and the outer angle the light fades by the falloff, so with an inner angle
  // of 0 the fade covers the whole cone.
  renderer->setSpotlightInnerAngle(Ogre::Radian(0.0f));
  renderer->setSpotlightOuterAngle(Ogre::Radian(mix(startAngle, targetAngle, s)));
  renderer->setSpotlightFalloff(mix(startFalloff, targetFalloff, s));
}

}  // namespace Pelmo
