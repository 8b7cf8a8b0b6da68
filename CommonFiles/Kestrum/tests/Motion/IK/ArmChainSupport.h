#pragma once
// A left arm built in code (tests/Body's skeleton: shoulder ball joint, elbow hinge, universal
// wrist) with its bones in a bone manager and three bone groups (torso, arm, hand), and IK
// chains over it built from chain descriptions.
#include <memory>
#include <string>
#include <vector>

#include "../../Body/SkeletonTestSupport.h"
#include "Body/BoneGroup.h"
#include "Body/BoneManager.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainDescription.h"

namespace armchain {

using skeletontest::Arm;
using skeletontest::kDeg;
using skeletontest::Pos;

// The arm chain from the shoulder to an effector at the hand's centre, 7 cm below the wrist.
inline BoneIKChainDescription HandChain(const std::string& name = "LeftShoulder_LeftWrist_1ef") {
  BoneIKChainDescription d;
  d.name = name;
  d.rootJoint = "LeftShoulder_joint";
  BoneIKChainDescription::Effector hand;
  hand.name = "hand";
  hand.parentJoint = "LeftWrist_joint";
  hand.offset = {{0, 0, -0.07}};
  d.effectors.push_back(hand);
  return d;
}

struct Human {
  Human()
      : bones(nullptr),
        torso(BoneGroup::Torso, -1),
        arm(BoneGroup::LeftArm, -1),
        hand(BoneGroup::LeftHand, -1) {
    for (Bone* bone : body.Bones()) bones.AddBone(bone);
    torso.AddBone(body.root);
    arm.AddBone(body.upper);
    arm.AddBone(body.lower);
    hand.AddBone(body.hand);
    for (BoneGroup* g : {&torso, &arm, &hand}) bones.AddBoneGroup(g);
    body.root->ApplyConfigurationRecursive(nullptr, nullptr);
  }
  ~Human() {
    for (BoneIKChain* chain : chains) {
      std::vector<BoneIKChainNode*> nodes;
      for (unsigned i = 0; i < chain->GetNumNodes(); ++i) nodes.push_back(chain->GetNode(i));
      delete chain;
      for (BoneIKChainNode* node : nodes) delete node;
    }
    for (BoneGroup* g : {&torso, &arm, &hand}) g->SetNodeParent(nullptr);
  }

  BoneIKChain* Chain(const BoneIKChainDescription& description) {
    chains.push_back(BoneIKChain::CreateFromDescription(description, &bones, body.joints));
    return chains.back();
  }
  // The skeleton placed in the pose of the arm's joints (shoulder, elbow, wrist angles).
  DataConfiguration* Pose(const std::vector<double>& shoulder, double elbow,
                          const std::vector<double>& wrist) {
    poses.emplace_back(body.MakePose(shoulder, elbow, wrist, true));
    return poses.back().get();
  }
  void Place(DataConfiguration* pose) {
    body.root->ApplyConfigurationRecursive(pose, nullptr);
    for (Bone* bone : body.Bones()) bone->Update();
    body.joints->Update();
  }

  skeletontest::World world;
  Arm body;
  BoneManager bones;
  BoneGroup torso, arm, hand;
  std::vector<BoneIKChain*> chains;
  std::vector<std::unique_ptr<DataConfiguration>> poses;
};

}  // namespace armchain
