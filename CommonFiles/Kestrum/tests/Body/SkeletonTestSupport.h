#pragma once
// A small skeleton built in code for the bone and joint tests: a root bone with a left arm of
// upper arm, lower arm and hand, joined by a ball shoulder, a hinge elbow and a universal wrist,
// registered with a joint manager in a real rigid-body world.
//
//   root (0, 0, 1)   shoulder (0.2, 0, 1)   upper arm (0.2, 0, 0.85)   elbow (0.2, 0, 0.7)
//   lower arm (0.2, 0, 0.55)   wrist (0.2, 0, 0.4)   hand (0.2, 0, 0.33)
#include <memory>
#include <string>
#include <vector>

#include <ode/ode.h>
#include <osg/Matrixd>
#include <osg/Quat>

#include "Body/Bone.h"
#include "Body/BoneGeometry.h"
#include "Body/BoneHuman.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/Cal3DBoneInfo.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/OrientedBoundingBox.h"
#include "PoseTestSupport.h"
#include "TestSupport.h"

namespace skeletontest {

using posetest::FatalMessageOf;
using posetest::StopsWith;

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;

// The process state of one test: log in a fresh folder, the world, simulation level 1, no human.
struct World {
  World() {
    KestrumObject::Initialize();
    KestrumObject::SetSimulationLevel(1);
    BoneHuman::SetCurrent(nullptr);
  }
  ~World() { BoneHuman::SetCurrent(nullptr); }
  vantor::test::ScopedWorkDir dir;
};

// An avatar record whose collision box is axis-aligned at the centre with the given edges.
inline Cal3DBoneInfo* MakeInfo(int jointId, int boneId, const osg::Vec3d& centre,
                               const osg::Vec3d& size) {
  Cal3DBoneInfo* info = new Cal3DBoneInfo();
  info->m_jointId = jointId;
  info->m_boneId = boneId;
  info->m_collisionBox = new OrientedBoundingBox();
  for (int i = 0; i < 3; ++i) {
    info->m_pos[i] = centre[i];
    info->m_collisionBox->GetPosPtr()[i] = centre[i];
    info->m_collisionBox->GetSizePtr()[i] = size[i];
  }
  return info;
}

// A bone placed at its box centre, which becomes its first position.
inline Bone* MakeBone(Bone::BID id, Cal3DBoneInfo* info,
                      BoneGeometry::Shape shape = BoneGeometry::ShapeBox) {
  Bone* bone = new Bone(id, info, shape, 1.0);
  bone->SetPosAbsFromBB();
  bone->SetPosAbsInit();
  return bone;
}

// The human a test skeleton belongs to: disabled until the test enables it.
struct TestHuman : BoneHuman {
  bool IsEnabled() const override { return enabled; }
  BoneJointManager* GetJointManager() const override { return jointManager; }
  bool enabled = false;
  BoneJointManager* jointManager = nullptr;
};

struct Arm {
  // A straight arm hanging down, or one bent outwards at the shoulder and the elbow.
  // The joints join the given joint manager (a human's), else one of the arm's own.
  explicit Arm(bool bent = false, BoneJointManager* jointManager = nullptr)
      : joints(nullptr), ownsJointManager(jointManager == nullptr) {
    const osg::Vec3d shoulderAt(0.2, 0, 1.0);
    const osg::Vec3d elbowAt = bent ? osg::Vec3d(0.35, 0, 0.75) : osg::Vec3d(0.2, 0, 0.7);
    const osg::Vec3d wristAt = bent ? osg::Vec3d(0.55, 0.1, 0.55) : osg::Vec3d(0.2, 0, 0.4);
    infoRoot.reset(MakeInfo(53, 0, {0, 0, 1.0}, {0.3, 0.2, 0.3}));
    infoUpper.reset(
        MakeInfo(BoneJoint::LeftShoulder_joint, 9, (shoulderAt + elbowAt) / 2, {0.08, 0.08, 0.3}));
    infoLower.reset(
        MakeInfo(BoneJoint::LeftElbow_joint, 10, (elbowAt + wristAt) / 2, {0.06, 0.06, 0.3}));
    infoHand.reset(MakeInfo(BoneJoint::LeftWrist_joint, 11, wristAt + osg::Vec3d(0, 0, -0.07),
                            {0.05, 0.02, 0.14}));
    root = MakeBone(Bone::RootBone, infoRoot.get());
    boneManager.AddBone(root);
    upper = MakeBone(Bone::LeftUpperArm, infoUpper.get(), BoneGeometry::ShapeCapsule);
    lower = MakeBone(Bone::LeftLowerArm, infoLower.get());
    hand = MakeBone(Bone::LeftHand, infoHand.get());

    shoulder =
        new BoneJoint("LeftShoulder_joint", root, upper, BoneJoint::Ball, infoUpper.get(), nullptr);
    shoulder->SetPosAnchorInit(shoulderAt.ptr());
    const char* shoulderNames[3][2] = {{"Abduction", "Adduction"},
                                       {"Flexion", "Extension"},
                                       {"InwardRotation", "OutwardRotation"}};
    for (unsigned i = 0; i < 3; ++i) {
      double axis[3] = {0, 0, 0};
      axis[i] = 1.0;
      shoulder->SetAxis(i, axis);
      shoulder->SetAxisNames(i, shoulderNames[i][0], shoulderNames[i][1]);
    }

    elbow =
        new BoneJoint("LeftElbow_joint", upper, lower, BoneJoint::Hinge, infoLower.get(), nullptr);
    elbow->SetPosAnchorInit(elbowAt.ptr());
    double elbowAxis[3] = {0, 1, 0};
    elbow->SetAxis(0, elbowAxis);
    elbow->SetAxisNames(0, "Flexion", "Extension");
    elbow->SetAngleMin(0, -0.2);
    elbow->SetAngleMax(0, 2.5);

    wrist = new BoneJoint("LeftWrist_joint", lower, hand, BoneJoint::Universal, infoHand.get(),
                          nullptr);
    wrist->SetPosAnchorInit(wristAt.ptr());
    double wristAxis0[3] = {1, 0, 0};
    double wristAxis1[3] = {0, 1, 0};
    wrist->SetAxis(0, wristAxis0);
    wrist->SetAxis(1, wristAxis1);
    wrist->SetAxisNames(0, "RadialDeviation", "UlnarDeviation");
    wrist->SetAxisNames(1, "Flexion", "Extension");

    joints = jointManager ? jointManager : new BoneJointManager(nullptr, &boneManager);
    joints->AddJoint(shoulder);
    joints->AddJoint(elbow);
    joints->AddJoint(wrist);
    joints->PassTreeInfoToLocalData();
    human.jointManager = joints;
    BoneHuman::SetCurrent(&human);
  }

