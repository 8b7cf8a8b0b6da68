#include "Shell/NodeDataMap.h"

#include <string>
#include <vector>

#include <osg/NodeVisitor>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

void NodeDataMap::AddMapping(KestrumNode* object, osg::Node* node) {
  if (m_nodeToObject.count(node)) {
    KestrumObject::SimLogWarning("0740: Cannot add mapping! NodeData already mapped...");
    return;
  }
  if (m_objectToNode.count(object)) {
    KestrumObject::SimLogWarning("0741: Cannot add mapping! Simulation Object \"" +
                                 object->GetNodeName() + "\" already mapped!");
    return;
  }
  m_objectToNode[object] = node;
  m_nodeToObject[node] = object;
}

osg::Node* NodeDataMap::GetNodeData(KestrumNode* object) const {
  const auto it = m_objectToNode.find(object);
  return it == m_objectToNode.end() ? nullptr : it->second;
}

KestrumNode* NodeDataMap::GetCoreNode(osg::Node* node) const {
  const auto it = m_nodeToObject.find(node);
  return it == m_nodeToObject.end() ? nullptr : it->second;
}

bool NodeDataMap::RemoveMapping(KestrumNode* object) {
  const auto it = m_objectToNode.find(object);
  if (it == m_objectToNode.end()) return false;
  m_nodeToObject.erase(it->second);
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
  for (KestrumNode* object : ObjectsBelow(root)) removed += RemoveMapping(object) ? 1 : 0;
  return removed;
}

void NodeDataMap::Clear() {
  m_objectToNode.clear();
  m_nodeToObject.clear();
}
