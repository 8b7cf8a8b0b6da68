#pragma once
// One node of an inverse-kinematics tree: a rotational degree of freedom of a joint (kind 0) or
// an effector (kinds 1 to 3) with its target. Nodes are linked as a left-child/right-sibling
// tree; the tree computes their local and world matrices, world positions and axes. Positions are
// world positions in metres, angles radians.
//
// Ownership: a node deletes its first child and its next sibling, so the tree that holds the root
// owns every node. Raises no numbered message.
#include <string>

#include <osg/Matrixd>
#include <osg/Vec3d>

#include "CopyPolicy.h"

class IKRandom;

class IKNode {
 public:
  enum Kind {
    JointDof = 0,
    EffectorPosition = 1,
    EffectorLooseOrientation = 2,
    EffectorStrictOrientation = 3
  };

  // The destructor deletes the children and siblings: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(IKNode);
  // The axis is taken only for a joint DoF; effectors keep a zero axis.
  IKNode(const std::string& name, const double* attachPoint, const double* axis, const Kind& kind);
  ~IKNode();

  // Turns by the step, clamped into [minimum, maximum]; records whether the step went toward the
  // comfort angle.
  void AddToTheta(const double& step);
  // Unless locked: comfort angle plus a Gaussian draw (spread 0.5, clipped to [-1, 1]) times the
  // range below or above the comfort angle.
  void RandomizeTheta(IKRandom& random);
  bool IsJoint() const { return m_kind == JointDof; }
  bool IsEffector() const { return m_kind != JointDof; }

  const std::string& GetName() const { return m_name; }
  const Kind& GetKind() const { return m_kind; }
  const int& GetIndex() const { return m_index; }
  void SetIndex(int index) { m_index = index; }
  const osg::Vec3d& GetAttachPoint() const { return m_attach; }
  const osg::Vec3d& GetRelativePosition() const { return m_relative; }
  void SetRelativePosition(const osg::Vec3d& p) { m_relative = p; }
  const double& GetTheta() const { return m_theta; }
  void SetTheta(const double& angle) { m_theta = angle; }
  const osg::Vec3d& GetAxis() const { return m_axis; }
  const osg::Vec3d& GetWorldPosition() const { return m_worldPosition; }
  const osg::Vec3d& GetWorldAxis() const { return m_worldAxis; }
  const osg::Vec3d& GetRotationVector() const { return m_rotationVector; }
  const osg::Matrixd& GetLocalMatrix() const { return m_local; }
  const osg::Matrixd& GetWorldMatrix() const { return m_world; }
  const double& GetMinTheta() const { return m_minTheta; }
  void SetMinTheta(const double& v) { m_minTheta = v; }
  const double& GetMaxTheta() const { return m_maxTheta; }
  void SetMaxTheta(const double& v) { m_maxTheta = v; }
  const double& GetComfortTheta() const { return m_comfortTheta; }
  void SetComfortTheta(const double& v) { m_comfortTheta = v; }
  bool IsMovingTowardComfort() const { return m_movingTowardComfort; }
  IKNode* GetFirstChild() const { return m_firstChild; }
  void SetFirstChild(IKNode* node) { m_firstChild = node; }
  IKNode* GetNextSibling() const { return m_nextSibling; }
  void SetNextSibling(IKNode* node) { m_nextSibling = node; }
  IKNode* GetRealParent() const { return m_realParent; }
  void SetRealParent(IKNode* node) { m_realParent = node; }
  const osg::Vec3d& GetTargetPosition() const { return m_targetPosition; }
  void SetTargetPosition(const double* p) { m_targetPosition.set(p[0], p[1], p[2]); }
  const osg::Vec3d& GetTargetRotationVector() const { return m_targetRotationVector; }
  void SetTargetRotationVector(const osg::Vec3d& v) { m_targetRotationVector = v; }
  const double& GetWeight() const { return m_weight; }
  void SetWeight(const double& w) { m_weight = w; }
  const bool& IsLocked() const { return m_locked; }
  void SetLocked(const bool& locked) { m_locked = locked; }
  // Stored only; no solver step reads it.
  const bool& GetRandomWhenLimit() const { return m_randomWhenLimit; }
  void SetRandomWhenLimit(const bool& on) { m_randomWhenLimit = on; }
  const double& GetAgilityFactor() const { return m_agility; }
  void SetAgilityFactor(const double& f) { m_agility = f; }

  // The node's matrices, position and axis from its parent's world matrix (see IKTree::Compute).
  void ComputeFrom(const osg::Matrixd& parentWorld);

 private:
  std::string m_name;
  Kind m_kind;
  int m_index = -1;
  osg::Vec3d m_attach;
  osg::Vec3d m_relative;
  double m_theta = 0.0;
  osg::Vec3d m_axis;
  osg::Vec3d m_worldPosition;
  osg::Vec3d m_worldAxis;
  osg::Vec3d m_rotationVector;
  osg::Matrixd m_local;
  // The angle and relative position m_local was made from: a solver step leaves locked joints
  // and effectors as they were, and their local matrix is not made again.
  double m_localTheta = 0.0;
  osg::Vec3d m_localRelative;
  bool m_localMade = false;
  osg::Matrixd m_world;
  double m_minTheta;
  double m_maxTheta;
  double m_comfortTheta = 0.0;
  bool m_movingTowardComfort = false;
  IKNode* m_firstChild = nullptr;
  IKNode* m_nextSibling = nullptr;
  IKNode* m_realParent = nullptr;
  osg::Vec3d m_targetPosition;
  osg::Vec3d m_targetRotationVector;
  double m_weight = 1.0;
  bool m_locked = false;
  bool m_randomWhenLimit = true;
  double m_agility = 1.0;
};
