// The grasp module on the standard human of the data set: the hand model Init builds, the finger
// chains, the numbered failures, and closing and opening fingers and hands on the drawer box of
// the sample kitchen.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../Human/Model/DataSetHuman.h"
#include "../../support/FatalMessages.h"
#include "Body/Bone.h"
#include "Body/BoneGeometry.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "GraspTestHuman.h"
#include "Human/Model/MotionManager.h"
#include "Motion/Grasp/GraspModule.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainNode.h"
#include "Scene/MoveableObject.h"
#include "Scene/StaticObject.h"

namespace {

const double kDrawerHalfX = 0.275;  // the kitchen drawer's box is 0.55 x 0.7 x 0.2

struct GraspModuleFixture : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(kitchen.loaded);
    ASSERT_TRUE(man.loaded);
    drawer = kitchen.scene->GetMoveableObject("drawer");
    ASSERT_NE(drawer, nullptr);
    module.SetHumanModel(man.human.get());
    module.Init();
  }
  DataConfiguration* Current() { return man.human->GetJointManager()->GetDataConfiguration(); }
  // The angles of every joint of the human's current pose.
  std::vector<double> Angles() {
    std::vector<double> angles;
    for (unsigned j = 0; j < Current()->GetNumJoints(); ++j) {
      DataJoint* joint = Current()->GetJointData(j);
      for (unsigned d = 0; d < joint->GetNumSlots(); ++d)
        if (joint->GetDof(d)) angles.push_back(joint->GetDof(d)->GetAngle());
    }
    return angles;
  }
  // The drawer as near the palm as it goes without touching the hand.
  void BringDrawerToLeftHand() {
    module.SetObjectToGrasp(drawer);
    for (double gap = 0.0; gap < 0.05; gap += 0.002) {
      grasptest::PlaceBoxBeforeLeftPalm(drawer, man, kDrawerHalfX, gap);
      if (!module.isHandCollidingWithObject(GraspModule::Left, nullptr) &&
          !module.isFingerCollidingWithObject(GraspModule::Left, GraspModule::Thumb, nullptr))
        return;
    }
    FAIL() << "the drawer cannot be placed before the palm";
  }
  bool FingerTouched(const std::vector<CollisionContactPoint*>& contacts, GraspModule::Finger f) {
    for (CollisionContactPoint* c : contacts) {
      GraspModule::Hand hand;
      GraspModule::Finger finger;
      unsigned segment;
      module.getFingerFromContactPoint(c, hand, finger, segment);
      if (hand == GraspModule::Left && finger == f) return true;
    }
    return false;
  }

  grasptest::DefaultHuman man;
  grasptest::Kitchen kitchen;
  GraspModule& module = *man.human->GetGraspModule();
  MoveableObject* drawer = nullptr;
};

TEST_F(GraspModuleFixture, InitBuildsTheFingersPalmsPairsAndChainsOfBothHands) {
  // The human made the module and hangs its (hidden by mask) drawing group under its root.
  EXPECT_TRUE(man.human->GetOsgRepresentation()->containsNode(module.GetOsgGraphics()));
  EXPECT_EQ(module.GetOsgGraphics()->getName(), "GraspModule_graphics");
  EXPECT_EQ(module.GetOsgGraphics()->getNodeMask(), 0x200000u);
  BoneManager* bones = man.human->GetBoneManager();
  for (int h = 0; h < 2; ++h) {
    const std::string side = h == 0 ? "Left" : "Right";
    EXPECT_EQ(module.GetPalmGeom(GraspModule::Hand(h)),
              bones->GetBone(side + "Hand")->GetGeometry()->GetOdeGeom());
    for (int f = 0; f < 5; ++f) {
      const GraspModule::Hand hand = GraspModule::Hand(h);
      const GraspModule::Finger finger = GraspModule::Finger(f);
      const std::string name = side + GraspModule::s_vStrFingerName[f];
      const std::vector<BoneJoint*>& joints = module.GetFingerJoints(hand, finger);
      ASSERT_EQ(joints.size(), 3u) << name;
      const char* letters[] = {"A", "B", "C"};
      for (int j = 0; j < 3; ++j) EXPECT_EQ(joints[j]->GetName(), name + letters[j] + "_joint");
      // The thumb leaves out the bone below its first joint.
      const std::vector<dGeomID>& geoms = module.GetFingerGeoms(hand, finger);
      ASSERT_EQ(geoms.size(), f == 0 ? 2u : 3u) << name;
      EXPECT_EQ(geoms.back(), joints[2]->GetBoneChild()->GetGeometry()->GetOdeGeom());
      // Pairs (hand, B), (hand, C), (A, C) of the segments hand, A, B, C.
      const std::vector<dGeomID>& first = module.GetFingerCollisionPairsFirst(hand, finger);
      const std::vector<dGeomID>& second = module.GetFingerCollisionPairsSecond(hand, finger);
      ASSERT_EQ(first.size(), 3u);
      ASSERT_EQ(second.size(), 3u);
      dGeomID palm = module.GetPalmGeom(hand);
      dGeomID a = joints[0]->GetBoneChild()->GetGeometry()->GetOdeGeom();
      dGeomID b = joints[1]->GetBoneChild()->GetGeometry()->GetOdeGeom();
      dGeomID c = joints[2]->GetBoneChild()->GetGeometry()->GetOdeGeom();
      EXPECT_EQ(first, (std::vector<dGeomID>{palm, palm, a}));
      EXPECT_EQ(second, (std::vector<dGeomID>{b, c, c}));
      // One chain per finger from its first joint to its fingertip; never an IK manager chain.
      BoneIKChain* chain = module.GetFingerIKChain(hand, finger);
      ASSERT_NE(chain, nullptr);
      EXPECT_EQ(chain->GetName(), GraspModule::s_vStrFingerChainName[h][f]);
      EXPECT_EQ(chain->GetID(), BoneIKChain::Unknown);
      EXPECT_EQ(chain->GetRoot()->GetName(), name + "A_joint");
      ASSERT_EQ(chain->GetNumEffectors(), 1u);
      EXPECT_EQ(chain->GetEffector(0u)->GetName(), name + "Fingertip");
    }
  }
}

