/*
 * Moves both clip distances of a camera together by one eased fraction. The first update captures
 * the starting distances, and each update writes new ones until the duration has passed.
 */
#include "animation/CameraClipPlanesAnimator.h"

#include "scene/CameraObject.h"

namespace Pelmo {

CameraClipPlanesAnimator::CameraClipPlanesAnimator(CameraObject* camera_, float nearDistance,
                                                   float farDistance, float duration_)
    : Animator(camera_, CLIP_DISTANCES),
      camera(camera_),
      targetNear(nearDistance),
      targetFar(farDistance),
      startNear(0.0f),
      startFar(0.0f),
      duration(duration_),
      startTime(-1.0f) {}

void CameraClipPlanesAnimator::update(float time, float) {
  // Start values are read here rather than in the constructor, so changes made to the camera
  // before the first update count.
  if (startTime == -1.0f) {
    startNear = camera->getNearClipDistance();
    startFar = camera->getFarClipDistance();
    startTime = time;
  }
  const float s = timedFraction(time, startTime, duration, true);
  camera->setNearClipDistance(mix(startNear, targetNear, s));
  camera->setFarClipDistance(mix(startFar, targetFar, s));
}

}  // namespace Pelmo
