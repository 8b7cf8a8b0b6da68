#pragma once
// The human's registry of its joints: a table by joint id and the list in the order added, the
// human's current pose (whose joints are the joints' own pose joints) and an optional start pose.
// It updates every joint each frame, answers chain and Jacobian queries for inverse kinematics,
// straightens the limbs of the rest pose, writes the range-of-motion and torque reports, and turns
// the user model's strength values into the joints' torque factors.
//
// The manager owns both poses (and through the current pose the joints' pose data); it never
// deletes the joints.
//
// Ownership: the manager owns both poses and deletes them once; it is neither copied nor moved.
#include "CopyPolicy.h"

#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include "Body/BoneJoint.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace cv {
class Mat;
}

class BoneManager;
class DataConfiguration;
class HumanModel;

class BoneJointManager {
 public:
  // bones: the human's bone manager, whose slot 0 holds the root bone (PassTreeInfoToLocalData);
  // handed over here because the joints cannot ask the human model for it. Not owned.
  BoneJointManager(HumanModel* human, const BoneManager* bones);
  // Owns both poses: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(BoneJointManager);
  ~BoneJointManager();

  // A second joint of one name is the fatal error "0520: duplicate joint found!", a pose that
  // already holds the joint's data "0264".
  void AddJoint(BoneJoint* joint);
  // The first joint in id order of that name, or null.
  BoneJoint* GetJoint(const std::string& name) const;
  BoneJoint* GetJoint(const BoneJoint::JID& id) const;
  BoneJoint* GetJointActive(const unsigned& index) const { return m_jointsActive[index]; }
  unsigned GetNumJointsActive() const { return static_cast<unsigned>(m_jointsActive.size()); }

  DataConfiguration* GetDataConfiguration() const { return m_dataConfiguration; }
  DataConfiguration* GetDataConfigurationAtStart() const { return m_dataConfigurationAtStart; }
  // Keeps a deep copy whose base transform is applied (IgnoreGlobalTransform cleared); null
  // leaves no start pose.
  void SetDataConfigurationAtStart(DataConfiguration* pose);

  // The joint's first anchor less that of the joint above its parent bone (or less the parent
  // bone's first position when that bone is the root).
  void GetJointRelPosInit(BoneJoint* joint, double* out) const;
  // Whether every angle of the pose's joints lies within the pose joint's own limits; the joints
  // out of limits are named in the report.
  bool IsConfigurationApplicable(DataConfiguration* pose, std::string* report) const;
  // Moves the angles of the human's joints that the pose names back into their limits.
  void MakeValid(DataConfiguration* pose);
  // Gives every joint's pose data its parent and child names and its place relative to the joint
  // above and to the root bone: the bone in slot 0 of the bone manager, wherever the joints hang
  // (the origin stands in for a skeleton without a root bone).
  void PassTreeInfoToLocalData();

  // Appends the joint and every joint above it up to the root; the DoF counter, when given,
  // grows by their DoFs.
  void GetJointChainToRoot(BoneJoint* joint, std::vector<BoneJoint*>& chain,
                           unsigned* dofCount) const;
  // Appends from `from` upwards until `to`; when the root is passed first, also `to`'s chain to
  // the root.
  void GetJointChain(BoneJoint* from, BoneJoint* to, std::vector<BoneJoint*>& chain,
                     unsigned* dofCount) const;
  void StopAllMovement();

  // Three values per DoF of the joints, in order, written row by row from the matrix's first
  // element: the DoF's world axis crossed with (effector - joint position), or the axis itself.
  // The matrix must be continuous, of doubles, with room for them.
  void ComputeJacobian_Positional(const double* effector, const std::vector<BoneJoint*>& joints,
                                  cv::Mat& jacobian) const;
  void ComputeJacobian_Rotational(const std::vector<BoneJoint*>& joints, cv::Mat& jacobian) const;

  // Straightens the arms and legs of the rest pose to hang down.
  void AlignLimbJoints();
  std::string GetRoMReport() const;
  std::string GetTorqueReport() const;
  // Reads the strengths below a user model's "motor" element; null is the fatal error "0602".
  // The first values read also become the defaults.
  void ParseStrengthValues(xercesc::DOMElement* motor);
  // Turns the strengths relative to the defaults into torque factors of the arm, trunk, hip and
  // knee joints.
  void UpdateStrengthValues();
  // Every joint, then the current pose's transforms.
  void Update();

  const double& GetStrengthValue(const BoneJoint::StrengthValue& which) const {
    return m_strengthValues[which];
  }
  const double& GetStrengthValueDefault(const BoneJoint::StrengthValue& which) const {
    return m_strengthValuesDefault[which];
  }

 private:
  void appendChainToRoot(BoneJoint* joint, std::vector<BoneJoint*>& chain, unsigned* dofCount,
                         BoneJoint* stop) const;
  void setTorqueFactor(const BoneJoint::JID& id, double factor);

  HumanModel* m_humanModel;
  const BoneManager* m_boneManager;
  BoneJoint* m_joints[BoneJoint::NumJoints];
  std::vector<BoneJoint*> m_jointsActive;
  DataConfiguration* m_dataConfiguration;
  DataConfiguration* m_dataConfigurationAtStart;
  double m_strengthValues[BoneJoint::NumStrengthValues];
  double m_strengthValuesDefault[BoneJoint::NumStrengthValues];
};
