#pragma once
#include "animation/Animator.h"

namespace Pelmo {

class CameraObject;

// Changes a camera's near and far clip distances to targets in a given time, eased. Mask 256.
// Made by CameraObject::clipDistancesTo.
class CameraClipPlanesAnimator : public Animator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(CameraClipPlanesAnimator);
  CameraClipPlanesAnimator(CameraObject* camera, float nearDistance, float farDistance,
                           float duration);
  void update(float time, float dt) override;

 private:
  CameraObject* camera;
  float targetNear;
  float targetFar;
  float startNear;
  float startFar;
  float duration;
  float startTime;
};

}  // namespace Pelmo
