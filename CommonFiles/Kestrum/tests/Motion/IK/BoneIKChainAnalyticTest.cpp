// The analytic limb chains on a four-limbed body built in code: construction (joints, solution
// pose, link lengths, leg limits, frames), reaching targets with the solution applied to the
// joints, targets from point-of-interest sets, and the construction errors.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <osg/Matrixd>
#include <osg/Quat>
#include <osg/io_utils>

#include <gtest/gtest.h>

#include "../../Scene/GestureFixtures.h"
#include "../Grasp/GraspTestHuman.h"
#include "Body/DataConfiguration.h"
#include "Body/DataJoint.h"
#include "LimbTestSupport.h"
#include "Motion/IK/BoneIKChainAnalytic.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/IK/IKAnalytic7.h"

namespace chainanalytictest {

using limbtest::Limbs;
using skeletontest::kDeg;
using skeletontest::kPi;
using skeletontest::StopsWith;
using skeletontest::World;
typedef BoneIKChainAnalytic Chain;

const Chain::ID kIds[] = {Chain::IKAN_LeftArm, Chain::IKAN_LeftLeg, Chain::IKAN_RightArm,
                          Chain::IKAN_RightLeg};

std::string EffectorOf(const Chain::ID& id) {
  const char* names[] = {"LeftPalm", "LeftFootCenter", "RightPalm", "RightFootCenter"};
  return names[id];
}

// The world frame of the end effector that the solver's current angles give.
osg::Matrixd EffectorFrame(const IKAnalytic7& ik) {
  const osg::Quat base = ik.GetJointRelRotation(0);
  const osg::Quat middle = ik.GetJointRelRotation(1) * base;
  const osg::Quat end = ik.GetJointRelRotation(2) * middle;
  const osg::Vec3d p = base * osg::Vec3d(0, 0, ik.GetLinkDistance(0)) +
                       middle * osg::Vec3d(0, 0, ik.GetLinkDistance(1));
  osg::Matrixd m = ik.GetEndTransform() * osg::Matrixd::rotate(end) * osg::Matrixd::translate(p);
  if (ik.GetInverseZ()) m = m * osg::Matrixd::scale(-1, 1, 1);
  return m * ik.GetBaseTransform();
}

TEST(BoneIKChainAnalytic, ConstructionTakesTheLimbAndItsFrames) {
  World world;
  Limbs body;
  const struct {
    Chain::ID id;
    const char* joints[3];
    double L1, L2;
    bool inverseZ;
  } cases[] = {
      {Chain::IKAN_LeftArm,
       {"LeftShoulder_joint", "LeftElbow_joint", "LeftWrist_joint"},
       0.3,
       0.25,
       true},
      {Chain::IKAN_LeftLeg,
       {"LeftUpperLeg_joint", "LeftKnee_joint", "LeftAnkle_joint"},
       0.4,
       0.4,
       true},
      {Chain::IKAN_RightArm,
       {"RightShoulder_joint", "RightElbow_joint", "RightWrist_joint"},
       0.3,
       0.25,
       false},
      {Chain::IKAN_RightLeg,
       {"RightUpperLeg_joint", "RightKnee_joint", "RightAnkle_joint"},
       0.4,
       0.4,
       false},
  };
  for (const auto& c : cases) {
    Chain chain(c.id, body.jointManager);
    EXPECT_EQ(chain.GetNodeClassType(), KestrumNode::CT_BoneIKChainAnalytic);
    EXPECT_EQ(chain.AsBoneIKChainAnalytic<Chain>(), &chain);
    DataConfiguration* solution = chain.GetSolution();
    EXPECT_EQ(solution->GetName(), Chain::m_vID2Str[c.id]);
    EXPECT_EQ(solution->GetCreatorName(), "BoneIKChainAnalytic");
    ASSERT_EQ(solution->GetNumJoints(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
      EXPECT_EQ(chain.GetJoint(i), body.Joint(c.joints[i]));
      DataJoint* joint = solution->GetJointData(i);
      EXPECT_EQ(joint->GetName(), c.joints[i]);
      EXPECT_NE(joint, body.Joint(c.joints[i])->GetData()) << "a copy";
      EXPECT_FALSE(joint->GetHumanModelIgnore());
      EXPECT_FALSE(joint->GetUseEuler());
    }
    EXPECT_EQ(solution->GetJointData(2u)->GetNumChildren(), 0u);
    IKAnalytic7* ik = chain.GetIkAn();
    EXPECT_NEAR(ik->GetLinkDistance(0), c.L1, 1e-12);
    EXPECT_NEAR(ik->GetLinkDistance(1), c.L2, 1e-12);
    EXPECT_EQ(ik->GetInverseZ(), c.inverseZ);
    EXPECT_EQ(ik->GetSwivelAngle(), 0.0);
    // The base frame: the correction, the parent bone's rotation (none), the base joint's place.
    const double* base = body.Joint(c.joints[0])->GetData()->GetPosAbs();
    const osg::Matrixd expected =
        chain.GetBaseCorrection() * osg::Matrixd::translate(base[0], base[1], base[2]);
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(ik->GetBaseTransform()(r, k), expected(r, k), 1e-12);
  }
}

TEST(BoneIKChainAnalytic, LegChainsTakeTheirLimitsFromTheJoints) {
  World world;
  Limbs body;
  Chain left(Chain::IKAN_LeftLeg, body.jointManager);
  Chain right(Chain::IKAN_RightLeg, body.jointManager);
  // Hip: extension 30, flexion 120, adduction 30, abduction 45, rotations 45; knee:
  // hyperextension 10, flexion 135, internal 20, external 30; ankle: extension 20, plantar
  // flexion 50, inversion 35, eversion 15 (degrees).
  const double expected[7][2] = {{-30, 120}, {-30, 45}, {45, 135}, {-10, 135},
                                 {70, 120},  {-20, 50}, {-35, 15}};
  for (Chain* chain : {&left, &right})
    for (unsigned i = 0; i < 7; ++i) {
      EXPECT_NEAR(chain->GetIkAn()->GetMin(i), expected[i][0] * kDeg, 1e-9) << i;
      EXPECT_NEAR(chain->GetIkAn()->GetMax(i), expected[i][1] * kDeg, 1e-9) << i;
    }
  // The arms keep the solver's defaults.
  Chain arm(Chain::IKAN_LeftArm, body.jointManager);
  EXPECT_EQ(arm.GetIkAn()->GetMin(3), -kPi);
  EXPECT_EQ(arm.GetIkAn()->GetMax(6), kPi);
}

TEST(BoneIKChainAnalytic, SolvedLimbsPutTheirEffectorOnTheTarget) {
  World world;
  Limbs body;
  // Solver angles well inside the legs' limits give the targets.
  const double armAngles[7] = {0.5, -0.3, 0.4, 1.0, 0.3, 0.2, -0.1};
  const double legAngles[7] = {0.4, 0.1, kPi / 2 + 0.1, 0.8, kPi / 2, 0.2, -0.1};
  for (Chain::ID id : kIds) {
    Chain chain(id, body.jointManager);
    IKAnalytic7* ik = chain.GetIkAn();
    const bool leg = id == Chain::IKAN_LeftLeg || id == Chain::IKAN_RightLeg;
    for (unsigned i = 0; i < 7; ++i)
      ik->GetAngleInternalPtr()[i] = (leg ? legAngles : armAngles)[i];
    const osg::Matrixd target = EffectorFrame(*ik);
    const osg::Vec3d position = target.getTrans();
    const osg::Quat q = target.getRotate();
    const double rotation[4] = {q.w(), q.x(), q.y(), q.z()};
    const osg::Vec3d start = body.Point(EffectorOf(id));
    ASSERT_GT((start - position).length(), 0.05) << Chain::m_vID2Str[id];

    chain.SetTarget(position.ptr(), rotation);
    const unsigned code = chain.Compute();
    EXPECT_EQ(code, IKAnalytic7::SolutionFound)
        << Chain::m_vID2Str[id] << ": " << IKAnalytic7::ResultToString(code);
    // The human is not changed until the solution is applied.
    EXPECT_NEAR((body.Point(EffectorOf(id)) - start).length(), 0, 1e-12);
    body.root->ApplyConfigurationRecursive(chain.GetSolution(), nullptr);
    EXPECT_LT((body.Point(EffectorOf(id)) - position).length(), 0.001) << Chain::m_vID2Str[id];
    // Back to the initial pose for the next limb.
    for (unsigned i = 0; i < 3; ++i) chain.GetSolution()->GetJointData(i)->SetQuatRel(osg::Quat());
    body.root->ApplyConfigurationRecursive(chain.GetSolution(), nullptr);
  }
}

// The arms mirror each other across the body's plane x = 0: targets of the right palm mirrored
// there (x negated, the rotation mirrored) are reached by the left palm, whose offset from the
// wrist mirrors the right one's and is not along x alone.
TEST(BoneIKChainAnalytic, ArmsReachTargetsMirroredAcrossTheBody) {
  World world;
  Limbs body;
  Chain left(Chain::IKAN_LeftArm, body.jointManager);
  Chain right(Chain::IKAN_RightArm, body.jointManager);
  const double poses[][7] = {{0.5, -0.3, 0.4, 1.0, 0.3, 0.2, -0.1},
                             {-0.2, 0.6, -0.5, 0.7, -0.4, -0.3, 0.25},
                             {1.1, 0.2, 1.3, 1.6, 0.9, 0.4, 0.35}};
  for (const double* angles : poses) {
    for (unsigned i = 0; i < 7; ++i) right.GetIkAn()->GetAngleInternalPtr()[i] = angles[i];
    const osg::Matrixd frame = EffectorFrame(*right.GetIkAn());
    const osg::Vec3d at = frame.getTrans();
    const osg::Quat q = frame.getRotate();
    const osg::Vec3d mirroredAt(-at.x(), at.y(), at.z());
    const double rotation[4] = {q.w(), q.x(), q.y(), q.z()};
    const double mirroredRotation[4] = {q.w(), q.x(), -q.y(), -q.z()};
    right.SetTarget(at.ptr(), rotation);
    left.SetTarget(mirroredAt.ptr(), mirroredRotation);
    // Each solution is applied alone: a pose of three joints puts the others back at rest.
    const struct {
      Chain* chain;
      const char* palm;
      osg::Vec3d target;
    } arms[] = {{&right, "RightPalm", at}, {&left, "LeftPalm", mirroredAt}};
    for (const auto& arm : arms) {
      const unsigned code = arm.chain->Compute();
      EXPECT_EQ(code, IKAnalytic7::SolutionFound) << IKAnalytic7::ResultToString(code);
      body.root->ApplyConfigurationRecursive(arm.chain->GetSolution(), nullptr);
      EXPECT_LT((body.Point(arm.palm) - arm.target).length(), 0.001)
          << arm.palm << " at " << body.Point(arm.palm) << ", target " << arm.target;
    }
  }
}

TEST(BoneIKChainAnalytic, DefaultTargetAndPointSetTargets) {
  World world;
  Limbs body;
  for (Chain::ID id : kIds) {
    Chain chain(id, body.jointManager);
    // Before any target: the world origin with the identity rotation; a code and three joints.
    const unsigned code = chain.Compute();
    EXPECT_LE(code, 0x3Fu);
    EXPECT_EQ(chain.GetSolution()->GetNumJoints(), 3u);
    // A set of three points: the first is the target position; the rotation stays.
    gesturetest::Owned owned;
    ObjectPoiSet* set = owned.keySet("reach", {0.3, -0.2, 1.0}, {"a", "b", "c"});
    set->Update(osg::Matrixd());
    const double identity[4] = {1, 0, 0, 0};
    const double origin[3] = {0, 0, 0};
    chain.SetTarget(origin, identity);
    if (id == Chain::IKAN_LeftArm) {
      // The left arm takes the position, then stops: it has no orientation from three points.
      EXPECT_TRUE(StopsWith([&] { chain.SetTarget(set); },
                            "/WATCH OUT: the function GetQuaternionFromTwoPairsOfVectors does not "
                            "work correctly - will be revised!"));
    } else {
      chain.SetTarget(set);
    }
    const double* target = chain.GetIkAn()->GetTargetPosition();
    EXPECT_NEAR(target[0], 0.3, 1e-12) << Chain::m_vID2Str[id];
    EXPECT_NEAR(target[1], -0.2, 1e-12);
    EXPECT_NEAR(target[2], 1.0, 1e-12);
    // (1, 0, 0, 0) is the identity, w first.
    const osg::Quat& rotation = chain.GetIkAn()->GetTargetRotation();
    EXPECT_EQ(rotation, osg::Quat(0, 0, 0, 1));
    const double halfTurnAboutX[4] = {0, 1, 0, 0};
    chain.SetTarget(origin, halfTurnAboutX);
    EXPECT_EQ(chain.GetIkAn()->GetTargetRotation(), osg::Quat(1, 0, 0, 0));
    ObjectPoiSet* two = owned.keySet("two", {0, 0, 0}, {"a", "b"});
    EXPECT_TRUE(StopsWith([&] { chain.SetTarget(two); }, "0604"));
  }
}

TEST(BoneIKChainAnalytic, ConstructionErrors) {
  World world;
  EXPECT_TRUE(StopsWith([] { Chain chain(Chain::IKAN_LeftArm, nullptr); }, "0566"));
  // A host's chain of the current simulation's human: none here.
  EXPECT_TRUE(StopsWith([] { Chain chain(Chain::IKAN_RightLeg); }, "0566"));
  {
    // The test arm's elbow is a hinge.
    skeletontest::Arm arm;
    EXPECT_TRUE(StopsWith([&] { Chain chain(Chain::IKAN_LeftArm, arm.joints); },
                          "0534: invalid joint DoF number for analytic ik chain"));
    EXPECT_TRUE(StopsWith([&] { Chain chain(Chain::IKAN_RightArm, arm.joints); },
                          "0533: Null joint ptr found for analytic ik chain"));
  }
  // A knee out of line: a warning, and the chain works.
  Limbs body(0.01);
  Chain chain(Chain::IKAN_LeftLeg, body.jointManager);
  EXPECT_NE(vantor::test::ReadFile("Kestrum.log").find("WARNING 0567"), std::string::npos);
  EXPECT_NEAR(chain.GetIkAn()->GetLinkDistance(0), 0.4, 1e-12);
  const osg::Vec3d target = body.Point("LeftFootCenter") + osg::Vec3d(0, -0.1, 0.15);
  const double identity[4] = {1, 0, 0, 0};
  chain.SetTarget(target.ptr(), identity);
  EXPECT_LE(chain.Compute(), 0x3Fu);
  EXPECT_EQ(chain.GetSolution()->GetNumJoints(), 3u);
}

// A host builds a limb chain by its ID alone: the chain takes the joints of the current
// simulation's human, as the one its loader made.
TEST(BoneIKChainAnalytic, AHostsChainTakesTheSimulationsHuman) {
  grasptest::DefaultHuman man;
  ASSERT_TRUE(man.loaded);
  std::unique_ptr<nodetest::TestSimulation> sim(new nodetest::TestSimulation());
  HumanModel* human = sim->Own(man.human.release());
  const Chain* loaded = human->GetIKManager()->GetChain(Chain::IKAN_RightLeg);
  ASSERT_NE(loaded, nullptr);
  Chain chain(Chain::IKAN_RightLeg);
  EXPECT_EQ(chain.GetIkAn()->GetLinkDistance(0), loaded->GetIkAn()->GetLinkDistance(0));
  EXPECT_EQ(chain.GetIkAn()->GetLinkDistance(1), loaded->GetIkAn()->GetLinkDistance(1));
  EXPECT_TRUE(chain.GetIkAn()->GetBaseTransform() == loaded->GetIkAn()->GetBaseTransform());
  EXPECT_EQ(chain.GetSolution()->GetNumJoints(), 3u);
}

// The manager with its removal hook reachable.
struct Manager : BoneIKManager {
  Manager() : BoneIKManager(nullptr) {}
  using BoneIKManager::informRemovalOf;
};

TEST(BoneIKChainAnalytic, TheIKManagerListsTheFourLimbChains) {
  World world;
  Limbs body;
  std::vector<std::unique_ptr<Chain>> chains;
  for (Chain::ID id :
       {Chain::IKAN_LeftArm, Chain::IKAN_RightArm, Chain::IKAN_LeftLeg, Chain::IKAN_RightLeg})
    chains.emplace_back(new Chain(id, body.jointManager));
  Chain again(Chain::IKAN_RightArm, body.jointManager);
  {
    Manager manager;
    for (auto& chain : chains) manager.AddChain(chain.get());
    EXPECT_TRUE(StopsWith([&] { manager.AddChain(&again); }, "0570"));
    EXPECT_EQ(manager.GetNumChainsAnalytic(), 4u);
    EXPECT_EQ(manager.GetNumChains(), 0u);
    EXPECT_EQ(manager.GetChain(Chain::IKAN_LeftLeg), chains[2].get());
    // Each chain becomes the manager's child, named after its limb.
    manager.ConnectNodeRecursive();
    EXPECT_EQ(chains[1]->GetNodeParent(), &manager);
    EXPECT_EQ(chains[1]->GetNodeName(), "IKAN_RightArm");
    EXPECT_FALSE(manager.RemoveChain(&again));
    KestrumNode* removed = chains[0].get();
    manager.informRemovalOf(removed);
    EXPECT_EQ(manager.GetChain(Chain::IKAN_LeftArm), nullptr);
    EXPECT_TRUE(manager.RemoveChain(chains[3].get()));
    EXPECT_EQ(manager.GetNumChainsAnalytic(), 2u);
    for (auto& chain : chains) chain->SetNodeParent(nullptr);
  }
}

}  // namespace chainanalytictest
