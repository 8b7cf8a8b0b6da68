#pragma once
// Dynamic time warping of two sequences of 3-D points: the cheapest monotone matching of the
// points of a first path to those of a second, reported as the mean distance of the matched
// pairs, optionally with every pair's distance (in path order) and the pairs themselves.
#include "CopyPolicy.h"

#include <map>
#include <memory>
#include <vector>

namespace GestureRecognition {

class DTW {
 public:
  // One cell of the table: point i of the first path against point j of the second.
  struct Cell {
    int i;
    int j;
    double cost;         // distance of the two points
    Cell* predecessor;   // previous cell on the cheapest path to this one; null for none
    double accumulated;  // cost of the cheapest path up to and including this cell
  };

  // With copy true the object keeps copies of the points; otherwise the caller's points must
  // outlive it. An empty first path is "0726", an empty second path "0727" (fatal).
  DTW(const std::vector<double*>& first, const std::vector<double*>& second, bool copy);
  // Copies share the cell table (and any copied points); the last of them frees them.
  VANTOR_DEFAULT_COPY_AND_MOVE(DTW);
  ~DTW() = default;

  // window > 0 limits the matching to a band around the diagonal, counted in points (raised to
  // |n - m| + 1 when smaller); window <= 0 means no band. distances and pairs may be null.
  double ComputeDistance(int window, std::vector<double>* distances,
                         std::multimap<double*, double*>* pairs);

 private:
  struct Storage {
    std::vector<std::unique_ptr<double[]>> copies;
    std::vector<std::vector<Cell>> cells;  // n rows of m cells
  };

  bool m_bCopy;
  std::vector<double*> m_vFirst;
  std::vector<double*> m_vSecond;
  std::shared_ptr<Storage> m_storage;
};

}  // namespace GestureRecognition
