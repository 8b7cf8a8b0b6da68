#pragma once
// A body of four limbs built in code for the limb-chain tests: a root bone with two arms
// (shoulder ball, elbow and wrist universal joints, a palm point on each hand) and two legs (hip
// ball, knee and ankle universal joints, a foot-centre point on each foot), all hanging straight
// down in the initial pose, left at +x, the arms mirror images of each other. The joints carry the
// axis names and limits of the humanoid's limbs.
#include <memory>
#include <string>
#include <vector>

#include <osg/Vec3d>

#include "../../Body/SkeletonTestSupport.h"
#include "Body/BonePoi.h"

namespace limbtest {

using skeletontest::kDeg;
using skeletontest::MakeBone;
using skeletontest::MakeInfo;

struct DofSpec {
  const char* positive;
  const char* negative;
  double min, max;  // degrees
};

struct Limbs {
  // sideways: the left knee sits that far out of line (metres).
  explicit Limbs(double sideways = 0.0) {
    infos.emplace_back(MakeInfo(53, Bone::RootBone, {0, 0, 1.1}, {0.3, 0.2, 0.6}));
    root = MakeBone(Bone::RootBone, infos.back().get());
    bones.push_back(root);
    for (int side = 0; side < 2; ++side) {
      const bool left = side == 0;
      const double x = left ? 1.0 : -1.0;
      const std::string s = left ? "Left" : "Right";
      const int arm = left ? 0 : 22;  // bone and joint ids of the right arm follow the left's
      const int leg = left ? 0 : 22;
      BoneJoint* shoulder =
          AddJoint(root, Bone::BID(Bone::LeftUpperArm + arm), s + "Shoulder_joint", BoneJoint::Ball,
                   {0.2 * x, 0, 1.4}, {0.2 * x, 0, 1.1},
                   {{"Extension", "Flexion", -180, 60},
                    {"Adduction", "Abduction", -90, 45},
                    {"ExternalRotation", "InternalRotation", -70, 90}});
      BoneJoint* elbow =
          AddJoint(shoulder->GetBoneChild(), Bone::BID(Bone::LeftLowerArm + arm), s + "Elbow_joint",
                   BoneJoint::Universal, {0.2 * x, 0, 1.1}, {0.2 * x, 0, 0.975},
                   {{"HyperExtension", "Flexion", -150, 0}, {"Supination", "Pronation", -80, 80}});
      BoneJoint* wrist = AddJoint(
          elbow->GetBoneChild(), Bone::BID(Bone::LeftHand + arm), s + "Wrist_joint",
          BoneJoint::Universal, {0.2 * x, 0, 0.85}, {0.2 * x, 0, 0.78},
          {{"Extension", "Flexion", -70, 70}, {"UlnarDeviation", "RadialDeviation", -20, 30}});
      // The palms mirror each other across the body's plane x = 0.
      AddPoint(wrist->GetBoneChild(), s + "Palm", {0.01 * x, -0.02, -0.02});
      const double kneeOut = left ? sideways : 0.0;
      BoneJoint* hip = AddJoint(root, Bone::BID(Bone::LeftUpperLeg + leg), s + "UpperLeg_joint",
                                BoneJoint::Ball, {0.1 * x, 0, 0.9}, {0.1 * x, 0, 0.7},
                                {{"Extension", "Flexion", -120, 30},
                                 {"Adduction", "Abduction", -45, 30},
                                 {"ExternalRotation", "InternalRotation", -45, 45}});
      BoneJoint* knee =
          AddJoint(hip->GetBoneChild(), Bone::BID(Bone::LeftLowerLeg + leg), s + "Knee_joint",
                   BoneJoint::Universal, {0.1 * x + kneeOut, 0, 0.5}, {0.1 * x, 0, 0.3},
                   {{"Flexion", "HyperExtension", -10, 135},
                    {"ExternalRotation", "InternalRotation", -20, 30}});
      BoneJoint* ankle =
          AddJoint(knee->GetBoneChild(), Bone::BID(Bone::LeftFoot + leg), s + "Ankle_joint",
                   BoneJoint::Universal, {0.1 * x, 0, 0.1}, {0.1 * x, -0.05, 0.05},
                   {{"PlantarFlexion", "Extension", -20, 50}, {"Inversion", "Eversion", -15, 35}});
      AddPoint(ankle->GetBoneChild(), s + "FootCenter", {0.015, -0.03, -0.04});
    }
    boneManager.AddBone(root);
    jointManager = new BoneJointManager(nullptr, &boneManager);
    for (BoneJoint* joint : joints) jointManager->AddJoint(joint);
    jointManager->PassTreeInfoToLocalData();
    human.jointManager = jointManager;
    BoneHuman::SetCurrent(&human);
    // The initial pose placed once, as the human's current pose is.
    root->ApplyConfigurationRecursive(nullptr, nullptr);
  }

