#include "Motion/Planning/CollisionGraphElement.h"

unsigned CollisionGraphElement::s_objectCounter = 0;

CollisionGraphElement::CollisionGraphElement() : m_id(s_objectCounter++) {}

CollisionGraphElement::~CollisionGraphElement() { delete[] m_quat; }

void CollisionGraphElement::SetCostFromStart(int cost) {
  m_costFromStart = cost;
  m_totalCost = m_costFromStart + m_costToEnd;
}

void CollisionGraphElement::SetCostToEnd(int cost) {
  m_costToEnd = cost;
  m_totalCost = m_costFromStart + m_costToEnd;
}

void CollisionGraphElement::GetCenter(double* out) const {
  for (int i = 0; i < 3; ++i) out[i] = m_center[i];
}

void CollisionGraphElement::SetCenter(const double* center) {
  for (int i = 0; i < 3; ++i) m_center[i] = center[i];
}

void CollisionGraphElement::SetIndices(unsigned x, unsigned y, unsigned z) {
  m_idx[0] = x;
  m_idx[1] = y;
  m_idx[2] = z;
}

void CollisionGraphElement::SetNeighbours(const std::vector<CollisionGraphElement*>& neighbours,
                                          const std::vector<int>& costs) {
  m_neighbours = neighbours;
  m_costs = costs;
}

bool CollisionGraphElement::HasIgnoredNeighbour() const {
  for (const CollisionGraphElement* n : m_neighbours)
    if (n->IsToBeIgnored()) return true;
  return false;
}

void CollisionGraphElement::SetQuat(const double* wxyz) {
  if (!m_quat) m_quat = new double[4];
  for (int i = 0; i < 4; ++i) m_quat[i] = wxyz[i];
}

void CollisionGraphElement::ResetTmp() {
  m_costFromStart = m_costToEnd = m_totalCost = 0;
  m_parent = nullptr;
  m_heapIndex = static_cast<unsigned>(-1);
  m_inListA = m_inListB = false;
  delete[] m_quat;
  m_quat = nullptr;
}
