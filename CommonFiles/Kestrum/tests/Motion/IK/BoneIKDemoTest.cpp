// The IK demo over the arm chain of a human built in code, found as the simulation's human's IK
// manager finds it: activation, targets and their boxes, steps that pose the skeleton, reset, and
// the messages for a missing simulation or chain.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <osg/MatrixTransform>

#include "../Grasp/GraspTestHuman.h"
#include "ArmChainSupport.h"
#include "CharacterLoader/CharacterDrawable.h"
#include "CharacterLoader/CharacterModel.h"
#include "Human/Avatar/Cal3DModule.h"
#include "Human/Model/HumanModel.h"
#include "Motion/IK/BoneIKDemo.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/IK/IKJacobian.h"
#include "Simulation/Simulation.h"
#include "tests/support/FatalMessages.h"

namespace ikdemotest {

using armchain::HandChain;
using armchain::Human;
using armchain::Pos;
using kestrumtest::StopsWith;

// One simulation for the process (a second one is refused).
Simulation* TheSimulation() {
  static Simulation* simulation = new Simulation("demo", 0);
  return simulation;
}

// The arm's chain in the IK manager of a human model under the simulation.
struct DemoWorld {
  DemoWorld() {
    chain = human.Chain(HandChain());
    manager = model.GetIKManager();
    manager->AddChain(chain);
    KestrumObject::SetSimulationPointer(TheSimulation());
    model.SetNodeParent(TheSimulation());
  }
  ~DemoWorld() {
    manager->RemoveChain(chain);
    chain->SetNodeParent(nullptr);
    model.SetNodeParent(nullptr);
  }
  osg::Vec3d BoxAt(BoneIKDemo& demo, unsigned i) {
    auto* box = dynamic_cast<osg::MatrixTransform*>(demo.GetOsgGraphics()->getChild(i));
    return box->getMatrix().getTrans();
  }

  Human human;
  HumanModel model;
  BoneIKChain* chain;
  BoneIKManager* manager;
};

TEST(BoneIKDemo, StepsPoseTheSkeletonTowardTheTargets) {
  DemoWorld world;
  world.chain->GetJacobian()->SetRandomSeed(4);
  BoneIKDemo demo(BoneIKChain::LeftShoulder_LeftWrist_1ef);
  EXPECT_EQ(demo.GetOsgGraphics()->getName(), "boneIKDemo");
  EXPECT_EQ(demo.GetOsgGraphics()->getNodeMask(), 8u);
  const osg::Vec3d hand = Pos(world.human.body.hand);

  // Not activated: nothing moves.
  demo.SetTarget(0, 0, 0, 0);
  demo.Run();
  EXPECT_TRUE(demo.GetTargets().empty());
  EXPECT_EQ(Pos(world.human.body.hand), hand);

  // Activated: one box on the effector, at the human's pose, nothing to do.
  demo.Activate(true);
  ASSERT_EQ(demo.GetOsgGraphics()->getNumChildren(), 1u);
  EXPECT_NEAR((world.BoxAt(demo, 0) - hand).length(), 0.0, 1e-9);
  EXPECT_NEAR(world.chain->GetAvgDistFromTargets(), 0.0, 1e-9);
  EXPECT_EQ(demo.GetCurrentIkConfiguration(), world.chain->GetConfiguration());

  // Steps toward a moved target pose the skeleton: the hand follows.
  demo.MoveTarget(0, 0.1, 0.05, 0.15);
  const osg::Vec3d target = hand + osg::Vec3d(0.1, 0.05, 0.15);
  EXPECT_NEAR((world.BoxAt(demo, 0) - target).length(), 0.0, 1e-12);
  for (int i = 0; i < 300; ++i) demo.Run();
  world.human.Place(nullptr);
  EXPECT_LT((Pos(world.human.body.hand) - target).length(), 0.25 * (hand - target).length());

  // Reset: the chain and the boxes go back; the chain's target stays, so the steps go on toward
  // it.
  demo.Reset();
  EXPECT_NEAR((world.BoxAt(demo, 0) - hand).length(), 0.0, 1e-9);
  const double* kept = world.chain->GetEffector(0u)->GetEffectorTargetPos();
  EXPECT_NEAR((osg::Vec3d(kept[0], kept[1], kept[2]) - target).length(), 0.0, 1e-12);
  demo.Run();
  world.human.Place(nullptr);
  EXPECT_LT((Pos(world.human.body.hand) - target).length(), (hand - target).length());

  demo.Activate(false);
  EXPECT_FALSE(demo.IsActivated());
}

TEST(BoneIKDemo, MissingSimulationOrChain) {
  DemoWorld world;
  Simulation* simulation = KestrumObject::GetSimulationPointer();
  KestrumObject::SetSimulationPointer(nullptr);
  EXPECT_TRUE(StopsWith([] { BoneIKDemo demo(BoneIKChain::IK_TEST); }, "0366"));
  KestrumObject::SetSimulationPointer(simulation);

  BoneIKDemo missing(BoneIKChain::IK_TEST);
  EXPECT_TRUE(StopsWith([&] { missing.Activate(true); }, "0692"));
  EXPECT_TRUE(StopsWith([&] { missing.Reset(); }, "0693"));
  EXPECT_TRUE(StopsWith([&] { missing.GetCurrentIkConfiguration(); }, "0697"));
  // The chain goes away after activation.
  BoneIKDemo demo(BoneIKChain::LeftShoulder_LeftWrist_1ef);
  demo.Activate(true);
  world.manager->RemoveChain(world.chain);
  EXPECT_TRUE(StopsWith([&] { demo.SetTarget(0, 0, 0, 0); }, "0694"));
  EXPECT_TRUE(StopsWith([&] { demo.MoveTarget(0, 0, 0, 0); }, "0695"));
  EXPECT_TRUE(StopsWith([&] { demo.Run(); }, "0696"));
}

// Where the avatar's bone of that name stands after the avatar's last update.
osg::Vec3d AvatarBoneAt(HumanModel* human, const std::string& name) {
  platform::CharacterModel* character =
      human->GetCal3DModule()->GetDtAnimCharDrawablePtr()->GetCal3DWrapper();
  const int id = character->GetCoreBoneID(name);
  EXPECT_GE(id, 0) << name;
  return osg::Vec3d(character->GetBoneAbsoluteTranslation(id));
}

// On the default human with its avatar: every step also poses the avatar, so the arm the demo
// moves moves on screen.
TEST(BoneIKDemo, StepsPoseTheAvatar) {
  grasptest::DefaultHuman man;
  ASSERT_TRUE(man.loaded);
  std::unique_ptr<nodetest::TestSimulation> sim(new nodetest::TestSimulation());
  HumanModel* human = sim->Own(man.human.release());
  BoneIKDemo demo(BoneIKChain::LeftShoulder_LeftWrist_1ef);
  demo.Activate(true);
  // The solver starts from the human's pose (activation may have left it elsewhere).
  demo.Reset();
  human->GetCal3DModule()->Update();
  const osg::Vec3d before = AvatarBoneAt(human, "LeftWrist_j");
  demo.MoveTarget(0, 0.1, -0.1, 0.2);
  for (int i = 0; i < 40; ++i) demo.Run();
  EXPECT_GT((AvatarBoneAt(human, "LeftWrist_j") - before).length(), 0.01);
}

}  // namespace ikdemotest