  ~Limbs() {
    BoneHuman::SetCurrent(nullptr);
    for (BonePoi* poi : points) {
      poi->SetNodeParent(nullptr);
      delete poi;
    }
    for (Bone* bone : bones) {
      bone->SetNodeParent(nullptr);
      bone->GetGeometry()->SetNodeParent(nullptr);
    }
    for (BoneJoint* joint : joints) joint->SetNodeParent(nullptr);
    for (BoneJoint* joint : joints) delete joint;
    delete jointManager;
    for (Bone* bone : bones) {
      delete bone->GetGeometry();
      delete bone;
    }
  }

  // A joint below the parent bone with a new child bone centred at `centre`; its DoFs turn about
  // x, y, z in turn (the knee's and ankle's second about z and y as in the humanoid).
  BoneJoint* AddJoint(Bone* parent, Bone::BID id, const std::string& name, BoneJoint::Type type,
                      const osg::Vec3d& anchor, const osg::Vec3d& centre,
                      const std::vector<DofSpec>& dofs) {
    infos.emplace_back(MakeInfo(BoneJoint::ConvertStrToJID(name), id, centre, {0.06, 0.06, 0.2}));
    Bone* bone = MakeBone(id, infos.back().get());
    bones.push_back(bone);
    BoneJoint* joint = new BoneJoint(name.c_str(), parent, bone, type, infos.back().get(), nullptr);
    joint->SetPosAnchorInit(anchor.ptr());
    const bool secondAboutZ =
        name.find("Knee") != std::string::npos || name.find("Elbow") != std::string::npos;
    for (unsigned i = 0; i < dofs.size(); ++i) {
      double axis[3] = {0, 0, 0};
      axis[i == 1 && secondAboutZ ? 2 : i] = 1.0;
      joint->SetAxis(i, axis);
      joint->SetAxisNames(i, dofs[i].positive, dofs[i].negative);
      joint->SetAngleMin(i, dofs[i].min * kDeg);
      joint->SetAngleMax(i, dofs[i].max * kDeg);
    }
    joints.push_back(joint);
    return joint;
  }

  void AddPoint(Bone* bone, const std::string& name, const osg::Vec3d& at) {
    BonePoi* poi = new BonePoi(name, bone, BonePoi::PointOnly);
    poi->SetPoint(at.ptr());
    bone->AddPoi(poi);
    points.push_back(poi);
  }

  BoneJoint* Joint(const std::string& name) const { return jointManager->GetJoint(name); }

  // World position of the body point of that name.
  osg::Vec3d Point(const std::string& name) const {
    for (BonePoi* poi : points)
      if (poi->GetName() == name) {
        double p[3];
        poi->GetPosAbs(p);
        return osg::Vec3d(p[0], p[1], p[2]);
      }
    return osg::Vec3d();
  }

  std::vector<std::unique_ptr<Cal3DBoneInfo>> infos;
  std::vector<Bone*> bones;
  // Holds the root bone in its slot 0 for the joint manager.
  BoneManager boneManager{nullptr};
  std::vector<BoneJoint*> joints;
  std::vector<BonePoi*> points;
  Bone* root;
  BoneJointManager* jointManager;
  skeletontest::TestHuman human;
};

}  // namespace limbtest
