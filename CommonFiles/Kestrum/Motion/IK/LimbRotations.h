#pragma once
// Rotations of the analytic limb solver and its chains, written as the limb's formulas write
// them: Rx, Ry, Rz turn about one axis, Swing(p, q) turns by |(p, q)| about (p, q, 0), and
// Product(A, B) is A * B read right to left (B acts first, in the frame A leaves), which
// osg::Quat writes as b * a.
#include <cmath>

#include <osg/Quat>
#include <osg/Vec3d>

namespace limbrotations {

constexpr double kPi = 3.14159265358979323846;

inline osg::Quat Rx(double a) { return osg::Quat(a, osg::Vec3d(1, 0, 0)); }
inline osg::Quat Ry(double a) { return osg::Quat(a, osg::Vec3d(0, 1, 0)); }
inline osg::Quat Rz(double a) { return osg::Quat(a, osg::Vec3d(0, 0, 1)); }

// The identity for (0, 0).
inline osg::Quat Swing(double p, double q) {
  const double angle = std::sqrt(p * p + q * q);
  if (angle == 0.0) return osg::Quat();
  return osg::Quat(angle, osg::Vec3d(p / angle, q / angle, 0));
}

inline osg::Quat Product(const osg::Quat& a, const osg::Quat& b) { return b * a; }
inline osg::Quat Product(const osg::Quat& a, const osg::Quat& b, const osg::Quat& c) {
  return Product(Product(a, b), c);
}

}  // namespace limbrotations
