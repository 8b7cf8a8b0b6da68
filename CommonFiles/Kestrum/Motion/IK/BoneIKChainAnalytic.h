#pragma once
// One analytic limb chain of the virtual human: binds an IKAnalytic7 solver to the three joints
// of an arm or a leg (shoulder or hip, elbow or knee, wrist or ankle), measures the link lengths
// from the initial pose, gives the solver its frames (a fixed base correction, the base joint's
// current place, the end effector at the palm or the foot centre) and, for the legs, the joint
// limits. Targets are world positions and rotations of the end effector; Compute writes the
// solver's seven angles back as relative rotations of the three joints into the chain's own pose
// (the solution), which a caller applies to the human. The human itself is never changed.
//
// The limb's joints are taken from the human's joint manager at construction; Reset must be
// called again whenever the human's base moves.
//
// Ownership: owns the solver and the solution pose; the joints are the human's. A node (class
// type 25), neither copied nor moved.
//
// Numbered messages: fatal "0566" (no human), "0533: Null joint ptr found for analytic ik chain",
// "0534: invalid joint DoF number for analytic ik chain", "0535" (a leg joint without a limit
// name the chain reads), "0604" (a target set without exactly three points), "/WATCH OUT: the
// function GetQuaternionFromTwoPairsOfVectors does not work correctly - will be revised!" (a
// target set for the left arm); the warning "0567" (the limb is not vertical in the initial
// pose).
#include <sstream>
#include <string>
#include <vector>

#include <osg/Matrixd>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class BoneJoint;
class BoneJointManager;
class DataConfiguration;
class IKAnalytic7;
class ObjectPoiSet;

class BoneIKChainAnalytic : public KestrumObject, public KestrumNode {
 public:
  enum ID { IKAN_LeftArm = 0, IKAN_LeftLeg = 1, IKAN_RightArm = 2, IKAN_RightLeg = 3, NumIDs = 4 };
  static const std::string m_vID2Str[NumIDs];

  // The chain of the limb on the human whose joint manager is given; a null manager is "0566".
  BoneIKChainAnalytic(const ID& id, BoneJointManager* joints);
  // The chain of the limb on the current simulation's human; "0566" when there is none.
  explicit BoneIKChainAnalytic(const ID& id);
  // Owns its solver and solution pose: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(BoneIKChainAnalytic);
  ~BoneIKChainAnalytic() override;

  // The solver's base frame from the base joint's current place; preferred swivel 0.
  void Reset();
  // World position (three values) and rotation (w, x, y, z) of the end effector's target.
  void SetTarget(const double* position, const double* rotation);
  // The target position is the set's first point; the set must hold exactly three ("0604").
  // The left arm then stops the process: its orientation from three points is not available.
  void SetTarget(ObjectPoiSet* set);
  // Solves and writes the solution; the solver's result code (0 for an ID outside the table).
  unsigned Compute();

  const ID& GetID() const { return m_id; }
  IKAnalytic7* GetIkAn() const { return m_ikAn; }
  DataConfiguration* GetSolution() const { return m_solution; }
  const osg::Matrixd& GetBaseCorrection() const { return m_baseCorrection; }
  // Base, middle and end joint.
  BoneJoint* GetJoint(const unsigned& index) const { return m_joints[index]; }

 protected:
  // Named after the ID.
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& node) override;

 private:
  void setFrames();
  void setLegLimits();
  // The end joint's child bone's body point of the limb in the world, or the end joint's
  // anchor when the bone has none.
  void getEffectorPointAbs(double* out) const;

  ID m_id;
  IKAnalytic7* m_ikAn = nullptr;
  std::vector<BoneJoint*> m_joints;
  DataConfiguration* m_solution = nullptr;
  osg::Matrixd m_baseCorrection;
};
