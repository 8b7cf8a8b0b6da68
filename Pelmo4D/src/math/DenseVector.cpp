/*
 * Keeps a logical length apart from the buffer size, so the loops stop at length and never touch
 * spare elements behind it.
 */
#include "math/DenseVector.h"

#include <algorithm>
#include <cmath>

namespace Pelmo {

DenseVector::DenseVector(int n) { setLength(n); }

void DenseVector::setLength(int n) {
  // Shortening and regrowing within the buffer brings the old values back, not zeros.
  if (elements.size() < static_cast<size_t>(n))
    elements.assign(std::max(static_cast<size_t>(n), 2 * elements.size()), 0.0);
  length = n;
}

void DenseVector::setZero() { std::fill(elements.begin(), elements.begin() + length, 0.0); }

void DenseVector::scale(double f) {
  for (int i = 0; i < length; ++i) elements[i] *= f;
}

double DenseVector::maxAbs() const {
  double m = 0.0;
  for (int i = 0; i < length; ++i) m = std::max(m, std::fabs(elements[i]));
  return m;
}

}  // namespace Pelmo
