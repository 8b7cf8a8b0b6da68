/*
 * Does component-wise arithmetic on three floats and converts them to and from text. Both parsers
 * first locate the separators, then pass each piece to readField, and any failure throws an
 * exception that quotes the whole input.
 */
#include "math/Vect3.h"

#include <OgreVector.h>

#include <cmath>
#include <sstream>

#include "core/PelmoException.h"

namespace Pelmo {

namespace {

PelmoException malformed(const std::string& s) {
  return PelmoException("Malformed Vect3 String '" + s + "'");
}

// Reads the leading number of a field as a stream does; throws when there is none.
float readField(const std::string& field, const std::string& whole) {
  // Leading blanks are skipped and text after the number is ignored, so "1.5 m" reads as 1.5,
  // while an empty field throws.
  std::istringstream in(field);
  float value = 0.0f;
  in >> value;
  if (in.fail() || in.bad()) throw malformed(whole);
  return value;
}

}  // namespace

Vect3::Vect3() : x(0.0f), y(0.0f), z(0.0f) {}

Vect3::Vect3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

Vect3::Vect3(const Ogre::Vector3& v) : x(v.x), y(v.y), z(v.z) {}

void Vect3::set(float x_, float y_, float z_) {
  x = x_;
  y = y_;
  z = z_;
}

void Vect3::scale(float f) {
  x *= f;
  y *= f;
  z *= f;
}

float Vect3::length() const { return std::sqrt(x * x + y * y + z * z); }

void Vect3::minus(const Vect3& v) {
  x -= v.x;
  y -= v.y;
  z -= v.z;
}

// Exact comparison without tolerance; a vector with a NaN component does not even equal itself.
bool Vect3::equals(const Vect3& v) const { return x == v.x && y == v.y && z == v.z; }

Vect3 Vect3::operator+(const Vect3& v) const { return Vect3(x + v.x, y + v.y, z + v.z); }

Vect3 Vect3::operator-(const Vect3& v) const { return Vect3(x - v.x, y - v.y, z - v.z); }

Vect3 Vect3::operator*(float f) const { return Vect3(x * f, y * f, z * f); }

Vect3 Vect3::operator/(float f) const { return Vect3(x / f, y / f, z / f); }

std::string Vect3::toString() const {
  std::ostringstream out;
  // Without a fixed format the precision counts significant digits: 1234.56 prints as 1235 and
  // 0.123456 as 0.1235, so a round trip through text can lose digits.
  out.precision(stringDecimals);
  out << "<" << x << "," << y << "," << z << ">";
  return out.str();
}

void Vect3::fromString(const std::string& s) {
  // Each search starts behind the previous separator, which enforces their order.
  const std::string::size_type open = s.find('<');
  if (open == std::string::npos) throw malformed(s);
  const std::string::size_type comma1 = s.find(',', open + 1);
  if (comma1 == std::string::npos) throw malformed(s);
  const std::string::size_type comma2 = s.find(',', comma1 + 1);
  if (comma2 == std::string::npos) throw malformed(s);
  const std::string::size_type close = s.find('>', comma2 + 1);
  if (close == std::string::npos) throw malformed(s);

  // Components are replaced one by one: a throw on the second field leaves x already changed.
  x = readField(s.substr(open + 1, comma1 - open - 1), s);
  y = readField(s.substr(comma1 + 1, comma2 - comma1 - 1), s);
  z = readField(s.substr(comma2 + 1, close - comma2 - 1), s);
}

void Vect3::fromTripletString(const std::string& s) {
  const std::string::size_type blank1 = s.find(' ');
  if (blank1 == std::string::npos) throw malformed(s);
  // In "1 2 3" the blanks are at 1 and 3. A doubled blank makes the middle field empty, which
  // throws; the last field runs to the end, so "1 2 3 4" reads 3 there.
  const std::string::size_type blank2 = s.find(' ', blank1 + 1);
  if (blank2 == std::string::npos) throw malformed(s);

  x = readField(s.substr(0, blank1), s);
  y = readField(s.substr(blank1 + 1, blank2 - blank1 - 1), s);
  z = readField(s.substr(blank2 + 1), s);
}

}  // namespace Pelmo
