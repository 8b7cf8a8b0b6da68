#pragma once
#include <cmath>
#include "Support/CopyPolicy.h"

namespace Pelmo {

// Three doubles: positions and axes of the inverse-kinematics chains.
struct IKVector {
  VANTOR_DEFAULT_COPY_AND_MOVE(IKVector);
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  IKVector() = default;
  IKVector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  IKVector operator+(const IKVector& v) const { return IKVector(x + v.x, y + v.y, z + v.z); }
  IKVector operator-(const IKVector& v) const { return IKVector(x - v.x, y - v.y, z - v.z); }
  IKVector operator*(double f) const { return IKVector(x * f, y * f, z * f); }
  double dot(const IKVector& v) const { return x * v.x + y * v.y + z * v.z; }
  IKVector cross(const IKVector& v) const {
    return IKVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }
  double length() const { return std::sqrt(dot(*this)); }

  // This vector turned about the unit axis `axis` by `angle` radians (right-hand rule).
  IKVector rotated(const IKVector& axis, double angle) const {
    const double d = axis.dot(*this);
    const IKVector along = axis * d;
    const IKVector across = *this - along;
    return along + across * std::cos(angle) + axis.cross(across) * std::sin(angle);
  }
};

}  // namespace Pelmo
