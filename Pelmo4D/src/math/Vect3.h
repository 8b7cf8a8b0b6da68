#pragma once
#include <OgrePrerequisites.h>
#include <string>
#include "Support/CopyPolicy.h"

namespace Pelmo {

// A point, direction, scale or attenuation triple of the engine's interface.
class Vect3 {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(Vect3);
  // Significant digits of toString.
  static constexpr int stringDecimals = 4;

  Vect3();
  Vect3(float x, float y, float z);
  Vect3(const Ogre::Vector3& v);
  ~Vect3() {}

  void set(float x, float y, float z);
  void scale(float f);
  float length() const;
  void minus(const Vect3& v);
  bool equals(const Vect3& v) const;

  Vect3 operator+(const Vect3& v) const;
  Vect3 operator-(const Vect3& v) const;
  Vect3 operator*(float f) const;
  Vect3 operator/(float f) const;

  // "<x,y,z>", each component with stringDecimals significant digits.
  std::string toString() const;
  // Reads the form "<x,y,z>"; text around the brackets is ignored. Throws PelmoException.
  void fromString(const std::string& s);
  // Reads "x y z" (single blanks between the numbers). Throws PelmoException.
  void fromTripletString(const std::string& s);

  float x;
  float y;
  float z;
};

}  // namespace Pelmo
