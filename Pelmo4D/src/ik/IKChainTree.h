#pragma once
#include "Support/CopyPolicy.h"

namespace Pelmo {

class IKChainNode;

// Links joint and effector nodes into a tree (children as a first-child / next-sibling list) and
// numbers joints and effectors in insertion order. Does not own the nodes.
class IKChainTree {
 public:
  // A copy would link new nodes into the original's nodes without updating its counts.
  VANTOR_NO_COPY_NO_MOVE(IKChainTree);
  IKChainTree() = default;

  void insertRoot(IKChainNode* node);
  // `parent` must have no child yet.
  void insertLeftChild(IKChainNode* parent, IKChainNode* child);
  // Appends `sibling` after the last sibling of `node`.
  void insertRightSibling(IKChainNode* node, IKChainNode* sibling);

  // Depth first from the root: the first node with that number, or null.
  IKChainNode* findJoint(int number) const;
  IKChainNode* findEffector(int number) const;

  // Positions, world axes and frames of every node, in one pass from the root.
  void computeTree();

  IKChainNode* getRoot() const { return root; }
  int getJointCount() const { return jointCount; }
  int getEffectorCount() const { return effectorCount; }

 private:
  void number(IKChainNode* node);

  IKChainNode* root = nullptr;
  int jointCount = 0;
  int effectorCount = 0;
};

}  // namespace Pelmo
