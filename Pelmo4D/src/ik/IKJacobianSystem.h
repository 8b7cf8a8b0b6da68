#pragma once
#include <memory>
#include <string>
#include <vector>
#include "Support/CopyPolicy.h"

#include "ik/IKChainTree.h"
#include "ik/IKSystem.h"
#include "ik/IKVector.h"

namespace Pelmo {

class DampedLeastSquaresSolver;
class IKChainNode;

// The upper body of a humanoid as one IK tree: two spine bones and, per side, shoulder, arm, arm
// roll, forearm and forearm roll, with the two hands as effectors ("RightHand", then "LeftHand").
// The chain is laid out from the skeleton's relative bone positions in skeleton axes, with bone
// "spine2" as its origin; each bone turns about the skeleton's y, x and z axes in that order.
class IKJacobianSystem : public IKSystem {
 public:
  // A copy would delete the solver and every chain node twice.
  VANTOR_NO_COPY_NO_MOVE(IKJacobianSystem);
  // The skeleton must outlive the system. A missing bone raises the renderer's lookup error.
  explicit IKJacobianSystem(Ogre::Skeleton* skeleton);
  ~IKJacobianSystem() override;

  std::vector<std::string> getEffectorNames() const override;
  std::vector<std::string> getBoneNames() const override;
  // Steps until both hands are within 0.01 of their targets, at most 300 steps.
  // Throws PelmoException when fewer than two targets are given.
  void solve(const std::vector<Ogre::Vector3>& targets) override;
  void applyToPose(Pose& pose) override;
  void readFromPose(const Pose& pose) override;

  const IKChainTree& getTree() const { return tree; }

 private:
  struct BoneJoints {
    IKChainNode* x = nullptr;
    IKChainNode* y = nullptr;
    IKChainNode* z = nullptr;
  };

  BoneJoints& jointsOf(const std::string& bone);

  std::vector<std::string> effectorNames;
  std::vector<std::string> boneNames;
  std::unique_ptr<DampedLeastSquaresSolver> solver;
  IKChainTree tree;
  std::vector<std::unique_ptr<IKChainNode>> nodes;
  std::vector<BoneJoints> boneJoints;  // parallel to boneNames
  IKChainNode* effectors[2] = {nullptr, nullptr};
  Ogre::Skeleton* skeleton;
  IKVector basePosition;
};

}  // namespace Pelmo
