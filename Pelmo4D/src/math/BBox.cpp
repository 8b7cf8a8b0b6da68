/*
 * Grows an axis-aligned box from points and other boxes by taking the minimum and maximum per
 * axis.
 */
#include "math/BBox.h"

#include <algorithm>
#include <limits>

namespace Pelmo {

namespace {
const float kMax = std::numeric_limits<float>::max();
}  // namespace

BBox::BBox() : lower(kMax, kMax, kMax), higher(-kMax, -kMax, -kMax) {}

BBox::BBox(const Vect3& lower_, const Vect3& higher_) : lower(lower_), higher(higher_) {}

// A null box changes nothing here, because its corners lose every comparison with ordinary
// coordinates.
void BBox::combine(const BBox& b) {
  lower.set(std::min(lower.x, b.lower.x), std::min(lower.y, b.lower.y),
            std::min(lower.z, b.lower.z));
  higher.set(std::max(higher.x, b.higher.x), std::max(higher.y, b.higher.y),
             std::max(higher.z, b.higher.z));
}

void BBox::extendTo(const Vect3& p) { combine(BBox(p, p)); }

// For the null box the two corners cancel out and the result is the origin, so test isNull first.
Vect3 BBox::center() const { return (higher + lower) / 2.0f; }

// One coordinate still at its starting value is enough to count as null.
bool BBox::isNull() const {
  return lower.x == kMax || lower.y == kMax || lower.z == kMax || higher.x == -kMax ||
         higher.y == -kMax || higher.z == -kMax;
}

std::string BBox::toString() const {
  return "BBox[" + lower.toString() + "," + higher.toString() + "]";
}

}  // namespace Pelmo
