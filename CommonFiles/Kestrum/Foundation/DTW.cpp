#include "Foundation/DTW.h"

#include <algorithm>
#include <cstdlib>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"

namespace GestureRecognition {

DTW::DTW(const std::vector<double*>& first, const std::vector<double*>& second, bool copy)
    : m_bCopy(copy), m_storage(std::make_shared<Storage>()) {
  if (first.empty()) KestrumObject::SimLogError("0726");
  if (second.empty()) KestrumObject::SimLogError("0727");
  auto take = [this](const std::vector<double*>& from, std::vector<double*>& to) {
    for (double* p : from) {
      if (m_bCopy) {
        std::unique_ptr<double[]> c(new double[3]{p[0], p[1], p[2]});
        to.push_back(c.get());
        m_storage->copies.push_back(std::move(c));
      } else {
        to.push_back(p);
      }
    }
  };
  take(first, m_vFirst);
  take(second, m_vSecond);

  const int n = static_cast<int>(m_vFirst.size());
  const int m = static_cast<int>(m_vSecond.size());
  m_storage->cells.assign(n, std::vector<Cell>(m));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j) {
      Cell& c = m_storage->cells[i][j];
      c.i = i;
      c.j = j;
      c.cost = SimMath::GetDistance3D(m_vFirst[i], m_vSecond[j]);
      c.predecessor = nullptr;
      c.accumulated = 0.0;
    }
  }
}

double DTW::ComputeDistance(int window, std::vector<double>* distances,
                            std::multimap<double*, double*>* pairs) {
  std::vector<std::vector<Cell>>& cells = m_storage->cells;
  const int n = static_cast<int>(m_vFirst.size());
  const int m = static_cast<int>(m_vSecond.size());
  const bool banded = window > 0;
  if (banded && window < std::abs(n - m) + 1) window = std::abs(n - m) + 1;
  if (pairs) pairs->clear();

  for (std::vector<Cell>& row : cells) {
    for (Cell& c : row) {
      c.predecessor = nullptr;
      c.accumulated = SimMath::dVeryLargeNumber;
    }
  }
  cells[0][0].accumulated = cells[0][0].cost;

  for (int k = 1; k < n; ++k) {
    const int lFirst = banded ? std::max(k - window, 1) : 1;
    const int lLast = banded ? std::min(k + window, m) - 1 : m - 1;
    for (int l = lFirst; l <= lLast; ++l) {
      Cell* up = &cells[k - 1][l];
      Cell* left = &cells[k][l - 1];
      Cell* diagonal = &cells[k - 1][l - 1];
      Cell* best;
      if (up->accumulated <= left->accumulated && up->accumulated <= diagonal->accumulated)
        best = up;
      else if (left->accumulated <= diagonal->accumulated)
        best = left;
      else
        best = diagonal;
      Cell& c = cells[k][l];
      c.predecessor = best;
      c.accumulated = best->accumulated + c.cost;
    }
  }

  if (distances) distances->clear();
  const Cell* last = &cells[n - 1][m - 1];
  int count = 0;
  for (const Cell* c = last; c; c = c->predecessor) {
    ++count;
    if (pairs) pairs->insert(std::make_pair(m_vFirst[c->i], m_vSecond[c->j]));
    if (distances) distances->push_back(c->cost);
  }
  if (distances) std::reverse(distances->begin(), distances->end());
  return last->accumulated / count;
}

}  // namespace GestureRecognition
