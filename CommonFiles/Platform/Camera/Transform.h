#pragma once
// A placement in the world: a position and a heading, pitch and roll in degrees (heading about
// the up axis z, pitch about x, roll about y, applied roll first). A value; raises nothing.
#include <osg/Matrixd>
#include <osg/Vec3d>

#include "CopyPolicy.h"

namespace platform {

class Transform {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(Transform);
  Transform() = default;
  void SetTranslation(const osg::Vec3d& position) { m_position = position; }
  // Heading, pitch and roll in degrees.
  void SetRotation(const osg::Vec3d& hpr) { m_hpr = hpr; }
  const osg::Vec3d& GetTranslation() const { return m_position; }
  const osg::Vec3d& GetRotation() const { return m_hpr; }
  // The placement as a matrix for row vectors (local to world).
  osg::Matrixd GetMatrix() const;
  // The heading, pitch and roll of a rotation matrix in the convention of GetMatrix, in radians;
  // the pitch lies in [-pi/2, pi/2].
  static osg::Vec3d MatrixToEulers(const osg::Matrixd& rotation);

 private:
  osg::Vec3d m_position;
  osg::Vec3d m_hpr;
};

}  // namespace platform
