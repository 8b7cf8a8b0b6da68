#pragma once
// The tree of an inverse-kinematics chain: one IKNode per joint degree of freedom and one per
// effector, linked as a left-child/right-sibling tree under a base transform (the world frame of
// the root's parent). It keeps the joints and the effectors in insertion order, which gives each
// node its index in the solver's matrices, and computes every node's matrices, positions and axes.
//
// Ownership: the tree owns its nodes (deleting the root deletes them all). Insertion failures are
// fatal: "0421" to "0424" (InsertRoot), "0425" to "0428" (InsertLeftChild), "0429" to "0432"
// (InsertRightSibling).
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/Matrixd>
#include <osg/ref_ptr>

#include "CopyPolicy.h"
#include "Motion/IK/IKNode.h"

class IKTree {
 public:
  // Owns its nodes: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(IKTree);
  IKTree() = default;
  ~IKTree();

  // The root goes into the joint list whatever its kind; index 0, relative position zero.
  void InsertRoot(IKNode* node);
  // The child becomes the parent's first child (replacing an earlier one).
  void InsertLeftChild(IKNode* parent, IKNode* child);
  // The child follows the last sibling of node and shares its real parent.
  void InsertRightSibling(IKNode* node, IKNode* child);

  // Every node's matrices, world position and axes, from the root under the base transform.
  void Compute();
  void SetTreeBaseTransform(const osg::Matrixd& base) { m_base = base; }
  const osg::Matrixd& GetTreeBaseTransform() const { return m_base; }
  // Sum of weight times target distance over the effectors, divided by the sum of the weights.
  void ComputeAvgDistanceFromTargets(double& out) const;

  IKNode* GetRoot() const { return m_root; }
  IKNode* GetJoint(const unsigned& i) const { return m_joints[i]; }
  IKNode* GetEffector(const unsigned& i) const { return m_effectors[i]; }
  unsigned GetNumJoints() const { return static_cast<unsigned>(m_joints.size()); }
  unsigned GetNumEffectors() const { return static_cast<unsigned>(m_effectors.size()); }
  unsigned GetNumTotal() const { return GetNumJoints() + GetNumEffectors(); }

  // Debugging aids: one "parent -> node" line per node to standard output, and a drawing of the
  // joints, effectors and targets.
  void Print() const;
  osg::ref_ptr<osg::Group> CreateDrawing() const;

 private:
  // Puts the node into the joint or effector list by its kind and gives it its index.
  void enlist(IKNode* node);
  static void computeRecursive(IKNode* node, const osg::Matrixd& parent);

  IKNode* m_root = nullptr;
  osg::Matrixd m_base;
  std::vector<IKNode*> m_joints;
  std::vector<IKNode*> m_effectors;
};
