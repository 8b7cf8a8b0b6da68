#pragma once
// Writes the next frame its camera draws to the output file, once per arming: the colour image
// (RGB) or, in image mode 1, the depth image, one byte per pixel component.
#include <cstdint>

#include "Camera/Camera.h"

class AdvanceScreenShotCallback : public platform::ScreenShotCallback {
 public:
  // Its base, the platform's camera draw callback, refuses copies.
  VANTOR_NO_COPY_NO_MOVE(AdvanceScreenShotCallback);
  AdvanceScreenShotCallback() : m_armed(false), m_imageMode(0) {}

  void operator()(platform::Camera& camera, osg::RenderInfo& renderInfo) override;

  void SetArmed(bool armed) { m_armed = armed; }
  bool IsArmed() const { return m_armed; }
  // 1: depth; any other value: colour.
  void SetImageMode(std::int32_t mode) { m_imageMode = mode; }
  std::int32_t GetImageMode() const { return m_imageMode; }

 protected:
  ~AdvanceScreenShotCallback() override = default;

 private:
  bool m_armed;
  std::int32_t m_imageMode;
};
