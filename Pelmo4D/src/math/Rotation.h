#pragma once
#include <string>
#include "Support/CopyPolicy.h"

namespace Pelmo {

class Vect3;

// An orientation as a unit quaternion, vector part first (x, y, z) and scalar last (w).
// Nothing normalises it: a value built from four numbers stays as built.
// EAR angles are rotations about X, Y and Z composed as qY * qX * qZ (Z applied first).
class Rotation {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(Rotation);
  Rotation();
  Rotation(float x, float y, float z, float w);
  Rotation(float ax, float ay, float az);
  ~Rotation() {}

  void fromEAR(float ax, float ay, float az);
  void fromEAR(const Vect3& angles);
  void toEAR(Vect3& out) const;

  // Roll-free rotation turning the local -Z axis onto the direction (x, y, z).
  void zPositiveLookAt(float x, float y, float z);
  // Rotation carrying the direction `from` onto the direction (x, y, z).
  void vectorLookAt(const Vect3& from, float x, float y, float z);

  Rotation operator*(const Rotation& r) const;
  Rotation inverse() const;

  // "x=.. y=.. z=.. w=..>".
  std::string toString() const;

  float x;
  float y;
  float z;
  float w;
};

}  // namespace Pelmo
