/*
 * Pairs simulation objects with the graph nodes that show them, and keeps the pairs usable while
 * the graph changes underneath. The object side holds observer pointers, which turn null when a
 * node is freed; the node side holds bare addresses, so a lookup by node is confirmed against the
 * object side before it is believed. Two visitors gather nodes or objects from a subgraph for the
 * bulk operations. Refresh repairs the map by name after the graph was altered.
 */
#include "Shell/NodeDataMap.h"

#include <set>
#include <string>
#include <vector>

#include <osg/NodeVisitor>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

void NodeDataMap::AddMapping(KestrumNode* object, osg::Node* node) {
  if (GetCoreNode(node)) {
    KestrumObject::SimLogWarning("0740: Cannot add mapping! NodeData already mapped...");
    return;
  }
  // An object whose node was freed still has its entry here, so its pair must be removed before it
  // can be mapped again.
  if (m_objectToNode.count(object)) {
    KestrumObject::SimLogWarning("0741: Cannot add mapping! Simulation Object \"" +
                                 object->GetNodeName() + "\" already mapped!");
    return;
  }
  m_objectToNode[object] = node;
  m_nodeToObject[node] = object;  // replaces the pair of a freed node at the same address
}

osg::Node* NodeDataMap::GetNodeData(KestrumNode* object) const {
  const auto it = m_objectToNode.find(object);
  return it == m_objectToNode.end() ? nullptr : it->second.get();
}

KestrumNode* NodeDataMap::GetCoreNode(osg::Node* node) const {
  const auto it = m_nodeToObject.find(node);
  if (it == m_nodeToObject.end()) return nullptr;
  // A freed node's address may have been taken by a new one.
  return GetNodeData(it->second) == node ? it->second : nullptr;
}

bool NodeDataMap::RemoveMapping(KestrumNode* object) {
  const auto it = m_objectToNode.find(object);
  if (it == m_objectToNode.end()) return false;
  // Searched by object, since the observer pointer may already be null and then gives no node
  // address to look up.
  for (auto pair = m_nodeToObject.begin(); pair != m_nodeToObject.end(); ++pair)
    if (pair->second == object) {
      m_nodeToObject.erase(pair);
      break;
    }
  m_objectToNode.erase(it);
  return true;
}

namespace {

// Collects the mapped objects of every node it visits.
class MappedObjectCollector : public osg::NodeVisitor {
 public:
  explicit MappedObjectCollector(const NodeDataMap& map)
      : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), m_map(map) {}
  void apply(osg::Node& node) override {
    if (KestrumNode* object = m_map.GetCoreNode(&node)) objects.push_back(object);
    // A node under two parents is visited twice, so its object is listed twice.
    traverse(node);
  }
  std::vector<KestrumNode*> objects;

 private:
  const NodeDataMap& m_map;
};

}  // namespace

std::vector<KestrumNode*> NodeDataMap::ObjectsBelow(osg::Node* root) const {
  if (!root) return {};
  MappedObjectCollector collector(*this);
  root->accept(collector);
  return collector.objects;
}

unsigned NodeDataMap::RemoveSubgraphMappings(osg::Node* root) {
  unsigned removed = 0;
  // A repeated object counts once: the second RemoveMapping finds no pair and returns false.
  for (KestrumNode* object : ObjectsBelow(root)) removed += RemoveMapping(object) ? 1 : 0;
  return removed;
}

namespace {

// Every node of the graph it visits, and the first one of a wanted name that is not taken.
class GraphNodes : public osg::NodeVisitor {
 public:
  GraphNodes() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
  void apply(osg::Node& node) override {
    if (nodes.insert(&node).second) order.push_back(&node);
    traverse(node);
  }
  std::set<osg::Node*> nodes;
  std::vector<osg::Node*> order;
};

}  // namespace

unsigned NodeDataMap::Refresh(osg::Node* root) {
  GraphNodes graph;
  // With a null root the graph stays empty, so every pair is dropped and its object counted as
  // unmapped.
  if (root) root->accept(graph);
  // Gathered first, because RemoveMapping erases from the map this loop walks.
  std::vector<KestrumNode*> moved;
  for (const auto& pair : m_objectToNode)
    if (!pair.second.valid() || !graph.nodes.count(pair.second.get())) moved.push_back(pair.first);
  unsigned unmapped = 0;
  for (KestrumNode* object : moved) {
    RemoveMapping(object);
    osg::Node* found = nullptr;
    // A node given out in an earlier round is already mapped, so two objects of the same name get
    // two different nodes, in visiting order.
    for (osg::Node* node : graph.order)
      if (node->getName() == object->GetNodeName() && !GetCoreNode(node)) {
        found = node;
        break;
      }
    if (found)
      AddMapping(object, found);
    else
      ++unmapped;
  }
  return unmapped;
}

void NodeDataMap::Clear() {
  m_objectToNode.clear();
  m_nodeToObject.clear();
}