  ~Arm() {
    BoneHuman::SetCurrent(nullptr);
    // Out of the node tree first, so that no node is left with a deleted parent.
    for (Bone* bone : Bones()) {
      bone->SetNodeParent(nullptr);
      bone->GetGeometry()->SetNodeParent(nullptr);
    }
    for (BoneJoint* joint : Joints()) joint->SetNodeParent(nullptr);
    for (BoneJoint* joint : Joints()) delete joint;
    if (ownsJointManager) delete joints;
    for (Bone* bone : Bones()) {
      delete bone->GetGeometry();
      delete bone;
    }
  }

  std::vector<Bone*> Bones() const {
    std::vector<Bone*> bones = {root, upper, lower, hand};
    bones.insert(bones.end(), extraBones.begin(), extraBones.end());
    return bones;
  }
  std::vector<BoneJoint*> Joints() const {
    std::vector<BoneJoint*> all = {shoulder, elbow, wrist};
    all.insert(all.end(), extraJoints.begin(), extraJoints.end());
    return all;
  }

  // Adds a bone below a bone of the arm, joined by a joint of the given type whose axes are x,
  // y, z in turn; the joint joins the joint manager.
  BoneJoint* AddBranch(Bone* parent, Bone::BID id, const char* jointName, BoneJoint::Type type,
                       const osg::Vec3d& anchor, const osg::Vec3d& centre) {
    Cal3DBoneInfo* info =
        MakeInfo(BoneJoint::ConvertStrToJID(jointName), id, centre, {0.05, 0.05, 0.2});
    extraInfos.emplace_back(info);
    Bone* bone = MakeBone(id, info);
    extraBones.push_back(bone);
    BoneJoint* joint = new BoneJoint(jointName, parent, bone, type, info, nullptr);
    extraJoints.push_back(joint);
    joint->SetPosAnchorInit(anchor.ptr());
    for (unsigned i = 0; i <= static_cast<unsigned>(type); ++i) {
      double axis[3] = {0, 0, 0};
      axis[i] = 1.0;
      joint->SetAxis(i, axis);
    }
    joints->AddJoint(joint);
    joints->PassTreeInfoToLocalData();
    return joint;
  }

