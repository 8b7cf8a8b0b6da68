/*
 * Moves the camera's field of view from the value it has at the first update, not at construction,
 * so an animator made early still starts without a jump.
 */
#include "animation/FOVAnimator.h"

#include "scene/CameraObject.h"

namespace Pelmo {

FOVAnimator::FOVAnimator(CameraObject* camera_, float fov, float duration_, bool smooth_)
    : Animator(camera_, FIELD_OF_VIEW),
      camera(camera_),
      target(fov),
      duration(duration_),
      start(0.0f),
      startTime(-1.0f),
      smooth(smooth_) {}

void FOVAnimator::update(float time, float) {
  if (startTime == -1.0f) {
    start = camera->getFOV();
    startTime = time;
  }
  camera->setFOV(mix(start, target, timedFraction(time, startTime, duration, smooth)));
}

}  // namespace Pelmo
