#pragma once
#include <vector>
#include "Support/CopyPolicy.h"

namespace Pelmo {

// A vector of doubles whose buffer only grows (see DenseMatrix).
class DenseVector {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(DenseVector);
  DenseVector() = default;
  explicit DenseVector(int length);

  // Sets the length; grows the buffer when needed (old contents are then lost).
  void setLength(int length);
  int getLength() const { return length; }

  double& operator[](int i) { return elements[i]; }
  double operator[](int i) const { return elements[i]; }

  void setZero();
  void scale(double f);
  // Largest absolute element; 0 for an empty vector.
  double maxAbs() const;

 private:
  int length = 0;
  std::vector<double> elements;
};

}  // namespace Pelmo
