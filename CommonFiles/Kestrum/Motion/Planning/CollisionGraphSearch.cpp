// The shortest-path searches of the collision graph and the queries built on them.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Motion/Planning/CollisionGraph.h"
#include "Motion/Planning/PlanningHeap.h"

namespace {

double searchCentreDistance(const CollisionGraphElement* a, const CollisionGraphElement* b) {
  const double* p = a->GetCenterPtr();
  const double* q = b->GetCenterPtr();
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                   (p[2] - q[2]) * (p[2] - q[2]));
}

// A neighbour reached from current: new ones are opened, known open ones take a strictly lower
// cost. Returns true when the neighbour was opened (the caller queues it).
bool searchRelax(CollisionGraphElement* current, CollisionGraphElement* n, int linkCost,
                 int estimate, bool* improved) {
  // Example: a current cost of 20 and a link cost of 10 give 30. A neighbour that is already open
  // at 34 drops to 30 and takes current as its parent; one at 30 keeps its first parent.
  const int cost = current->GetCostFromStart() + linkCost;
  *improved = false;
  // List A is the open set and list B the closed one; callers filter out closed neighbours before
  // calling.
  if (n->IsInListA()) {
    if (cost < n->GetCostFromStart()) {
      n->SetCostFromStart(cost);
      n->SetCurrentParent(current);
      *improved = true;
    }
    // False even after an improvement, because the element is already queued and a second entry
    // would duplicate it.
    return false;
  }
  // Parent and both costs are set before the caller queues the element, so it enters the queue
  // with its total in place.
  n->SetCurrentParent(current);
  n->SetCostFromStart(cost);
  n->SetCostToEnd(estimate);
  n->SetIsInListA(true);
  return true;
}

}  // namespace

// Straight line over the index offsets, weighted by the axis costs and rounded to the nearest int.
// With axis costs of 10, offsets of 3, 1 and 0 give sqrt(1000) = 31.6, hence 32.
int CollisionGraph::estimate(const CollisionGraphElement* a, const CollisionGraphElement* b) const {
  const float di = float(int(a->GetIdxX()) - int(b->GetIdxX())) * float(m_axisCost[0]);
  const float dj = float(int(a->GetIdxY()) - int(b->GetIdxY())) * float(m_axisCost[1]);
  const float dk = float(int(a->GetIdxZ()) - int(b->GetIdxZ())) * float(m_axisCost[2]);
  return static_cast<int>(std::sqrt(di * di + dj * dj + dk * dk) + 0.5f);
}

// Follows the parents that a finished search left, from goal back to start, and sums real centre
// distances rather than the integer search costs. Each element is pushed at the front, so the path
// reads start to goal. If start and goal are the same element, the length is 0.
double CollisionGraph::tracePath(CollisionGraphElement* start, CollisionGraphElement* goal,
                                 std::deque<CollisionGraphElement*>* path, bool pushStart) {
  double length = 0.0;
  CollisionGraphElement* e = goal;
  while (e->GetId() != start->GetId()) {
    CollisionGraphElement* parent = e->GetCurrentParent();
    length += searchCentreDistance(e, parent);
    if (path) path->push_front(e);
    e = parent;
  }
  if (path && pushStart) path->push_front(start);
  return length;
}

// A* search returning the path length, or -1.0 when the grid is empty, an end has no element or no
// route exists. The path is cleared first, so it is empty after a failure.
double CollisionGraph::FindPath_BinaryHeap(const double* start, const double* goal,
                                           std::deque<CollisionGraphElement*>* path) {
  // The loop relies on cleared flags and costs: an element still marked closed from an earlier
  // search would be skipped.
  ResetElementsTmpValues();
  if (path) path->clear();
  if (m_grid.empty()) return -1.0;
  CollisionGraphElement* s = GetNearestElement(start);
  CollisionGraphElement* g = GetNearestElement(goal);
  if (!s || !g) return -1.0;

  // Totals past the int range cannot occur with costs of at most 10 per step on grids that fit in
  // memory; the largest int stands for a missing child.
  PlanningHeap<CollisionGraphElement, int> heap(std::numeric_limits<int>::max());
  s->SetIsInListA(true);
  heap.Add(s);
  // Ends when the goal is closed, not when it is first opened, since its cost can still drop while
  // it is open.
  while (!g->IsInListB()) {
    if (heap.IsEmpty()) return -1.0;
    CollisionGraphElement* current = heap.GetFirst();
    current->SetIsInListB(true);
    heap.RemoveFirst();
    current->SetIsInListA(false);
    for (unsigned i = 0; i < current->GetNumOfNeighbours(); ++i) {
      CollisionGraphElement* n = current->GetNeighbourAt(i);
      // Only neighbours are tested, so a search may begin in an impassable element, but it cannot
      // enter one.
      if (!n->IsPassable() || n->IsToBeIgnored() || n->IsInListB()) continue;
      bool improved = false;
      // The estimate is read only when a neighbour is opened, so 0 stands in for open ones and
      // saves the square root.
      const bool opened = searchRelax(current, n, current->GetCostFromTravellingToNeighbourAt(i),
                                      n->IsInListA() ? 0 : estimate(n, g), &improved);
      if (opened) heap.Add(n);
      // A lower cost can only bring an element nearer the top, so moving up is enough to restore
      // the heap order.
      if (improved) heap.MoveUp(n->GetHeapIndex());
    }
  }
  return tracePath(s, g, path, true);
}

