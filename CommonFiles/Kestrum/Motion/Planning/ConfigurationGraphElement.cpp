/*
 * Stores one roadmap node: the pose it owns, its edges as two parallel lists, and the values of
 * the current search, which ResetTmp clears.
 */
#include "Motion/Planning/ConfigurationGraphElement.h"

#include <sstream>

#include "Body/DataConfiguration.h"

ConfigurationGraphElement::ConfigurationGraphElement(DataConfiguration* pose, bool colliding,
                                                     unsigned long index)
    : m_pose(pose), m_colliding(colliding), m_index(index), m_drawing(new osg::MatrixTransform()) {}

ConfigurationGraphElement::~ConfigurationGraphElement() { delete m_pose; }

// Swaps metrics 1 and 2 and keeps 0 and 3; a metric outside 0 to 3 uses slot 0.
unsigned ConfigurationGraphElement::CostSlot(int metric) {
  static const unsigned slots[4] = {0, 2, 1, 3};
  return metric >= 0 && metric < 4 ? slots[metric] : 0u;
}

// Adds one direction only, so the caller links the other node as well. Colliding nodes stay
// without edges.
void ConfigurationGraphElement::AddNeighbour(ConfigurationGraphElement* element,
                                             const EdgeCosts& costs) {
  if (m_colliding) return;
  m_neighbours.push_back(element);
  m_costs.push_back(costs);
}

// Both cost setters recompute the total, so they can be called in either order.
void ConfigurationGraphElement::SetCostFromStart(double cost) {
  m_costFromStart = cost;
  m_totalCost = m_costFromStart + m_costToEnd;
}

void ConfigurationGraphElement::SetCostToEnd(double cost) {
  m_costToEnd = cost;
  m_totalCost = m_costFromStart + m_costToEnd;
}

void ConfigurationGraphElement::ResetTmp() {
  m_costFromStart = m_costToEnd = m_totalCost = 0.0;
  m_inListA = m_inListB = false;
  // The largest value marks a node that has no place in the heap.
  m_heapIndex = static_cast<unsigned long>(-1);
  m_parent = nullptr;
}

std::string ConfigurationGraphElement::ToString() const {
  std::ostringstream out;
  out << m_index << "\t" << (m_colliding ? 1 : 0) << "\t";
  return out.str();
}
