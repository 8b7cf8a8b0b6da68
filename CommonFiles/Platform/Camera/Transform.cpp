/*
 * Converts between heading, pitch and roll and a matrix; with row vectors the leftmost factor,
 * roll, acts first.
 */
#include "Camera/Transform.h"

#include <algorithm>
#include <cmath>

namespace platform {

osg::Matrixd Transform::GetMatrix() const {
  const osg::Vec3d axisX(1, 0, 0), axisY(0, 1, 0), axisZ(0, 0, 1);
  return osg::Matrixd::rotate(osg::DegreesToRadians(m_hpr.z()), axisY) *
         osg::Matrixd::rotate(osg::DegreesToRadians(m_hpr.y()), axisX) *
         osg::Matrixd::rotate(osg::DegreesToRadians(m_hpr.x()), axisZ) *
         osg::Matrixd::translate(m_position);
}

osg::Vec3d Transform::MatrixToEulers(const osg::Matrixd& m) {
  // Row 1 is the turned y axis, whose z part is the sine of the pitch; rounding could push it past
  // 1, where asin gives NaN.
  const double pitch = std::asin(std::clamp(m(1, 2), -1.0, 1.0));
  return osg::Vec3d(std::atan2(-m(1, 0), m(1, 1)), pitch, std::atan2(-m(0, 2), m(2, 2)));
}

}  // namespace platform
