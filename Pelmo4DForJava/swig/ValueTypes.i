// The engine's value types and contact parameters. Objects made by a constructor wrapper belong
// to Java.

%{
#include "math/BBox.h"
#include "math/Color3.h"
#include "math/Rotation.h"
#include "math/Vect3.h"
#include "physics/CollisionInfo.h"
%}

namespace Pelmo {

class Vect3 {
 public:
  Vect3();
  Vect3(float x, float y, float z);
  ~Vect3();
  float x;
  float y;
  float z;
  void set(float x, float y, float z);
  float length() const;
  void minus(const Vect3& v);
  void scale(float f);
  bool equals(const Vect3& v) const;
  std::string toString() const;
  void fromString(const std::string& s);
};

class Rotation {
 public:
  Rotation();
  Rotation(float ax, float ay, float az);
  ~Rotation();
  void fromEAR(float ax, float ay, float az);
  void toEAR(Vect3& out) const;
  std::string toString() const;
};

class BBox {
 public:
  BBox();
  BBox(const Vect3& lower, const Vect3& higher);
  ~BBox();
  bool isNull() const;
  void combine(const BBox& b);
  std::string toString() const;
  // The corners inside the box: the handles live as long as the box.
  %extend {
    Vect3& getLower() { return const_cast<Pelmo::Vect3&>($self->getLower()); }
    Vect3& getHigher() { return const_cast<Pelmo::Vect3&>($self->getHigher()); }
  }
  void setLower(const Vect3& v);
  void setHigher(const Vect3& v);
};

class Color3 {
 public:
  Color3();
  Color3(float r, float g, float b);
  Color3(const std::string& text);
  ~Color3();
  float r;
  float g;
  float b;
  void set(float r, float g, float b);
  std::string toString() const;
  void fromString(const std::string& text);
};

%nodefaultctor CollisionInfo;
class CollisionInfo {
 public:
  static const int MODE_DEFAULT;
  static const int MODE_APPROX1;
  static const int MODE_BOUNCE;
  CollisionInfo(int modes, float mu);
  ~CollisionInfo();
  int modes;
  float mu;
  float mu2;
  float bounce;
  float bounce_vel;
};

}  // namespace Pelmo
