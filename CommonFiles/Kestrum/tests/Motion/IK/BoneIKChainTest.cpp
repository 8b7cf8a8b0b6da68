// IK chains on an arm built in code: construction from a chain description (nodes, solver tree,
// pose, bone groups), the construction failures, poses applied to the chain against the
// skeleton's own kinematics, reaching targets within joint limits, the ComputeIK contracts, path
// following, targets from point sets, limits and the collision test.
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArmChainSupport.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/SimPath.h"
#include "Motion/IK/IKJacobian.h"
#include "Motion/IK/IKNode.h"
#include "Motion/IK/IKTree.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "tests/support/FatalMessages.h"

namespace ikchaintest {

using armchain::HandChain;
using armchain::Human;
using armchain::kDeg;
using armchain::Pos;
using kestrumtest::FatalMessageOf;
using kestrumtest::StopsWith;

osg::Vec3d EffectorAt(BoneIKChain* chain, unsigned i = 0) {
  double p[3];
  chain->GetEffector(i)->GetEffectorPosAbs(p);
  return osg::Vec3d(p[0], p[1], p[2]);
}

// Every angle of the chain's pose lies within its DoF's limits.
bool WithinLimits(DataConfiguration* pose) {
  for (unsigned j = 0; j < pose->GetNumJoints(); ++j) {
    DataJoint* joint = pose->GetJointData(j);
    for (unsigned k = 0; k < joint->GetNumDofEuler(); ++k) {
      const DataDof* dof = joint->GetDof(k);
      if (dof->GetAngle() < dof->GetAngleMin() - 1e-12 ||
          dof->GetAngle() > *dof->GetAngleMax() + 1e-12)
        return false;
    }
  }
  return true;
}

TEST(BoneIKChain, BuiltFromItsDescription) {
  Human human;
  BoneIKChain* chain = human.Chain(HandChain());
  EXPECT_EQ(chain->GetID(), BoneIKChain::LeftShoulder_LeftWrist_1ef);
  ASSERT_EQ(chain->GetNumRoots(), 1u);
  ASSERT_EQ(chain->GetNumEffectors(), 1u);
  // Joints from the effector's joint up to the root, root excluded.
  ASSERT_EQ(chain->GetNumJoints(), 2u);
  EXPECT_EQ(chain->GetJoint(0u)->GetName(), "LeftWrist_joint");
  EXPECT_EQ(chain->GetJoint(1u)->GetName(), "LeftElbow_joint");

  // Solver nodes: one per DoF, a joint's DoFs in series, each joint under its parent's last.
  BoneIKChainNode* shoulder = chain->GetRoot();
  ASSERT_EQ(shoulder->GetNumSubNodes(), 3u);
  EXPECT_EQ(shoulder->GetSubNode(0)->GetName(), "LeftShoulder_joint_0");
  EXPECT_EQ(shoulder->GetSubNode(2)->GetName(), "LeftShoulder_joint_2");
  EXPECT_EQ(shoulder->GetSubNode(1)->GetRealParent(), shoulder->GetSubNode(0));
  EXPECT_EQ(shoulder->GetSubNode(2)->GetRealParent(), shoulder->GetSubNode(1));
  BoneIKChainNode* elbow = chain->GetJoint("LeftElbow_joint");
  BoneIKChainNode* wrist = chain->GetJoint("LeftWrist_joint");
  EXPECT_EQ(elbow->GetParent(), shoulder);
  EXPECT_EQ(elbow->GetSubNode(0)->GetRealParent(), shoulder->GetSubNode(2));
  EXPECT_EQ(wrist->GetSubNode(0)->GetRealParent(), elbow->GetSubNode(0));
  EXPECT_EQ(chain->GetEffector(0u)->GetSubNode(0)->GetRealParent(), wrist->GetSubNode(1));
  EXPECT_EQ(chain->GetIKTree()->GetNumJoints(), 6u);
  EXPECT_EQ(chain->GetIKTree()->GetNumEffectors(), 1u);
  EXPECT_EQ(chain->GetJacobian()->GetType(), IKJacobian::Position);
  // Limits come from the joints: the elbow's range.
  EXPECT_EQ(elbow->GetSubNode(0)->GetMinTheta(), -0.2);
  EXPECT_EQ(elbow->GetSubNode(0)->GetMaxTheta(), 2.5);

  // The chain pose: the three joints and the effector, which the human model ignores and which
  // is a child of its joint; the root joint sits at the chain's origin.
  DataConfiguration* pose = chain->GetConfiguration();
  EXPECT_EQ(pose->GetCreatorName(), chain->GetName());
  ASSERT_EQ(pose->GetNumJoints(), 4u);
  DataJoint* effector = pose->GetJointData("hand");
  ASSERT_NE(effector, nullptr);
  EXPECT_EQ(effector->GetIKJointType(), DataJoint::IKEffector);
  EXPECT_TRUE(effector->GetHumanModelIgnore());
  EXPECT_EQ(pose->GetJointData("LeftWrist_joint")->GetChildName(0), "hand");
  EXPECT_EQ(pose->GetJointData("LeftShoulder_joint")->GetIKJointType(), DataJoint::IKChainRoot);
  EXPECT_EQ(pose->GetJointData("LeftElbow_joint")->GetIKJointType(), DataJoint::IKChainJoint);
  EXPECT_EQ(pose->GetJointData("LeftShoulder_joint")->GetPosRel(), osg::Vec3d(0, 0, 0));
  ASSERT_EQ(pose->GetNumRootJoints(), 1u);

  // Bone groups: the arm and hand move, the torso does not.
  EXPECT_EQ(chain->GetMovedGroups(), (std::vector<BoneGroup*>{&human.arm, &human.hand}));
  EXPECT_TRUE(chain->GetCarriedGroups().empty());
  EXPECT_EQ(chain->GetOtherGroups(), std::vector<BoneGroup*>{&human.torso});
  EXPECT_EQ(shoulder->GetAffectedBone("LeftUpperArm"), human.body.upper);
  EXPECT_EQ(wrist->GetAffectedBone("LeftHand"), human.body.hand);

  // At rest the effector sits at the hand's centre.
  chain->ApplyConfiguration(human.body.joints->GetDataConfiguration());
  EXPECT_NEAR((EffectorAt(chain) - Pos(human.body.hand)).length(), 0.0, 1e-12);
}

// A chain ending at the elbow carries the hand without moving it directly; the hand joint's
// copy in the pose is ignored by the human model.
TEST(BoneIKChain, BonesBelowTheLastJointAreCarried) {
  Human human;
  BoneIKChainDescription d;
  d.name = "IK_TEST";
  d.rootJoint = "LeftShoulder_joint";
  BoneIKChainDescription::Effector e;
  e.name = "forearm";
  e.parentJoint = "LeftElbow_joint";
  e.offset = {{0, 0, -0.3}};
  e.weight = 2.0;
  d.effectors.push_back(e);
  BoneIKChain* chain = human.Chain(d);
  EXPECT_EQ(chain->GetMovedGroups(), std::vector<BoneGroup*>{&human.arm});
  EXPECT_EQ(chain->GetCarriedGroups(), std::vector<BoneGroup*>{&human.hand});
  BoneIKChainNode* elbow = chain->GetJoint("LeftElbow_joint");
  EXPECT_EQ(elbow->GetAffectedBone("LeftHand"), human.body.hand);
  DataJoint* wristCopy = chain->GetConfiguration()->GetJointData("LeftWrist_joint");
  ASSERT_NE(wristCopy, nullptr);
  EXPECT_TRUE(wristCopy->GetHumanModelIgnore());
  EXPECT_EQ(chain->GetEffector(0u)->GetEffectorWeight(), 2.0);
  EXPECT_EQ(chain->GetEffector(0u)->GetSubNode(0)->GetWeight(), 2.0);
}

TEST(BoneIKChain, ConstructionFailures) {
  Human human;
  BoneJointManager* joints = human.body.joints;
  std::string wrist = "LeftWrist_joint", elbow = "LeftElbow_joint", shoulder = "LeftShoulder_joint",
              nowhere = "RightWrist_joint";
  double offset[3] = {0, 0, -0.1};
  using Node = BoneIKChainNode;
  const struct {
    std::function<void(BoneIKChain&)> fill;
    const char* code;
  } cases[] = {
      {[&](BoneIKChain& c) { c.AddNode(Node::CNT_EffectorPosition, "e", &wrist, offset); }, "0358"},
      {[&](BoneIKChain& c) {
         c.AddNode(Node::CNT_Root, shoulder, nullptr, nullptr);
         c.AddNode(Node::CNT_Root, elbow, nullptr, nullptr);
       },
       "0358"},
      {[&](BoneIKChain& c) { c.AddNode(Node::CNT_Root, shoulder, nullptr, nullptr); }, "0359"},
      {[&](BoneIKChain& c) {
         c.AddNode(Node::CNT_Root, shoulder, nullptr, nullptr);
         c.AddNode(Node::CNT_EffectorPosition, "e", &nowhere, offset);
       },
       "0250"},
      // The wrist's parent joint (the elbow) is not in the chain.
      {[&](BoneIKChain& c) {
         c.AddNode(Node::CNT_Root, shoulder, nullptr, nullptr);
         c.AddNode(Node::CNT_EffectorPosition, "e", &wrist, offset);
         c.AddNode(Node::CNT_Joint, wrist, nullptr, nullptr);
       },
       "0243"},
      // The shoulder hangs on the root bone, which has no joint above it.
      {[&](BoneIKChain& c) {
         c.AddNode(Node::CNT_Root, elbow, nullptr, nullptr);
         c.AddNode(Node::CNT_EffectorPosition, "e", &elbow, offset);
         c.AddNode(Node::CNT_Joint, shoulder, nullptr, nullptr);
       },
       "0242"},
      // The elbow carries nothing.
      {[&](BoneIKChain& c) {
         c.AddNode(Node::CNT_Root, shoulder, nullptr, nullptr);
         c.AddNode(Node::CNT_EffectorPosition, "e", &shoulder, offset);
         c.AddNode(Node::CNT_Joint, elbow, nullptr, nullptr);
       },
       "0251"},
      // Two effectors of one name give two pose joints of one name.
      {[&](BoneIKChain& c) {
         c.AddNode(Node::CNT_Root, shoulder, nullptr, nullptr);
         c.AddNode(Node::CNT_EffectorPosition, "e", &shoulder, offset);
         c.AddNode(Node::CNT_EffectorPosition, "e", &shoulder, offset);
       },
       "0264"},
  };
  for (const auto& c : cases) {
    BoneIKChain chain("IK_TEST", &human.bones, joints);
    EXPECT_TRUE(StopsWith(
        [&] {
          c.fill(chain);
          chain.Construct();
        },
        c.code))
        << c.code;
    for (unsigned i = 0; i < chain.GetNumNodes(); ++i) delete chain.GetNode(i);
  }
  EXPECT_EQ(FatalMessageOf([&] { BoneIKChain("RightArm", &human.bones, joints); }),
            "ERROR 0568: invalid name of IK Chain\n");
  EXPECT_TRUE(StopsWith([&] { BoneIKChain("ik_test", &human.bones, joints); }, "0568"));
}

TEST(BoneIKChainNode, OperationsOnTheWrongKindOfNode) {
  double offset[3] = {0, 0, 0};
  double point[3] = {0, 0, 0};
  double rotation[4] = {0, 1, 0, 0};
  BoneIKChainNode root(BoneIKChainNode::CNT_Root, "LeftShoulder_joint");
  std::string parent = "LeftShoulder_joint";
  BoneIKChainNode effector(BoneIKChainNode::CNT_EffectorPosition, "e", parent, offset);
  BoneIKChainNode other(BoneIKChainNode::CNT_Joint, "LeftElbow_joint");
  const struct {
    std::function<void()> call;
    const char* code;
  } cases[] = {
      {[&] { BoneIKChainNode(BoneIKChainNode::CNT_EffectorPosition, "x"); }, "0436"},
      {[&] { BoneIKChainNode(BoneIKChainNode::CNT_Joint, "x", parent, offset); }, "0437"},
      {[&] { root.SetBonePoi(nullptr, 0); }, "0707"},
      {[&] { root.SetEffectorTargetPos(point); }, "0439"},
      {[&] { effector.SetEffectorTargetRot(rotation); }, "0440"},
      {[&] { root.SetEffectorWeight(1.0); }, "0442"},
      {[&] { root.GetEffectorDistanceFromTarget(); }, "0438"},
      {[&] { root.GetEffectorDistanceFromPoint(point); }, "0443"},
      {[&] { effector.SetParent(&other); }, "0207"},
  };
  for (const auto& c : cases) EXPECT_TRUE(StopsWith(c.call, c.code)) << c.code;
  other.SetParent(&root);
  EXPECT_TRUE(StopsWith([&] { other.SetParent(&root); }, "0208"));
  EXPECT_EQ(root.GetNumChildren(), 1u);
}

// The chain's kinematics agree with the skeleton's: a pose applied to the chain puts the
// effector where the same pose puts the hand, and the carried bones' collision geometry where
// the bones are.
TEST(BoneIKChain, AppliedPosePlacesTheEffectorWhereTheSkeletonPutsTheHand) {
  const std::vector<std::vector<double>> poses = {{0.3, 0.2, 0.1, 1.0, 0.2, 0.3},
                                                  {-0.5, 0.8, -0.4, 2.0, -0.3, 0.1},
                                                  {1.2, -0.6, 0.9, 0.1, 0, 0}};
  for (const std::vector<double>& a : poses) {
    Human human;
    for (Bone* bone : human.body.Bones()) bone->SetGeometryMode(BoneGeometry::ModeDetached);
    BoneIKChain* chain = human.Chain(HandChain());
    DataConfiguration* pose = human.Pose({a[0], a[1], a[2]}, a[3], {a[4], a[5]});
    chain->ApplyConfiguration(pose);
    DataConfiguration* mine = chain->GetConfiguration();
    EXPECT_NEAR(mine->GetJointData("LeftElbow_joint")->GetDof(0u)->GetAngle(), a[3], 1e-12);
    EXPECT_NEAR(mine->GetJointData("LeftWrist_joint")->GetDof(1u)->GetAngle(), a[5], 1e-12);
    const osg::Vec3d effector = EffectorAt(chain);
    human.Place(pose);
    EXPECT_NEAR((effector - Pos(human.body.hand)).length(), 0.0, 1e-9);
    const dReal* box = dGeomGetPosition(human.body.lower->GetGeometry()->GetOdeGeom());
    EXPECT_NEAR((osg::Vec3d(box[0], box[1], box[2]) - Pos(human.body.lower)).length(), 0.0, 1e-9);
  }
}

// Reachable targets (the hand's place in random poses within the limits) are reached within a
// millimetre, every angle within its limits, and the skeleton posed by the result puts its hand
// on the target. The stall re-randomisation is off: its threshold (a mean progress of 0.1 mm per
// step) fires in the slow last millimetres and restarts the solve.
TEST(BoneIKChain, ReachesReachableTargetsWithinAMillimetreAndTheLimits) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> shoulder(-0.8, 0.8), elbow(0.3, 2.0), wrist(-0.5, 0.5);
  for (int n = 0; n < 5; ++n) {
    Human human;
    BoneIKChain* chain = human.Chain(HandChain());
    chain->GetJacobian()->SetRandomize(false);
    DataConfiguration* goal = human.Pose({shoulder(random), shoulder(random), shoulder(random)},
                                         elbow(random), {wrist(random), wrist(random)});
    human.Place(goal);
    const osg::Vec3d target = Pos(human.body.hand);
    human.Place(human.Pose({0, 0, 0}, 0, {0, 0}));
    chain->ApplyConfiguration(human.body.joints->GetDataConfiguration());
    chain->SetTarget(0u, target.ptr());
    const double d = chain->ComputeIK(10000, 0.001, false);
    EXPECT_LE(d, 0.001) << "target " << n;
    EXPECT_NEAR((EffectorAt(chain) - target).length(), d, 1e-9);
    EXPECT_TRUE(WithinLimits(chain->GetConfiguration()));
    human.Place(chain->GetConfiguration());
    EXPECT_LE((Pos(human.body.hand) - target).length(), 0.001 + 1e-9) << "target " << n;
  }
}

