#pragma once
// The left arm of the IK tests (torso box, arm, hand) with its shoulder-to-hand chain listed in a
// human model's IK manager, so that the collision-avoidance manager finds it by name. Only the
// self-collision test is on: the torso box is the obstacle the arm has to move around. The
// scene is empty: the random trees need one.
#include <memory>
#include <vector>

#include "../IK/ArmChainSupport.h"
#include "Body/DataConfiguration.h"
#include "Human/Model/HumanModel.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/Planning/CollisionAvoidanceManager.h"
#include "Scene/SceneModel.h"

namespace planningtest {

struct PlanningArm {
  PlanningArm() {
    for (Bone* bone : arm.body.Bones()) bone->SetGeometryMode(BoneGeometry::ModeDetached);
    KestrumObject::SetParam(KestrumObject::SP_IKSelfCollisionTest, 1.0);
    KestrumObject::SetParam(KestrumObject::SP_IKStaticCollisionTest, 0.0);
    KestrumObject::SetParam(KestrumObject::SP_IKMoveableCollisionTest, 0.0);
    chain = arm.Chain(armchain::HandChain());
    human.GetIKManager()->AddChain(chain);
    manager.SetHumanModel(&human);
    manager.SetSceneModel(&scene);
  }
  ~PlanningArm() { human.GetIKManager()->RemoveChain(chain); }

  // A pose of the chain (owned by the fixture) for shoulder, elbow and wrist angles.
  DataConfiguration* Pose(const std::vector<double>& shoulder, double elbow,
                          const std::vector<double>& wrist = {0, 0}) {
    chain->ApplyConfiguration(arm.Pose(shoulder, elbow, wrist));
    poses.emplace_back(new DataConfiguration(chain->GetConfiguration()));
    return poses.back().get();
  }
  bool Collides(DataConfiguration* pose) {
    chain->ApplyConfiguration(pose);
    return chain->IsColliding();
  }
  // Whether any of n poses interpolated strictly between a and b collides.
  bool MoveCollides(DataConfiguration* a, DataConfiguration* b, int n) {
    DataConfiguration between(a);
    for (int i = 1; i <= n; ++i) {
      between.SetRelativeRotationFromInterpolation(a, b, double(i) / (n + 1));
      if (Collides(&between)) return true;
    }
    return false;
  }

  armchain::Human arm;
  HumanModel human;
  SceneModel scene{"empty"};
  BoneIKChain* chain = nullptr;
  CollisionAvoidanceManager manager;
  std::vector<std::unique_ptr<DataConfiguration>> poses;
};

}  // namespace planningtest
