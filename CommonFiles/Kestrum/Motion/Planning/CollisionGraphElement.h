#pragma once
// One voxel of a collision graph that is not empty: its centre and grid indices, whether it is
// passable and a floor, its links to passable neighbours with integer step costs, the A* state of
// the last search (costs, parent, open and closed marks, heap position), a mark that keeps it out
// of searches, a sort key for callers, and the travel orientation the path shaping stores on it.
//
// Ownership: the element owns its link and cost lists and its orientation; the neighbours are
// elements of the same graph, which owns every element. Elements are neither copied nor moved.
// Raises no numbered message.
#include <cstddef>
#include <vector>

#include "CopyPolicy.h"

class CollisionGraphElement {
 public:
  CollisionGraphElement();
  // Owns its orientation array: a copy would free it twice.
  VANTOR_NO_COPY_NO_MOVE(CollisionGraphElement);
  ~CollisionGraphElement();

  // Serial number source of every constructor; process-wide, never reset.
  static unsigned s_objectCounter;

  const int& GetCostFromStart() const { return m_costFromStart; }
  int GetCostToEnd() const { return m_costToEnd; }
  const int& GetTotalCost() const { return m_totalCost; }
  // Both setters recompute the total.
  void SetCostFromStart(int cost);
  void SetCostToEnd(int cost);
  CollisionGraphElement* GetCurrentParent() const { return m_parent; }
  void SetCurrentParent(CollisionGraphElement* parent) { m_parent = parent; }
  bool IsInListA() const { return m_inListA; }
  void SetIsInListA(bool on) { m_inListA = on; }
  bool IsInListB() const { return m_inListB; }
  void SetIsInListB(bool on) { m_inListB = on; }
  // 0-based heap position; all bits set when the element is not in the heap.
  unsigned GetHeapIndex() const { return m_heapIndex; }
  void SetHeapIndex(std::size_t index) { m_heapIndex = static_cast<unsigned>(index); }
  double GetCostToKeep() const { return m_costToKeep; }
  void SetCostToKeep(double cost) { m_costToKeep = cost; }
  bool IsToBeIgnored() const { return m_toBeIgnored; }
  void SetToBeIgnored(bool on) { m_toBeIgnored = on; }

  void GetCenter(double* out) const;
  const double* GetCenterPtr() const { return m_center; }
  void SetCenter(const double* center);
  const unsigned* GetIdx() const { return m_idx; }
  unsigned GetIdxX() const { return m_idx[0]; }
  unsigned GetIdxY() const { return m_idx[1]; }
  unsigned GetIdxZ() const { return m_idx[2]; }
  void SetIndices(unsigned x, unsigned y, unsigned z);

  unsigned GetNumOfNeighbours() const { return static_cast<unsigned>(m_neighbours.size()); }
  CollisionGraphElement* GetNeighbourAt(unsigned i) const { return m_neighbours[i]; }
  int GetCostFromTravellingToNeighbourAt(unsigned i) const { return m_costs[i]; }
  // Replaces the links by the two lists (of equal length).
  void SetNeighbours(const std::vector<CollisionGraphElement*>& neighbours,
                     const std::vector<int>& costs);
  bool HasIgnoredNeighbour() const;

  bool IsPassable() const { return m_passable; }
  void SetPassable(bool on) { m_passable = on; }
  bool IsFloor() const { return m_floor; }
  void SetFloor(bool on) { m_floor = on; }
  unsigned GetId() const { return m_id; }

  // Four values w, x, y, z; allocated on first use.
  void SetQuat(const double* wxyz);
  // The travel orientation (w, x, y, z) or null.
  const double* GetQuatWXYZ() const { return m_quat; }

  // Clears the search state and the orientation; cost to keep and the ignore mark stay.
  void ResetTmp();

 private:
  int m_costFromStart = 0;
  int m_costToEnd = 0;
  int m_totalCost = 0;
  CollisionGraphElement* m_parent = nullptr;
  bool m_inListA = false;
  bool m_inListB = false;
  unsigned m_heapIndex = static_cast<unsigned>(-1);
  double m_costToKeep = 0.0;
  bool m_toBeIgnored = false;
  double m_center[3] = {0.0, 0.0, 0.0};
  unsigned m_idx[3] = {0, 0, 0};
  std::vector<CollisionGraphElement*> m_neighbours;
  std::vector<int> m_costs;
  bool m_passable = true;
  bool m_floor = false;
  unsigned m_id;
  double* m_quat = nullptr;
};
