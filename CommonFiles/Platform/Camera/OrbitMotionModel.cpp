/*
 * Keeps heading, pitch, distance and focal point as the master state and derives the camera's
 * placement from them. Input methods change that state and then call apply(), which overwrites the
 * whole placement, so a camera moved by other code jumps back at the next input.
 */
#include "Camera/OrbitMotionModel.h"

#include <algorithm>

#include "Camera/Camera.h"

namespace platform {

// Reads the camera without moving it. Roll is not taken over, and a pitch beyond the limit is
// clamped, so such a camera shifts at the next apply().
void OrbitMotionModel::SetTarget(Camera* camera) {
  m_target = camera;
  if (!m_target) return;
  Transform placed;
  m_target->GetTransform(placed);
  m_heading = placed.GetRotation().x();
  m_pitch = std::clamp(placed.GetRotation().y(), -kPitchLimit, kPitchLimit);
  // Needs the heading and pitch set above, since forward() is computed from them.
  m_focalPoint = placed.GetTranslation() + forward() * m_distance;
}

void OrbitMotionModel::SetDistance(double distance) {
  m_distance = std::max(distance, kMinDistance);
  apply();
}

void OrbitMotionModel::SetFocalPoint(const osg::Vec3d& point) {
  m_focalPoint = point;
  apply();
}

void OrbitMotionModel::Orbit(double dx, double dy) {
  if (!m_enabled) return;
  m_heading += m_angularRate * dx;
  m_pitch = std::clamp(m_pitch + m_angularRate * dy, -kPitchLimit, kPitchLimit);
  apply();
}

void OrbitMotionModel::Zoom(double amount) {
  if (!m_enabled) return;
  // With distance 5 and rate -0.5, an amount of 1 gives 2.5; an amount of 10 gives a negative
  // product, which becomes kMinDistance.
  m_distance = std::max(m_distance * (1.0 + m_linearRate * amount), kMinDistance);
  apply();
}

void OrbitMotionModel::Pan(double dx, double dy) {
  if (!m_enabled) return;
  Transform placed;
  placed.SetRotation(osg::Vec3d(m_heading, m_pitch, 0));
  const osg::Matrixd rotation = placed.GetMatrix();
  const osg::Vec3d right = osg::Matrixd::transform3x3(osg::Vec3d(1, 0, 0), rotation);
  const osg::Vec3d up = osg::Matrixd::transform3x3(osg::Vec3d(0, 0, 1), rotation);
  m_focalPoint += (right * dx + up * dy) * (m_linearRate * m_distance);
  apply();
}

osg::Vec3d OrbitMotionModel::forward() const {
  Transform placed;
  placed.SetRotation(osg::Vec3d(m_heading, m_pitch, 0));
  return osg::Matrixd::transform3x3(osg::Vec3d(0, 1, 0), placed.GetMatrix());
}

void OrbitMotionModel::apply() {
  if (!m_target) return;
  Transform placed;
  placed.SetRotation(osg::Vec3d(m_heading, m_pitch, 0));
  placed.SetTranslation(m_focalPoint - forward() * m_distance);
  m_target->SetTransform(placed);
}

}  // namespace platform