TEST(BoneIKChain, ComputeIKKeepsTheBestStepAndStopsAtTheThreshold) {
  Human human;
  BoneIKChain* chain = human.Chain(HandChain());
  chain->GetJacobian()->SetRandomSeed(1);
  chain->ApplyConfiguration(human.body.joints->GetDataConfiguration());
  const osg::Vec3d start = EffectorAt(chain);
  const osg::Vec3d target = start + osg::Vec3d(0.1, 0.1, 0.2);
  chain->SetTarget(0u, target.ptr());
  const double before = chain->GetAvgDistFromTargets();
  EXPECT_NEAR(before, 0.1 * std::sqrt(6.0), 1e-12);

  // Zero iterations: the distance measured before this call's update.
  EXPECT_EQ(chain->ComputeIK(0, false), before);

  // The first step of a reset run is accepted.
  const double first = chain->ComputeIK(1, true);
  EXPECT_LT(first, before);
  EXPECT_NEAR((EffectorAt(chain) - target).length(), first, 1e-12);

  // A run stops at the first improvement that reaches the threshold.
  const unsigned long steps = chain->GetJacobian()->GetNumSteps();
  const double reached = chain->ComputeIK(10000, 0.05, false);
  EXPECT_LE(reached, 0.05);
  EXPECT_GT(reached, 0.04);
  EXPECT_LT(chain->GetJacobian()->GetNumSteps() - steps, 10000u);

  // Already on the target: no step improves, all run, and the pose stays.
  chain->MoveTargetsToEndEffectors();
  EXPECT_EQ(chain->GetAvgDistFromTargets(), 0.0);
  const double elbow =
      chain->GetConfiguration()->GetJointData("LeftElbow_joint")->GetDof(0u)->GetAngle();
  const unsigned long all = chain->GetJacobian()->GetNumSteps();
  chain->ComputeIK(20, 0.05, false);
  EXPECT_EQ(chain->GetJacobian()->GetNumSteps() - all, 20u);
  EXPECT_EQ(chain->GetConfiguration()->GetJointData("LeftElbow_joint")->GetDof(0u)->GetAngle(),
            elbow);
  // Reset(true) changes nothing.
  chain->Reset(true);
  EXPECT_EQ(chain->GetConfiguration()->GetJointData("LeftElbow_joint")->GetDof(0u)->GetAngle(),
            elbow);
}