double CollisionGraph::FindPath(const double* start, const double* goal,
                                std::deque<CollisionGraphElement*>* path) {
  ResetElementsTmpValues();
  if (path) path->clear();
  if (m_grid.empty() || !start || !goal) return -1.0;
  CollisionGraphElement* s = GetNearestElement(start);
  CollisionGraphElement* g = GetNearestElement(goal);
  if (!s || !g) return -1.0;

  std::vector<CollisionGraphElement*> open = {s};
  s->SetIsInListA(true);
  while (!g->IsInListB()) {
    if (open.empty()) return -1.0;
    // Descending order puts the cheapest element at the back, where removal is cheap: totals 30,
    // 12, 20 become 30, 20, 12. Sorting every round also takes in costs lowered since the last
    // one, which is why improved is not read here.
    std::stable_sort(open.begin(), open.end(),
                     [](const CollisionGraphElement* a, const CollisionGraphElement* b) {
                       return a->GetTotalCost() > b->GetTotalCost();
                     });
    CollisionGraphElement* current = open.back();
    open.pop_back();
    current->SetIsInListB(true);
    current->SetIsInListA(false);
    for (unsigned i = 0; i < current->GetNumOfNeighbours(); ++i) {
      CollisionGraphElement* n = current->GetNeighbourAt(i);
      if (!n->IsPassable() || n->IsToBeIgnored() || n->IsInListB()) continue;
      bool improved = false;
      if (searchRelax(current, n, current->GetCostFromTravellingToNeighbourAt(i),
                      n->IsInListA() ? 0 : estimate(n, g), &improved))
        open.push_back(n);
    }
  }
  return tracePath(s, g, path, false);
}

// Probes 18 directions on the sphere around centre through p: six along the axes and twelve
// diagonals between two axes. Directions that land in the same element list it more than once.
std::vector<CollisionGraphElement*> CollisionGraph::GetListOfOpenGraphElementsOnSphere(
    const double* centre, const double* p) {
  ResetElementsTmpValues();
  const double r =
      std::sqrt((p[0] - centre[0]) * (p[0] - centre[0]) + (p[1] - centre[1]) * (p[1] - centre[1]) +
                (p[2] - centre[2]) * (p[2] - centre[2]));
  // Scaled so that diagonal offsets also have length r: for r = 2, q is 1.414 and sqrt(q*q + q*q)
  // is 2 again.
  const double q = r / std::sqrt(2.0);
  const double offsets[18][3] = {{r, 0, 0},  {-r, 0, 0}, {0, r, 0},  {0, -r, 0},  {0, 0, r},
                                 {0, 0, -r}, {q, q, 0},  {q, -q, 0}, {-q, q, 0},  {-q, -q, 0},
                                 {q, 0, q},  {q, 0, -q}, {-q, 0, q}, {-q, 0, -q}, {0, q, q},
                                 {0, q, -q}, {0, -q, q}, {0, -q, -q}};
  std::vector<CollisionGraphElement*> result;
  for (const auto& o : offsets) {
    const double s[3] = {centre[0] + o[0], centre[1] + o[1], centre[2] + o[2]};
    if (!IsPointInsideGraph(s)) continue;
    CollisionGraphElement* e = GetNearestElement(s);
    if (!e || !e->IsPassable()) continue;
    const double* c = e->GetCenterPtr();
    // Each call resets the search values of the graph, so the result goes into the separate cost
    // to keep, which must outlast the later searches.
    const double toCentre = FindPath_BinaryHeap(c, centre, nullptr);
    e->SetCostToKeep(toCentre +
                     std::sqrt((p[0] - c[0]) * (p[0] - c[0]) + (p[1] - c[1]) * (p[1] - c[1]) +
                               (p[2] - c[2]) * (p[2] - c[2])));
    result.push_back(e);
  }
  if (result.empty()) return result;
  // Descending, so the element with the lowest kept cost is at the back.
  std::stable_sort(result.begin(), result.end(),
                   [](const CollisionGraphElement* a, const CollisionGraphElement* b) {
                     return a->GetCostToKeep() > b->GetCostToKeep();
                   });
  // Run for its side effect: the elements are left with the parents and costs of the search from
  // centre to the last entry of the result.
  FindPath_BinaryHeap(centre, result.back()->GetCenterPtr(), nullptr);
  return result;
}
