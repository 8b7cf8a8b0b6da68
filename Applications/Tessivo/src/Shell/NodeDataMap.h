#pragma once
// The editor's one map between the scene model's static and moveable objects and the scene-graph
// nodes that show them, kept as two ordered maps in step: a pair is in both or in neither, and
// every object and every node occurs at most once. It owns neither side: a node that the graph
// frees (the optimiser merges and removes nodes) reads as unmapped, and Refresh drops or renews
// the pairs whose node left the graph. The scene tree panel owns the one instance.
//
// Numbered messages: AddMapping warns with "0740" (node already mapped) or "0741" (object already
// mapped) and changes nothing.
#include "CopyPolicy.h"

#include <cstddef>
#include <map>
#include <vector>

#include <osg/observer_ptr>

class KestrumNode;
namespace osg {
class Node;
}

class NodeDataMap {
 public:
  NodeDataMap() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(NodeDataMap);

  // Adds the pair unless the node or the object is mapped already (a warning, nothing changes).
  void AddMapping(KestrumNode* object, osg::Node* node);
  // The node mapped to the object, or null.
  osg::Node* GetNodeData(KestrumNode* object) const;
  // The object mapped to the node, or null.
  KestrumNode* GetCoreNode(osg::Node* node) const;
  // Removes the object's pair; false when the object is not mapped.
  bool RemoveMapping(KestrumNode* object);
  // The objects mapped to the nodes of the subgraph below `root` (root included), pre-order.
  std::vector<KestrumNode*> ObjectsBelow(osg::Node* root) const;
  // Removes the pair of every node of the subgraph below `root` (root included); the number of
  // pairs removed.
  unsigned RemoveSubgraphMappings(osg::Node* root);
  // After the graph below `root` was changed in place: every pair whose node is no longer in that
  // graph (or freed) is dropped, and its object mapped again to the first node of the graph named
  // like the object (its node name) that is not mapped yet, if there is one. The number of
  // objects left unmapped.
  unsigned Refresh(osg::Node* root);
  void Clear();
  std::size_t Size() const { return m_objectToNode.size(); }

 private:
  std::map<KestrumNode*, osg::observer_ptr<osg::Node>> m_objectToNode;
  std::map<osg::Node*, KestrumNode*> m_nodeToObject;
};
