#pragma once
// Small node classes for tests of the node tree: they keep their own child and dependency lists
// the way model classes do, record what the clean-up pass tells them, and expose the collision
// hooks so that category and collide bits can be checked without the real model classes.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <ode/ode.h>

#include "Foundation/KestrumNode.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/TaskManager.h"

namespace nodetest {

// Names of deleted nodes, in deletion order.
inline std::vector<std::string>& DeletionOrder() {
  static std::vector<std::string> order;
  return order;
}

// (informed node, removed node) pairs, in the order informRemovalOf was called.
inline std::vector<std::pair<std::string, std::string>>& Informed() {
  static std::vector<std::pair<std::string, std::string>> informed;
  return informed;
}

inline void Forget(std::vector<KestrumNode*>& list, KestrumNode* node) {
  list.erase(std::remove(list.begin(), list.end(), node), list.end());
}

class TestNode : public KestrumNode {
 public:
  TestNode(ClassType type, const std::string& name) : KestrumNode(type), m_name(name) {
    SetNodeName(name);
  }
  // The destructor destroys the collision geometry and space: a copy would destroy them twice.
  VANTOR_NO_COPY_NO_MOVE(TestNode);
  ~TestNode() override {
    DeletionOrder().push_back(m_name);
    if (m_space) dSpaceDestroy(m_space);
    if (m_geom) dGeomDestroy(m_geom);
  }

  // Makes the node a child that connectPersonal re-attaches, and attaches it now.
  template <class T>
  T* Own(T* child) {
    m_own.push_back(child);
    child->SetNodeParent(this);
    return child;
  }
  void DependOn(KestrumNode* node) {
    m_deps.push_back(node);
    AddDependencyParent(node);
  }

  // Collision data for the hooks.
  dGeomID m_geom = nullptr;    // collision geometry of a geometry node
  dSpaceID m_space = nullptr;  // own space of an object node
  bool m_floor = false;
  unsigned m_region = 0;
  std::string m_objectName;  // what getObjectName returns when set

  std::string m_name;
  std::vector<KestrumNode*> m_own;
  std::vector<KestrumNode*> m_deps;

 protected:
  void connectPersonal() override {
    SetNodeName(m_name);
    for (KestrumNode* child : m_own) child->SetNodeParent(this);
    for (KestrumNode* node : m_deps) AddDependencyParent(node);
  }
  void validatePersonal(std::stringstream& errors, std::stringstream&) override {
    errors << m_name << "\n";
  }
  void informRemovalOf(KestrumNode*& removed) override {
    Informed().emplace_back(m_name, removed ? removed->GetNodeName() : std::string("<null>"));
    Forget(m_own, removed);
    Forget(m_deps, removed);
  }
  // An object node puts the collision geometries of its geometry children into its own space.
  void connectOdeGeometryPersonal() override {
    if (!m_space) return;
    for (KestrumNode* child : m_own)
      setOdeParentSpace(m_space, static_cast<TestNode*>(child)->m_geom);
  }
  dGeomID getOdeCollisionGeom() const override { return m_geom; }
  bool isFloorGeometry() const override { return m_floor; }
  unsigned getBoneGroupRegion() const override { return m_region; }
  std::string getObjectName() const override {
    return m_objectName.empty() ? KestrumNode::getObjectName() : m_objectName;
  }
};

// A simulation root that re-attaches test children in connectPersonal, and deletes them (with
// what they hold) through the tree when it goes, so that a test leaves nothing allocated.
class TestSimulation : public Simulation {
 public:
  TestSimulation() : Simulation("MySim", 0) {}
  ~TestSimulation() override {
    // The links first: a test may have added nodes since the last clean-up pass.
    ConnectNodeRecursive();
    for (KestrumNode* child : m_own) child->setFlagRemovedRecursive();
    KestrumNode::CleanUp();
  }
  template <class T>
  T* Own(T* child) {
    m_own.push_back(child);
    child->SetNodeParent(this);
    return child;
  }
  // The task manager that a mode-0 simulation holds as its first node child.
  KestrumNode* TaskManagerNode() { return GetTaskManager(); }
  std::vector<KestrumNode*> m_own;

 protected:
  void connectPersonal() override {
    Simulation::connectPersonal();
    for (KestrumNode* child : m_own) child->SetNodeParent(this);
  }
  // The test's own children are forgotten here; the simulation's own models (the task manager it
  // makes, a scene it creates) go through the simulation's bookkeeping, which would otherwise keep
  // pointing at them after their deletion.
  void informRemovalOf(KestrumNode*& removed) override {
    Informed().emplace_back("MySim", removed ? removed->GetNodeName() : std::string("<null>"));
    if (std::find(m_own.begin(), m_own.end(), removed) != m_own.end()) {
      Forget(m_own, removed);
      return;
    }
    Simulation::informRemovalOf(removed);
  }
};

}  // namespace nodetest
