#pragma once
#include "animation/Animator.h"

namespace Pelmo {

class CameraObject;

// Changes a camera's vertical field of view to a target in a given time, linearly or eased.
// Mask 16. Made by CameraObject::fovTo.
class FOVAnimator : public Animator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(FOVAnimator);
  FOVAnimator(CameraObject* camera, float fov, float duration, bool smooth);
  void update(float time, float dt) override;

 private:
  CameraObject* camera;
  float target;
  float duration;
  float start;
  float startTime;
  bool smooth;
};

}  // namespace Pelmo
