#pragma once
#include <string>
#include "Support/CopyPolicy.h"

#include "math/Vect3.h"

namespace Pelmo {

// Axis-aligned box. The default box is empty ("null"): its lower corner holds the largest float
// and its higher corner the lowest, so the first extendTo or combine sets both corners.
class BBox {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(BBox);
  BBox();
  BBox(const Vect3& lower, const Vect3& higher);
  ~BBox() {}

  const Vect3& getLower() const { return lower; }
  const Vect3& getHigher() const { return higher; }
  void setLower(const Vect3& v) { lower = v; }
  void setHigher(const Vect3& v) { higher = v; }

  void combine(const BBox& b);
  void extendTo(const Vect3& p);
  Vect3 center() const;
  bool isNull() const;
  // "BBox[<lower>,<higher>]".
  std::string toString() const;

 private:
  Vect3 lower;
  Vect3 higher;
};

}  // namespace Pelmo
