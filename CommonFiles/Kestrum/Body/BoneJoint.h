#pragma once
// A joint between a parent bone and a child bone: a rigid-body joint of the process-wide world
// with one (hinge), two (universal) or three (ball joint with an angular motor) rotational degrees
// of freedom. Its pose joint (DataJoint) carries the range of motion, comfort angles, axes, names
// and torque model; every frame the joint reads its angles back from the bodies, drives or
// releases its motors by simulation level, and draws its sphere of limits and torque arrow.
//
// Degree of freedom i is slot i of the pose joint. A universal joint's DoF 0 is the rigid-body
// joint's second axis and DoF 1 its first axis; a ball joint's DoFs are the motor's axes 0 to 2,
// fixed to the parent bone. Body 1 of every rigid-body joint is the child bone, body 2 the parent.
//
// The pose joint lives in the joint manager's current pose once the manager has taken the joint
// (BoneJointManager::AddJoint), and the pose deletes it; a joint never taken deletes it itself.
//
// Ownership: the joint also owns its rigid-body joints, the tracker and the world-axis vectors
// and frees them once; it is neither copied nor moved.
#include <sstream>
#include <string>

#include <ode/common.h>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/Quat>
#include <osg/ref_ptr>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class Bone;
class BoneTracker;
class Cal3DBoneInfo;
class DataJoint;

class BoneJoint : public KestrumObject, public KestrumNode {
 public:
  enum JID {
    Pelvis_joint = 0,
    LowerTorso_joint = 1,
    LowerMiddleTorso_joint = 2,
    MiddleTorso_joint = 3,
    MiddleUpperTorso_joint = 4,
    UpperTorso_joint = 5,
    Neck_joint = 6,
    Head_joint = 7,
    LeftShoulder_joint = 8,
    LeftElbow_joint = 9,
    LeftWrist_joint = 10,
    LeftThumbA_joint = 11,
    LeftThumbB_joint = 12,
    LeftThumbC_joint = 13,
    LeftIndexA_joint = 14,
    LeftIndexB_joint = 15,
    LeftIndexC_joint = 16,
    LeftMiddleA_joint = 17,
    LeftMiddleB_joint = 18,
    LeftMiddleC_joint = 19,
    LeftRingA_joint = 20,
    LeftRingB_joint = 21,
    LeftRingC_joint = 22,
    LeftPinkyA_joint = 23,
    LeftPinkyB_joint = 24,
    LeftPinkyC_joint = 25,
    LeftUpperLeg_joint = 26,
    LeftKnee_joint = 27,
    LeftAnkle_joint = 28,
    LeftToe_joint = 29,
    RightShoulder_joint = 30,
    RightElbow_joint = 31,
    RightWrist_joint = 32,
    RightThumbA_joint = 33,
    RightThumbB_joint = 34,
    RightThumbC_joint = 35,
    RightIndexA_joint = 36,
    RightIndexB_joint = 37,
    RightIndexC_joint = 38,
    RightMiddleA_joint = 39,
    RightMiddleB_joint = 40,
    RightMiddleC_joint = 41,
    RightRingA_joint = 42,
    RightRingB_joint = 43,
    RightRingC_joint = 44,
    RightPinkyA_joint = 45,
    RightPinkyB_joint = 46,
    RightPinkyC_joint = 47,
    RightUpperLeg_joint = 48,
    RightKnee_joint = 49,
    RightAnkle_joint = 50,
    RightToe_joint = 51,
    NumJoints = 52,
    // What ConvertStrToJID returns for a text that names no joint.
    InvalidJoint = 53
  };
  // The number of DoFs is the type + 1.
  enum Type { Hinge = 0, Universal = 1, Ball = 2 };
  // The user model's strength values (maximum forces and torques of the limbs).
  enum StrengthValue {
    LeftArmPull = 0,
    LeftArmPush = 1,
    LeftArmIn = 2,
    LeftArmOut = 3,
    LeftHipFlexion = 4,
    LeftHipExtension = 5,
    LeftKneeFlexion = 6,
    LeftKneeExtension = 7,
    RightArmPull = 8,
    RightArmPush = 9,
    RightArmIn = 10,
    RightArmOut = 11,
    RightHipFlexion = 12,
    RightHipExtension = 13,
    RightKneeFlexion = 14,
    RightKneeExtension = 15,
    NumStrengthValues = 16
  };

  // The empty text for values outside 0 to 51.
  static std::string ConvertJIDToStr(const JID& id);
  // Exact; InvalidJoint (53) for a text that names no joint.
  static JID ConvertStrToJID(const std::string& text);

  // Fatal errors, in this order: a name that is no joint "0532: invalid bone joint name", a null
  // info "0550", an info of another joint "0551", a missing bone "0504: Bone joint must be
  // attached to valid bones.", a child bone that already has a parent joint "0237".
  BoneJoint(const char* name, Bone* parent, Bone* child, const Type& type, Cal3DBoneInfo* info,
            dJointGroupID group);
  // Owns its rigid-body joints, tracker and axis vectors: a copy would destroy them twice.
  VANTOR_NO_COPY_NO_MOVE(BoneJoint);
  ~BoneJoint() override;

