#include "Camera/Transform.h"

namespace platform {

osg::Matrixd Transform::GetMatrix() const {
  const osg::Vec3d axisX(1, 0, 0), axisY(0, 1, 0), axisZ(0, 0, 1);
  return osg::Matrixd::rotate(osg::DegreesToRadians(m_hpr.z()), axisY) *
         osg::Matrixd::rotate(osg::DegreesToRadians(m_hpr.y()), axisX) *
         osg::Matrixd::rotate(osg::DegreesToRadians(m_hpr.x()), axisZ) *
         osg::Matrixd::translate(m_position);
}

}  // namespace platform
