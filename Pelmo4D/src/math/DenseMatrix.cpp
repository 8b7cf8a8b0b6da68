/*
 * Computes matrix products and solves linear systems on a column-major buffer. Each operation
 * sizes its own output and writes every element of it, because setSize can leave old values in
 * place. In the two products the output must be a different object from the inputs, or values
 * would be overwritten before they are read.
 */
#include "math/DenseMatrix.h"

#include <algorithm>
#include <cmath>

#include "math/DenseVector.h"

namespace Pelmo {

DenseMatrix::DenseMatrix(int r, int c) { setSize(r, c); }

void DenseMatrix::setSize(int r, int c) {
  const size_t n = static_cast<size_t>(r) * static_cast<size_t>(c);
  // Asking for 8 elements with 6 allocated gives 12 zeros. A request that fits keeps the old
  // values, which then appear at other (i, j) positions if the row count changed.
  if (elements.size() < n) elements.assign(std::max(n, 2 * elements.size()), 0.0);
  rows = r;
  columns = c;
}

void DenseMatrix::setZero() {
  std::fill(elements.begin(), elements.begin() + static_cast<size_t>(rows) * columns, 0.0);
}

void DenseMatrix::addToDiagonal(double d) {
  const int n = std::min(rows, columns);
  for (int i = 0; i < n; ++i) (*this)(i, i) += d;
}

void DenseMatrix::multiplyTransposed(const DenseMatrix& a, const DenseMatrix& b, DenseMatrix& c) {
  c.setSize(a.rows, b.rows);
  for (int i = 0; i < a.rows; ++i) {
    for (int j = 0; j < b.rows; ++j) {
      double sum = 0.0;
      for (int k = 0; k < a.columns; ++k) sum += a(i, k) * b(j, k);
      c(i, j) = sum;
    }
  }
}

void DenseMatrix::transposeMultiply(const DenseMatrix& a, const DenseVector& x, DenseVector& y) {
  y.setLength(a.columns);
  for (int j = 0; j < a.columns; ++j) {
    double sum = 0.0;
    for (int i = 0; i < a.rows; ++i) sum += a(i, j) * x[i];
    y[j] = sum;
  }
}

void DenseMatrix::solve(const DenseMatrix& a, const DenseVector& b, DenseVector& x,
                        DenseMatrix& work) {
  const int n = a.rows;
  const int augmented = a.columns;  // index of the right-hand side column
  work.setSize(n, a.columns + 1);
  for (int j = 0; j < a.columns; ++j)
    for (int i = 0; i < n; ++i) work(i, j) = a(i, j);
  // Both inputs are now copied, so a and b stay unchanged and x may even be the same object as b.
  for (int i = 0; i < n; ++i) work(i, augmented) = b[i];

  // Row echelon form with partial pivoting.
  for (int c = 0; c + 1 < a.columns; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(work(r, c)) > std::fabs(work(pivot, c))) pivot = r;
    // Columns left of c are already zero in both rows, so the swap starts at c.
    if (pivot != c)
      for (int j = c; j <= augmented; ++j) std::swap(work(c, j), work(pivot, j));
    for (int r = c + 1; r < n; ++r) {
      // For rows (2, 1 | 5) and (4, 3 | 11) the swap puts 4 on the diagonal, f is 0.5 and the
      // lower row becomes (0, -0.5 | -0.5). Back substitution then gives x[1] = 1 and x[0] = (11 -
      // 3) / 4 = 2.
      const double f = work(r, c) / work(c, c);
      work(r, c) = 0.0;
      for (int j = c + 1; j <= augmented; ++j) work(r, j) -= f * work(c, j);
    }
  }

  // Back substitution.
  x.setLength(n);
  // Runs upwards because x[i] needs all later unknowns.
  for (int i = n - 1; i >= 0; --i) {
    double sum = work(i, augmented);
    for (int j = i + 1; j < n; ++j) sum -= work(i, j) * x[j];
    x[i] = sum / work(i, i);
  }
}

}  // namespace Pelmo
