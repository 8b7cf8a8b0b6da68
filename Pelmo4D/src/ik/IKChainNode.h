#pragma once
#include <string>
#include "Support/CopyPolicy.h"

#include "ik/IKVector.h"

namespace Pelmo {

// One single-axis rotational joint or one effector of an inverse-kinematics tree.
// Links to parent, first child and next sibling are not owned.
class IKChainNode {
 public:
  // A copy would claim the original's parent, child and sibling, none of which link back to it.
  VANTOR_NO_COPY_NO_MOVE(IKChainNode);
  enum Purpose { JOINT = 0, EFFECTOR = 1 };

  IKChainNode(const std::string& name, Purpose purpose, double minTheta, double maxTheta,
              const IKVector& attach, const IKVector& axis);

  bool isJoint() const { return purpose == JOINT; }
  bool isEffector() const { return purpose == EFFECTOR; }

  // Forward kinematics of this node from its parent's frame, which must be current (the tree
  // computes parents first): the position and world axis, and the frame (the rotations of every
  // ancestor and of this joint about their own axes, composed from the root outwards) that the
  // children use. Allocates nothing.
  void computeFrame();
  // The same position and world axis from the current angles alone, whatever the frames hold:
  // the node's offset (or axis) turned by each ancestor about its own rest axis, nearest first,
  // with the ancestor's offset added to the position. The frame is left as it is.
  void computePosition();
  void computeWorldAxis();

  std::string name;
  Purpose purpose;
  int jointNumber = -1;
  int effectorNumber = -1;
  IKVector attach;
  IKVector relativePosition;
  IKVector axis;
  IKVector position;
  IKVector worldAxis;
  // Rotation of this node's frame, rows first: turns vectors of the node's rest frame into the
  // tree's frame.
  double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double theta = 0.0;
  double minTheta;
  double maxTheta;
  IKChainNode* leftChild = nullptr;
  IKChainNode* rightSibling = nullptr;
  IKChainNode* parent = nullptr;
  IKVector target;
  double weight = 1.0;
};

}  // namespace Pelmo
