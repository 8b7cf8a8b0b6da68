#pragma once
// One node of a pose roadmap: a pose of the human for one inverse-kinematics chain, whether the
// chain collided in it, its position in the roadmap, an empty drawing node, its edges (neighbour
// and the cost array it shares with that neighbour) and the A* state of the last search.
//
// Edge cost arrays hold the pose differences of the edge's two ends: slot 0 by metric 0, slot 1
// by metric 2, slot 2 by metric 1, slot 3 by metric 3 (the order of the roadmap file); CostSlot
// maps a metric to its slot.
//
// Ownership: the node owns its pose; the cost arrays are shared by the two ends of an edge; the
// neighbours belong to the roadmap. Nodes are neither copied nor moved. Raises no numbered message.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include "CopyPolicy.h"

class DataConfiguration;

class ConfigurationGraphElement {
 public:
  typedef std::shared_ptr<std::array<double, 4>> EdgeCosts;

  ConfigurationGraphElement(DataConfiguration* pose, bool colliding, unsigned long index);
  // Owns its pose: a copy would delete it twice.
  VANTOR_NO_COPY_NO_MOVE(ConfigurationGraphElement);
  ~ConfigurationGraphElement();

  // The slot of the edge cost arrays that holds the differences by the metric (0 to 3).
  static unsigned CostSlot(int metric);

  DataConfiguration* GetIKData() const { return m_pose; }
  bool IsColliding() const { return m_colliding; }
  unsigned long GetIndex() const { return m_index; }
  osg::MatrixTransform* GetOsgRepresentation() const { return m_drawing.get(); }
  void SetVisible(bool visible) { m_drawing->setNodeMask(visible ? 1u : 0u); }

  // Appends the edge unless this node is colliding.
  void AddNeighbour(ConfigurationGraphElement* element, const EdgeCosts& costs);
  ConfigurationGraphElement* GetNeighbour(unsigned long i) const { return m_neighbours[i]; }
  unsigned long GetNumNeighbour() const { return m_neighbours.size(); }
  std::vector<ConfigurationGraphElement*> GetNeighbourVector() const { return m_neighbours; }
  double GetNeighbourCost(unsigned long i, unsigned slot) const { return (*m_costs[i])[slot]; }

  double GetCostFromStart() const { return m_costFromStart; }
  double GetCostToEnd() const { return m_costToEnd; }
  double GetTotalCost() const { return m_totalCost; }
  void SetCostFromStart(double cost);
  void SetCostToEnd(double cost);
  bool IsInListA() const { return m_inListA; }
  void SetIsInListA(bool on) { m_inListA = on; }
  bool IsInListB() const { return m_inListB; }
  void SetIsInListB(bool on) { m_inListB = on; }
  unsigned long GetHeapIndex() const { return m_heapIndex; }
  void SetHeapIndex(std::size_t index) { m_heapIndex = index; }
  ConfigurationGraphElement* GetCurrentParent() const { return m_parent; }
  void SetCurrentParent(ConfigurationGraphElement* parent) { m_parent = parent; }
  double GetCostToKeep() const { return m_costToKeep; }
  void SetCostToKeep(double cost) { m_costToKeep = cost; }

  // Clears the search state; the cost to keep stays.
  void ResetTmp();
  // The node's line of the roadmap file: index, tab, 1 or 0 for colliding, tab.
  std::string ToString() const;

 private:
  DataConfiguration* m_pose;
  bool m_colliding;
  unsigned long m_index;
  osg::ref_ptr<osg::MatrixTransform> m_drawing;
  std::vector<ConfigurationGraphElement*> m_neighbours;
  std::vector<EdgeCosts> m_costs;
  double m_costFromStart = 0.0;
  double m_costToEnd = 0.0;
  double m_totalCost = 0.0;
  bool m_inListA = false;
  bool m_inListB = false;
  unsigned long m_heapIndex = static_cast<unsigned long>(-1);
  ConfigurationGraphElement* m_parent = nullptr;
  double m_costToKeep = 0.0;
};