  // Fatal "0505: null pointer for joint anchor position." for a null point.
  void SetPosAnchorInit(const double* p);
  // Normalises the axis in place. Fatal: a null axis "0506", an index other than 0 on a hinge
  // "0507", other than 0 or 1 on a universal joint "0508", a ball joint axis other than the unit
  // vector of its index "0540: invalid 3-dof joint axis", a hinge or universal axis that is zero
  // (or too short to normalise) "0892", naming the joint.
  void SetAxis(const unsigned& idx, double* axis);
  void SetAxisNames(const unsigned& idx, const char* positiveName, const char* negativeName);
  // Radians within [-pi, pi] (else fatal "0530"); the rigid-body stop is set one degree beyond.
  // Fatal for a bad index: "0512" on a hinge, "0513" on a universal joint.
  void SetAngleMin(const unsigned& idx, double angle);
  void SetAngleMax(const unsigned& idx, double angle);
  // The value is a magnitude in the named direction: the negative name sets the minimum to
  // -value, the positive name the maximum to value. Unknown names change nothing.
  void SetAngleLimit(const std::string& axisName, double value);
  // Stored clamped into [minimum, maximum].
  void SetAngleComfort(const unsigned& idx, double angle);
  void SetAgilityFactor(const unsigned& idx, double factor);
  // Store the value and re-apply the motors' force limit.
  void SetTorqueMin(double value);
  void SetTorqueBase(double value);
  void SetTorqueFactor(double value);

  // Target angular velocity of the child relative to the parent (rad/s, world frame). A ball
  // joint's motor takes the three values as its axes' velocities; a hinge or universal joint
  // takes the signed component along each of its DoF axes.
  void SetTargetVelocity(double a, double b, double c);
  // Per-DoF motor velocities: a hinge uses a, a universal joint a (DoF 0) and b (DoF 1), a ball
  // joint a, b, c.
  void SetTargetVelocity_Euler(double a, double b, double c);
  // Torque on the joint (N m, world frame), taken like SetTargetVelocity.
  void AddTorque(double a, double b, double c);
  // Zero target velocities; the child body at rest without force or torque.
  void StopMoving();
  void Enable();
  void Disable();

  // Reads the angles back from the bodies, switches the joint by simulation level, places the
  // drawings and updates the tracker.
  void Update();
  // Sets DoF idx's angle (and a ball joint's motor angle) by hand.
  void UpdateEulerManually(const unsigned& idx, const double& angle);
  // Enters the joint's place in the joint tree into its pose joint.
  void PassTreeInfoToLocalData(const double* rootInitPos);
  // Whether this joint is `other` or lies above it.
  bool IsAncestorOf(BoneJoint* other) const;

  const double* GetPosAbs() const;
  const double& GetAngle(const unsigned& idx) const;
  const osg::Quat& GetQuatRel() const;

  // The torque about the joint position exerted on the child bone (world frame).
  void ComputeOdeTorqueToChildBone(double* out) const;
  void ComputeOdeEnergyKineticOfChildBone(const double* torque, double& out) const;
  void ComputeOdeEnergyWastedStaticOfChildBone(const double* torque, double& out) const;
  void ComputeOdeEnergyPotentialOfChildBone(double& out) const;
  // 1 with every DoF in the middle of its range, 0 with every DoF at a limit.
  void ComputeRoMComfortFactor(double& out) const;

  const std::string& GetName() const { return m_name; }
  const JID& GetID() const { return m_id; }
  const Type& GetType() const { return m_type; }
  const unsigned& GetNumDof() const { return m_numDof; }
  Cal3DBoneInfo* GetCalBoneInfo() const { return m_calBoneInfo; }
  dJointID GetOdeJoint() const { return m_odeJoint; }
  dJointID GetOdeJointAMotor() const { return m_odeJointAMotor; }
  Bone* GetBoneParent() const { return m_boneParent; }
  Bone* GetBoneChild() const { return m_boneChild; }
  DataJoint* GetData() const { return m_data; }
  // Called by the joint manager when its pose has taken the pose joint.
  void SetDataHeldByPose() { m_dataHeldByPose = true; }
  BoneTracker* GetTracker() const { return m_tracker; }
  const double* GetPosAnchorInit() const { return m_posAnchorInit; }
  const double* GetAxisAbs(const unsigned& idx) const { return m_axisAbs[idx]; }
  const double* GetAngVelocityRel() const { return m_angVelocityRel; }
  osg::Group* GetOsgGraphics() const { return m_osgGraphics.get(); }
  osg::MatrixTransform* GetOsgAxis() const { return m_osgAxis.get(); }
  osg::MatrixTransform* GetOsgSphereOfLimits() const { return m_osgSphereOfLimits.get(); }
  osg::MatrixTransform* GetOsgTorqueArrow() const { return m_osgTorqueArrow.get(); }

  // Recomputes the motors' force limit from the pose joint's torque model.
  void setOdeTorqueMaxFromData();

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& node) override;

 private:
  // Frees the rigid-body joints, tracker and axis vectors (the destructor).
  void releaseParts();
  void updatePosRotAttributes();
  void setStop(const unsigned& idx, int parameter, double value);
  void getAxisComponents(double a, double b, double c, double* out) const;

  // Fatal "0892" for a normalised hinge or universal axis that is zero.
  void refuseAxisWithoutDirection(unsigned idx, const double* axis) const;
  std::string m_name;
  JID m_id;
  Type m_type;
  Cal3DBoneInfo* m_calBoneInfo;
  unsigned m_numDof;
  dJointID m_odeJoint;
  dJointID m_odeJointAMotor;
  dJointFeedback m_odeFeedback;
  Bone* m_boneParent;
  Bone* m_boneChild;
  DataJoint* m_data;
  bool m_dataHeldByPose = false;
  BoneTracker* m_tracker;
  double m_posAnchorInit[3];
  double** m_axisAbs;
  double m_angVelocityRel[3];
  double m_anchor1[3];
  double m_anchor2[3];
  double m_pos[3];
  osg::ref_ptr<osg::Group> m_osgGraphics;
  osg::ref_ptr<osg::MatrixTransform> m_osgAxis;
  osg::ref_ptr<osg::MatrixTransform> m_osgSphereOfLimits;
  osg::ref_ptr<osg::MatrixTransform> m_osgTorqueArrow;
};