TEST_F(GraspModuleFixture, FingerChainsReachTheirFingertipsAndAreRebuiltByASecondInit) {
  // The chain's effector sits on the fingertip point: a target on the fingertip is at distance 0.
  BoneIKChain* index = module.GetFingerIKChain(GraspModule::Left, GraspModule::Index);
  index->ApplyConfiguration(Current());
  double tip[3];
  man.Poi(BonePoi::LeftIndexFingertip)->GetPosAbs(tip);
  index->SetTarget(0u, tip);
  EXPECT_NEAR(index->GetAvgDistFromTargets(), 0.0, 1e-6);
  testing::internal::CaptureStdout();
  module.Init();
  std::string lines;
  for (int finger = 0; finger < 10; ++finger) lines += "0 - 2\n0 - 3\n1 - 3\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), lines);
  EXPECT_EQ(module.GetFingerCollisionPairsFirst(GraspModule::Left, GraspModule::Index).size(), 3u);
  EXPECT_EQ(module.GetFingerIKChain(GraspModule::Left, GraspModule::Index)->GetName(),
            "IK_GRASP_LEFT_INDEX");
  // The names the chain check admits are exactly the ten finger chains.
  EXPECT_TRUE(BoneIKChain::IsFingerChainName("IK_GRASP_RIGHT_PINKY"));
  EXPECT_TRUE(kestrumtest::StopsWith(
      [&] {
        BoneIKChain bad("IK_GRASP_LEFT_TOE", man.human->GetBoneManager(),
                        man.human->GetJointManager());
      },
      "0568: invalid name of IK Chain"));
}

TEST_F(GraspModuleFixture, PalmChainsAreCheckedByTheirEffectorCount) {
  std::vector<BoneIKChainNode*> nodes;
  auto chainWith = [&](const char* name, unsigned effectors) {
    BoneIKChain* chain =
        new BoneIKChain(name, man.human->GetBoneManager(), man.human->GetJointManager());
    chain->AddNode(BoneIKChainNode::CNT_Root, "LowerTorso_joint", nullptr, nullptr);
    std::string parent = "LeftWrist_joint";
    for (unsigned e = 0; e < effectors; ++e)
      chain->AddNode(BoneIKChainNode::CNT_EffectorPosition, "e" + std::to_string(e), &parent,
                     nullptr);
    for (unsigned i = 0; i < chain->GetNumNodes(); ++i) nodes.push_back(chain->GetNode(i));
    return std::unique_ptr<BoneIKChain>(chain);
  };
  auto loose = chainWith("IK_GRASP_LEFT_PALM_LOOSE", 2);
  auto strict = chainWith("IK_GRASP_LEFT_PALM_STRICT", 3);
  module.SetIkChain(GraspModule::Left, GraspModule::Loose, loose.get());
  module.SetIkChain(GraspModule::Left, GraspModule::Strict, strict.get());
  EXPECT_EQ(module.GetHandIKChain(GraspModule::Left, GraspModule::Loose), loose.get());
  EXPECT_EQ(module.GetHandIKChain(GraspModule::Left, GraspModule::Strict), strict.get());
  EXPECT_EQ(module.GetHandIKChain(GraspModule::Right, GraspModule::Loose), nullptr);
  EXPECT_TRUE(kestrumtest::StopsWith(
      [&] { module.SetIkChain(GraspModule::Left, GraspModule::Loose, nullptr); }, "0412"));
  EXPECT_TRUE(kestrumtest::StopsWith(
      [&] { module.SetIkChain(GraspModule::Left, GraspModule::Loose, strict.get()); }, "0413"));
  EXPECT_TRUE(kestrumtest::StopsWith(
      [&] { module.SetIkChain(GraspModule::Left, GraspModule::Strict, loose.get()); }, "0414"));
  loose.reset();
  strict.reset();
  for (BoneIKChainNode* node : nodes) delete node;
}