// A run begins from the chain's solver tree as the last run left it, placed for where the human
// stood then. A first step that changes no angle there and is no better than that run's best says
// nothing of the steps after it, which start from the tree placed where the human stands now:
// such a run still follows the target.
TEST(BoneIKChain, ARunAfterTheHumanMovedFollowsTheTargetFromWhereItStandsNow) {
  Human human;
  BoneIKChain* chain = human.Chain(HandChain());
  chain->GetJacobian()->SetRandomize(false);
  chain->ApplyConfiguration(human.body.joints->GetDataConfiguration());
  const osg::Vec3d hand = EffectorAt(chain);
  osg::Vec3d out = hand - Pos(human.body.upper);
  out.normalize();
  // Just beyond reach of the straight arm: the run ends short of it, on a step that repeats.
  const osg::Vec3d target = hand + out * 0.05;
  chain->SetTarget(0u, target.ptr());
  const double before = chain->ComputeIK(20000, 1e-4, false);
  ASSERT_NEAR(before, 0.05, 0.01);
  ASSERT_TRUE(chain->GetJacobian()->LastStepChangedNothing());

  // The human steps aside and a little towards the target, which is now within reach; from
  // where the hand is carried, the target is further than the last run's best.
  osg::Vec3d side = out ^ osg::Vec3d(0, 0, 1);
  if (side.length() < 0.5) side = out ^ osg::Vec3d(1, 0, 0);
  side.normalize();
  const osg::Vec3d step = out * 0.1 + side * 0.2;
  for (Bone* bone : human.body.Bones()) {
    const dReal* p = dBodyGetPosition(bone->GetOdeBody());
    dBodySetPosition(bone->GetOdeBody(), p[0] + step.x(), p[1] + step.y(), p[2] + step.z());
  }
  for (Bone* bone : human.body.Bones()) bone->Update();
  human.body.joints->Update();
  const double after = chain->ComputeIK(20000, 1e-3, false);
  EXPECT_LE(after, 1e-3);
  EXPECT_LE((EffectorAt(chain) - target).length(), 1e-3 + 1e-9);
}

