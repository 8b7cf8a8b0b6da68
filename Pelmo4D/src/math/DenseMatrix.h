#pragma once
#include <vector>
#include "Support/CopyPolicy.h"

namespace Pelmo {

class DenseVector;

// A dense matrix of doubles in column-major order (element (i, j) at i + j * rows). Its buffer only
// grows: growing to n elements allocates max(n, twice the old allocation) and drops the contents.
class DenseMatrix {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(DenseMatrix);
  DenseMatrix() = default;
  DenseMatrix(int rows, int columns);

  void setSize(int rows, int columns);
  int getRows() const { return rows; }
  int getColumns() const { return columns; }

  double& operator()(int i, int j) { return elements[i + j * rows]; }
  double operator()(int i, int j) const { return elements[i + j * rows]; }

  void setZero();
  // Adds d to the first min(rows, columns) diagonal elements.
  void addToDiagonal(double d);

  // c = a * b^T.
  static void multiplyTransposed(const DenseMatrix& a, const DenseMatrix& b, DenseMatrix& c);
  // y = a^T * x.
  static void transposeMultiply(const DenseMatrix& a, const DenseVector& x, DenseVector& y);
  // Solves the square system a * x = b by Gaussian elimination with partial pivoting on `work`,
  // which is sized as needed. Pivots are not tested for zero.
  static void solve(const DenseMatrix& a, const DenseVector& b, DenseVector& x, DenseMatrix& work);

 private:
  int rows = 0;
  int columns = 0;
  std::vector<double> elements;
};

}  // namespace Pelmo