TEST(GraspModuleInit, AHumanWithoutFingertipPointsStops) {
  humantest::HumanWorld world;
  datasethuman::StandardHuman man;
  ASSERT_TRUE(man.loaded);
  GraspModule module;
  module.SetHumanModel(man.human.get());
  EXPECT_TRUE(kestrumtest::StopsWith([&] { module.Init(); }, "0414"));
}

TEST_F(GraspModuleFixture, ClosingTheHandOnTheDrawerStopsEachFingerAtContact) {
  BringDrawerToLeftHand();
  const std::vector<double> before = Angles();
  std::vector<CollisionContactPoint*> contacts;
  std::unique_ptr<DataConfiguration> closed(
      module.CreateOpenedClosedHandConfiguration(GraspModule::Left, true, &contacts));
  // The human is as it was; the pose holds the fifteen finger joints of the left hand.
  EXPECT_EQ(Angles(), before);
  ASSERT_EQ(closed->GetNumJoints(), 15u);
  for (unsigned j = 0; j < 15; ++j)
    EXPECT_EQ(closed->GetJointData(j)->GetName().rfind("Left", 0), 0u);

  // Each long finger met the drawer on its way and stopped short of full flexion.
  for (int f = GraspModule::Index; f <= GraspModule::Pinky; ++f) {
    EXPECT_TRUE(FingerTouched(contacts, GraspModule::Finger(f))) << f;
    const std::vector<BoneJoint*>& joints =
        module.GetFingerJoints(GraspModule::Left, GraspModule::Finger(f));
    bool shortOfFull = false;
    double flexion = 0.0;
    for (BoneJoint* joint : joints) {
      DataDof* dof = closed->GetJointData(joint->GetName())->GetDofByAxisName("Flexion");
      shortOfFull |= dof->GetAngle("Flexion") < dof->GetAngleLimit("Flexion") - 1e-6;
      flexion += dof->GetAngle("Flexion");
    }
    EXPECT_TRUE(shortOfFull) << f;
    EXPECT_GT(flexion, 0.0) << "finger " << f << " bent toward the drawer";
  }
  for (CollisionContactPoint* c : contacts) delete c;

  // Posed with the closed hand, no finger is inside the drawer and nothing but the left hand's
  // fingers moved.
  closed->UpdateLocalTransforms();
  man.human->GetBoneManager()->GetBoneRoot()->ApplyConfigurationRecursive(closed.get(), nullptr);
  for (unsigned j = 0; j < 15; ++j) {
    DataJoint* posed = Current()->GetJointData(closed->GetJointData(j)->GetName());
    for (unsigned d = 0; d < posed->GetNumSlots(); ++d)
      EXPECT_NEAR(posed->GetDof(d)->GetAngle(), closed->GetJointData(j)->GetDof(d)->GetAngle(),
                  1e-6)
          << posed->GetName();
  }
  for (int f = 0; f < 5; ++f)
    EXPECT_FALSE(
        module.isFingerCollidingWithObject(GraspModule::Left, GraspModule::Finger(f), nullptr))
        << f;
  unsigned k = 0;
  for (unsigned j = 0; j < Current()->GetNumJoints(); ++j) {
    DataJoint* joint = Current()->GetJointData(j);
    const bool finger = closed->GetJointData(joint->GetName()) != nullptr;
    for (unsigned d = 0; d < joint->GetNumSlots(); ++d)
      if (joint->GetDof(d)) {
        if (!finger) {
          EXPECT_NEAR(joint->GetDof(d)->GetAngle(), before[k], 1e-9) << joint->GetName();
        }
        ++k;
      }
  }
}