TEST(BoneIKChain, PathConfigurationsOnePosePerPoint) {
  Human human;
  BoneIKChain* chain = human.Chain(HandChain());
  chain->GetJacobian()->SetRandomSeed(3);
  chain->ApplyConfiguration(human.body.joints->GetDataConfiguration());
  const osg::Vec3d start = EffectorAt(chain);
  SimPath path;
  path.SetName("hand");
  for (int i = 1; i <= 3; ++i) {
    const osg::Vec3d p = start + osg::Vec3d(0.03 * i, 0.02 * i, 0.04 * i);
    path.AddRawPoint(p.ptr());
  }
  testing::internal::CaptureStdout();
  std::vector<DataConfiguration*> poses = chain->ComputePathConfigurations({&path}, false);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(poses.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(poses[i], chain->GetConfiguration());
    EXPECT_TRUE(WithinLimits(poses[i]));
    const double* p = poses[i]->GetJointData("hand")->GetPosAbs();
    const osg::Vec3d expected = start + osg::Vec3d(0.03, 0.02, 0.04) * (i + 1);
    // The first point gets up to 10000 steps, the others 100 each from the pose before: they
    // end within one point spacing of their own point.
    const double error = (osg::Vec3d(p[0], p[1], p[2]) - expected).length();
    EXPECT_LE(error, i == 0 ? 0.001 : osg::Vec3d(0.03, 0.02, 0.04).length()) << i;
  }
  for (DataConfiguration* pose : poses) delete pose;

  EXPECT_EQ(FatalMessageOf([&] { chain->ComputePathConfigurations({}, false); }),
            "ERROR 0281: requested from ik-chain \"LeftShoulder_LeftWrist_1ef\" to follow an "
            "empty path!\n");
  EXPECT_TRUE(StopsWith([&] { chain->ComputePathConfigurations({&path, &path}, false); }, "0282"));
}