  // A pose of the arm's joints: a deep copy of the current pose with the given angles. Without
  // Euler angles its joints carry only their relative rotations, so the joints must find their
  // angles from the bodies alone.
  DataConfiguration* MakePose(const std::vector<double>& shoulderAngles, double elbowAngle,
                              const std::vector<double>& wristAngles, bool useEuler) const {
    DataConfiguration* pose = new DataConfiguration(joints->GetDataConfiguration());
    DataJoint* s = pose->GetJointData("LeftShoulder_joint");
    DataJoint* e = pose->GetJointData("LeftElbow_joint");
    DataJoint* w = pose->GetJointData("LeftWrist_joint");
    s->SetAnglesFrom(shoulderAngles.data());
    e->SetAnglesFrom(&elbowAngle);
    w->SetAnglesFrom(wristAngles.data());
    for (DataJoint* j : {s, e, w}) {
      j->SetUseEuler(true);
      j->UpdateLocalTransform();
      j->SetUseEuler(useEuler);
    }
    pose->SetIgnoreGlobalTransform(true);
    return pose;
  }

  std::unique_ptr<Cal3DBoneInfo> infoRoot, infoUpper, infoLower, infoHand;
  std::vector<std::unique_ptr<Cal3DBoneInfo>> extraInfos;
  std::vector<Bone*> extraBones;
  std::vector<BoneJoint*> extraJoints;
  // Holds the root bone in its slot 0 for the arm's own joint manager.
  BoneManager boneManager{nullptr};
  Bone* root;
  Bone* upper;
  Bone* lower;
  Bone* hand;
  BoneJoint* shoulder;
  BoneJoint* elbow;
  BoneJoint* wrist;
  BoneJointManager* joints;
  bool ownsJointManager;
  TestHuman human;
};

// Dynamic simulation for half a second with strong motors holding the arm's current pose: upper
// arm 2 kg, lower arm 1.5 kg; the joints and bones are updated after the last step.
inline void HoldByMotors(Arm& arm) {
  KestrumObject::SetSimulationLevel(2);
  arm.human.enabled = true;
  arm.upper->SetMass(2.0);
  arm.lower->SetMass(1.5);
  for (BoneJoint* joint : arm.Joints()) joint->SetTorqueBase(500.0);
  for (BoneJoint* joint : arm.Joints()) joint->SetTorqueFactor(1.0);
  for (int i = 0; i < 100; ++i) {
    for (Bone* bone : arm.Bones()) bone->Update();
    arm.joints->Update();
    arm.joints->StopAllMovement();
    dWorldStep(KestrumObject::m_odeWorldGlobal, KestrumObject::GetGlobalTimeStep());
  }
  for (Bone* bone : arm.Bones()) bone->Update();
  arm.joints->Update();
}

inline osg::Vec3d Pos(const Bone* bone) {
  const double* p = bone->GetPosAbs();
  return osg::Vec3d(p[0], p[1], p[2]);
}

}  // namespace skeletontest
