#pragma once
#include "Support/CopyPolicy.h"

namespace Pelmo {

// The viewport side of the active camera, as camera objects and the engine context see it: the
// viewport's size, the gate and safe-action overlays, and the fallback to the default camera.
// The viewer implements it; calls run on the render thread and raise no errors.
class CameraDisplay {
 public:
  // The viewport's size in pixels (0 and 0 without a viewport).
  virtual void getSize(int& width, int& height) = 0;
  virtual void enableGateMask(bool enable) = 0;
  virtual void updateGateMask(int gateHeight, float aspectRatio) = 0;
  virtual void enableSafeActionMask(bool enable) = 0;
  virtual void updateSafeActionMask(float width, float height) = 0;
  // Shows the scene through the default camera again.
  virtual void useDefaultCamera() = 0;

 protected:
  CameraDisplay() = default;
  virtual ~CameraDisplay() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(CameraDisplay);
};

}  // namespace Pelmo