TEST(BoneIKChain, TargetsByIndexNameAndPointSet) {
  Human human;
  BoneIKChain* chain = human.Chain(HandChain());
  chain->ApplyConfiguration(human.body.joints->GetDataConfiguration());
  const osg::Vec3d at = EffectorAt(chain);
  const osg::Vec3d away = at + osg::Vec3d(0, 0.3, 0.4);
  chain->SetTarget("hand", away.ptr());
  EXPECT_NEAR(chain->GetAvgDistFromTargets(), 0.5, 1e-12);
  EXPECT_TRUE(StopsWith([&] { chain->SetTarget("foot", away.ptr()); }, "0703"));

  double rel[3] = {away.x(), away.y(), away.z()};
  ObjectPoi poi("hand", rel, osg::Vec4d(1, 1, 1, 1), 0.01);
  ObjectPoi stranger("foot", rel, osg::Vec4d(1, 1, 1, 1), 0.01);
  ObjectPoiSet set("grip"), wrong("kick");
  set.AddPoi(&poi);
  wrong.AddPoi(&stranger);
  set.Update(osg::Matrixd::translate(0, 0, 0.1));
  chain->SetTarget(&set);
  const double* target = chain->GetEffector(0u)->GetEffectorTargetPos();
  EXPECT_NEAR((osg::Vec3d(target[0], target[1], target[2]) - away).length(), 0.1, 1e-12);
  EXPECT_NEAR(chain->GetAvgDistFromPoiSet(&set), chain->GetAvgDistFromTargets(), 1e-12);
  EXPECT_TRUE(StopsWith([&] { chain->SetTarget(&wrong); }, "0326"));
  EXPECT_TRUE(StopsWith([&] { chain->GetAvgDistFromPoiSet(&wrong); }, "0326"));
  set.SetNodeParent(nullptr);
  wrong.SetNodeParent(nullptr);
}

