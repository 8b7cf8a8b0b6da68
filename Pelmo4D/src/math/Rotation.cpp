/*
 * Converts orientations between quaternions, EAR angles and look directions, handing the
 * quaternion products and the matrix conversion to Ogre. The look-at methods build on fromEAR, and
 * vectorLookAt combines two look-at rotations.
 */
#include "math/Rotation.h"

#include <OgreMatrix3.h>
#include <OgreQuaternion.h>

#include <cmath>
#include <sstream>

#include "math/Vect3.h"

namespace Pelmo {

namespace {

// Ogre takes the scalar first, while Rotation takes it last.
Ogre::Quaternion toOgre(const Rotation& r) { return Ogre::Quaternion(r.w, r.x, r.y, r.z); }

Rotation fromOgre(const Ogre::Quaternion& q) { return Rotation(q.x, q.y, q.z, q.w); }

}  // namespace

Rotation::Rotation() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}

Rotation::Rotation(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

Rotation::Rotation(float ax, float ay, float az) : Rotation() { fromEAR(ax, ay, az); }

void Rotation::fromEAR(float ax, float ay, float az) {
  const Ogre::Quaternion qx(Ogre::Radian(ax), Ogre::Vector3::UNIT_X);
  const Ogre::Quaternion qy(Ogre::Radian(ay), Ogre::Vector3::UNIT_Y);
  const Ogre::Quaternion qz(Ogre::Radian(az), Ogre::Vector3::UNIT_Z);
  *this = fromOgre((qy * qx) * qz);
}

void Rotation::fromEAR(const Vect3& angles) { fromEAR(angles.x, angles.y, angles.z); }

// The YXZ factorisation mirrors the qY * qX * qZ product of fromEAR; another order would return
// angles that fromEAR could not turn back into this rotation. The pitch goes to out.x and the yaw
// to out.y.
void Rotation::toEAR(Vect3& out) const {
  Ogre::Matrix3 m;
  toOgre(*this).ToRotationMatrix(m);
  Ogre::Radian yaw, pitch, roll;
  m.ToEulerAnglesYXZ(yaw, pitch, roll);
  out.set(pitch.valueRadians(), yaw.valueRadians(), roll.valueRadians());
}

void Rotation::zPositiveLookAt(float dx, float dy, float dz) {
  // Direction (1, 0, 0) gives a yaw of -90 degrees, which turns -Z onto +X.
  const float yaw = std::atan2(-dx, -dz);
  const float horizontal = std::sqrt(dx * dx + dz * dz);
  const float pitch = std::atan2(dy, horizontal);
  fromEAR(pitch, yaw, 0.0f);
}

void Rotation::vectorLookAt(const Vect3& from, float dx, float dy, float dz) {
  Rotation a;
  a.zPositiveLookAt(from.x, from.y, from.z);
  // The right factor acts first: inv brings `from` onto -Z, then b carries -Z onto the new
  // direction.
  const Rotation inv = a.inverse();
  Rotation b;
  b.zPositiveLookAt(dx, dy, dz);
  *this = b * inv;
}

Rotation Rotation::operator*(const Rotation& r) const {
  return fromOgre(toOgre(*this) * toOgre(r));
}

Rotation Rotation::inverse() const {
  // Dividing by the squared length also inverts non-unit values: w = 2 alone gives 2 / 4 = 0.5. An
  // all-zero quaternion yields zeros instead of a division by zero.
  const float n = x * x + y * y + z * z + w * w;
  if (n > 0.0f) return Rotation(-x / n, -y / n, -z / n, w / n);
  return Rotation(0.0f, 0.0f, 0.0f, 0.0f);
}

std::string Rotation::toString() const {
  std::ostringstream out;
  out << "x=" << x << " y=" << y << " z=" << z << " w=" << w << ">";
  return out.str();
}

}  // namespace Pelmo