// In a simulation the collision categories keep the hand's bones and a moveable apart in the
// rigid-body pass (a hand passes through what it does not hold); the grasp's own contact test
// still finds the object under the fingers and the palm.
TEST_F(GraspModuleFixture, ContactsAreFoundWhateverTheCollisionCategoriesOfHandAndObject) {
  BringDrawerToLeftHand();
  dGeomID box = dSpaceGetGeom(drawer->GetObjectSpace(), 0);
  dGeomSetCategoryBits(box, 0x4);
  dGeomSetCollideBits(box, 0x7);
  for (int f = GraspModule::Thumb; f <= GraspModule::Pinky; ++f)
    for (dGeomID geom : module.GetFingerGeoms(GraspModule::Left, GraspModule::Finger(f))) {
      dGeomSetCategoryBits(geom, 0x40);
      dGeomSetCollideBits(geom, 0x1);
    }
  std::vector<CollisionContactPoint*> contacts;
  std::unique_ptr<DataConfiguration> closed(
      module.CreateOpenedClosedHandConfiguration(GraspModule::Left, true, &contacts));
  for (int f = GraspModule::Index; f <= GraspModule::Pinky; ++f)
    EXPECT_TRUE(FingerTouched(contacts, GraspModule::Finger(f))) << f;
  for (CollisionContactPoint* contact : contacts) delete contact;
}

TEST_F(GraspModuleFixture, AFingerAlreadyTouchingKeepsItsFirstJointAndSweepsTheOthers) {
  module.SetObjectToGrasp(drawer);
  // The drawer brought in until it touches the index finger at its current angles.
  double gap = 0.03;
  for (; gap > -0.05; gap -= 0.002) {
    grasptest::PlaceBoxBeforeLeftPalm(drawer, man, kDrawerHalfX, gap);
    if (module.isFingerCollidingWithObject(GraspModule::Left, GraspModule::Index, nullptr)) break;
  }
  ASSERT_GT(gap, -0.05);
  const std::vector<BoneJoint*>& joints =
      module.GetFingerJoints(GraspModule::Left, GraspModule::Index);
  const double a = joints[0]->GetData()->GetDof(0u)->GetAngle();
  std::unique_ptr<DataConfiguration> closed(module.CreateOpenedClosedFingerConfiguration(
      GraspModule::Left, GraspModule::Index, true, nullptr));
  EXPECT_EQ(closed->GetJointData(joints[0]->GetName())->GetDof(0u)->GetAngle(), a);
}

TEST_F(GraspModuleFixture, WithoutAnObjectFingersCloseFullyAndCollectNothing) {
  std::vector<CollisionContactPoint*> contacts;
  EXPECT_FALSE(module.isHandCollidingWithObject(GraspModule::Left, &contacts));
  std::unique_ptr<DataConfiguration> closed(module.CreateOpenedClosedFingerConfiguration(
      GraspModule::Left, GraspModule::Middle, true, &contacts));
  EXPECT_TRUE(contacts.empty());
  // The middle finger meets nothing: its first joint reaches full flexion.
  DataDof* dof = closed->GetJointData("LeftMiddleA_joint")->GetDofByAxisName("Flexion");
  EXPECT_NEAR(dof->GetAngle("Flexion"), dof->GetAngleLimit("Flexion"), 1e-9);
  std::unique_ptr<DataConfiguration> opened(
      module.CreateOpenedClosedHandConfiguration(GraspModule::Left, false, &contacts));
  EXPECT_TRUE(contacts.empty());
  DataDof* open = opened->GetJointData("LeftMiddleA_joint")->GetDofByAxisName("HyperExtension");
  EXPECT_LT(open->GetAngle("Flexion"), 0.0);
}

TEST_F(GraspModuleFixture, ClosingTheHandAsAMotionBendsTheFingersOverTheNextSteps) {
  DataDof* index = Current()->GetJointData("LeftIndexA_joint")->GetDofByAxisName("Flexion");
  const double before = index->GetAngle("Flexion");
  module.OpenCloseHand(GraspModule::Left, true);
  MotionManager* motions = man.human->GetMotionManager();
  ASSERT_TRUE(motions->HasAnyActionsPending());
  EXPECT_EQ(index->GetAngle("Flexion"), before) << "queued, not applied";
  for (int step = 0; step < 400 && motions->HasAnyActionsPending(); ++step) {
    KestrumObject::SetGlobalTime(KestrumObject::GetGlobalTime() + 0.005);
    man.human->Update();
  }
  EXPECT_FALSE(motions->HasAnyActionsPending());
  EXPECT_NEAR(index->GetAngle("Flexion"), index->GetAngleLimit("Flexion"), 0.05)
      << "nothing to grasp: the index closes fully";
}

}  // namespace