TEST(BoneIKChain, NewLimitToMoveByAxisName) {
  Human human;
  BoneIKChain* chain = human.Chain(HandChain());
  IKNode* elbow = chain->GetJoint("LeftElbow_joint")->GetSubNode(0);
  chain->SetNewLimitToMove("LeftElbow_joint", "Flexion", 1.2);
  EXPECT_EQ(elbow->GetMaxTheta(), 1.2);
  chain->SetNewLimitToMove("LeftElbow_joint", "Extension", 0.1);
  EXPECT_EQ(elbow->GetMinTheta(), -0.1);
  EXPECT_EQ(elbow->GetMaxTheta(), 1.2);
  // Joints outside the chain are ignored.
  chain->SetNewLimitToMove("RightElbow_joint", "Flexion", 0.3);
  EXPECT_EQ(elbow->GetMaxTheta(), 1.2);
}

// With the elbow fully bent the forearm crosses the torso: a collision when the self-collision
// test is on, none when the tests are off or the arm hangs straight.
TEST(BoneIKChain, CollisionTestOfTheComputedPose) {
  Human human;
  for (Bone* bone : human.body.Bones()) bone->SetGeometryMode(BoneGeometry::ModeDetached);
  BoneIKChain* chain = human.Chain(HandChain());
  const struct {
    double elbow, selfTest;
    bool colliding;
  } cases[] = {{2.5, 1.0, true}, {2.5, 0.0, false}, {0.0, 1.0, false}};
  for (const auto& c : cases) {
    KestrumObject::SetParam(KestrumObject::SP_IKSelfCollisionTest, c.selfTest);
    KestrumObject::SetParam(KestrumObject::SP_IKStaticCollisionTest, 0.0);
    KestrumObject::SetParam(KestrumObject::SP_IKMoveableCollisionTest, 0.0);
    chain->ApplyConfiguration(human.Pose({0, 0, 0}, c.elbow, {0, 0}));
    EXPECT_EQ(chain->IsColliding(), c.colliding) << "elbow " << c.elbow << " test " << c.selfTest;
  }
}

}  // namespace ikchaintest
