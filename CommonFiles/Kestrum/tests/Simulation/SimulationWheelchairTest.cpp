// The simulation's wheelchair, the collision-avoidance manager that follows its scene and human,
// and setting a limb by hand.
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Human/Model/HumanModel.h"
#include "Motion/Planning/CollisionAvoidanceManager.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Scene/SceneModel.h"
#include "Simulation/Simulation.h"
#include "TestSupport.h"
#include "tests/support/FatalMessages.h"

namespace {

const char* const kChair = "Data/Wheelchairs/Wheelchair.xml";
const char* const kFloor = "Data/SceneModels/RoomWithTable.xml";

// A mode-0 simulation in the room with a table, with the default human's files set (not built).
struct ChairFixture {
  ChairFixture() {
    KestrumObject::Initialize();
    sim.reset(new Simulation("MySim", 0));
    sim->SetHumanFile_HumanoidXml("Data/Humanoid.xml");
    sim->SetHumanFile_AvatarXml("Data/Avatars/ManModel_Marine/Man.xml", Cal3DModule::MT_RamsisMan);
    sim->SetHumanFile_DynamicsTrainer("Data/humanoid_dynamicsTrainer.xml");
    sim->SetHumanFile_UserModelDefault("Data/UserModels/UserModel6 - Default.usi");
    sim->SetHumanFile_UserModelCurrent("Data/UserModels/UserModel6 - Default.usi");
    EXPECT_TRUE(sim->LoadSceneModel(kFloor));
  }
  bool Drawn(osg::Node* node) { return sim->GetOsgRepresentation()->containsNode(node); }
  vantor::test::ScopedWorkDir dir;
  std::unique_ptr<Simulation> sim;
};

// How many wheelchairs are node children of the simulation.
unsigned ChairsUnder(Simulation& sim) {
  unsigned chairs = 0;
  for (unsigned i = 0; i < sim.GetNumChildrenNodes(); ++i)
    chairs += sim.GetNodeChild(i)->GetNodeClassType() == KestrumNode::CT_WheelchairModel;
  return chairs;
}

std::string StatusText(Simulation& sim) {
  return sim.GetStatusText()->getText().createUTF8EncodedString();
}

}  // namespace

TEST(SimulationWheelchair, LoadDisablesTheHumanAndRemovalLeavesItDisabled) {
  ChairFixture f;
  ASSERT_TRUE(f.sim->CreateHumanModel());
  HumanModel* human = f.sim->GetHumanModel();
  ASSERT_TRUE(human->IsEnabled());

  f.sim->LoadWheelchairModel(kChair);
  WheelchairModel* chair = f.sim->GetWheelchairModel();
  ASSERT_NE(chair, nullptr);
  EXPECT_EQ(chair->GetNodeParent(), f.sim.get());
  EXPECT_EQ(chair->GetSceneModel(), f.sim->GetSceneModel());
  EXPECT_TRUE(f.Drawn(chair->GetOsgRepresentation()));
  EXPECT_FALSE(human->IsEnabled());
  EXPECT_EQ(chair->GetHumanModel(), human);  // seated
  f.sim->Update();
  f.sim->RunStep(true);
  EXPECT_EQ(f.sim->GetStatusText()->getColor(), osg::Vec4(1, 0.5, 0, 1));

  // A second load replaces the chair: one drawing, one node child of that type.
  f.sim->LoadWheelchairModel(kChair);
  EXPECT_EQ(ChairsUnder(*f.sim), 1u);
  osg::ref_ptr<osg::Group> drawing = f.sim->GetWheelchairModel()->GetOsgRepresentation();

  f.sim->RemoveWheelchairModel();
  EXPECT_EQ(f.sim->GetWheelchairModel(), nullptr);
  EXPECT_FALSE(f.Drawn(drawing.get()));
  EXPECT_FALSE(human->IsEnabled());
  f.sim->RemoveWheelchairModel();
  EXPECT_NE(
      vantor::test::ReadFile(f.dir.File("Kestrum.log"))
          .find("0655: A wheelchair model has not been loaded. So there's nothing to remove!"),
      std::string::npos);
}

TEST(SimulationWheelchair, SceneChangesTakeTheChairAlong) {
  ChairFixture f;
  // Without a human the status names the chair.
  f.sim->LoadWheelchairModel(kChair);
  f.sim->Update();
  EXPECT_EQ(StatusText(*f.sim).substr(0, 30), "wheelchair: SampleWheelchair\nl");

  // An empty scene replaces the floor: the chair no longer refers to the deleted one.
  f.sim->CreateSceneModel();
  ASSERT_NE(f.sim->GetWheelchairModel(), nullptr);
  EXPECT_EQ(f.sim->GetWheelchairModel()->GetSceneModel(), nullptr);

  // A loaded scene file removes the chair.
  ASSERT_TRUE(f.sim->LoadSceneModel(kFloor));
  EXPECT_EQ(f.sim->GetWheelchairModel(), nullptr);
}

TEST(SimulationWheelchair, BrokenChairFileLeavesNoChair) {
  ChairFixture f;
  std::ofstream(f.dir.File("broken.xml")) << "<wheelchair name=\"x\"/>\n";
  const std::string fatal =
      kestrumtest::FatalMessageOf([&] { f.sim->LoadWheelchairModel("broken.xml"); });
  EXPECT_FALSE(fatal.empty());
  EXPECT_EQ(f.sim->GetWheelchairModel(), nullptr);
  EXPECT_EQ(ChairsUnder(*f.sim), 0u);
}

TEST(SimulationCollisionAvoidance, FollowsTheSceneAndTheHumanAndIsClearedOnReset) {
  ChairFixture f;
  CollisionAvoidanceManager* manager = f.sim->GetCollisionManager();
  EXPECT_EQ(manager->GetSceneModel(), f.sim->GetSceneModel());
  EXPECT_EQ(manager->GetHumanModel(), nullptr);
  ASSERT_TRUE(f.sim->CreateHumanModel());
  EXPECT_EQ(manager->GetHumanModel(), f.sim->GetHumanModel());
  // A human built while a chair stands is seated in it.
  f.sim->LoadWheelchairModel(kChair);
  ASSERT_TRUE(f.sim->CreateHumanModel());
  EXPECT_EQ(f.sim->GetWheelchairModel()->GetHumanModel(), f.sim->GetHumanModel());
  EXPECT_EQ(manager->GetHumanModel(), f.sim->GetHumanModel());

  f.sim->CreateSceneModel();
  EXPECT_EQ(manager->GetSceneModel(), f.sim->GetSceneModel());
  f.sim->GetHumanModel()->setFlagRemovedRecursive();
  KestrumNode::CleanUp();
  EXPECT_EQ(manager->GetHumanModel(), nullptr);
  f.sim->GetSceneModel()->setFlagRemovedRecursive();
  KestrumNode::CleanUp();
  EXPECT_EQ(manager->GetSceneModel(), nullptr);

  manager->GetOsgGraphics()->addChild(new osg::Group);
  f.sim->Reset();
  EXPECT_EQ(manager->GetOsgGraphics()->getNumChildren(), 0u);
}

// Setting the left arm by hand without the manual chain in the humanoid: the update and the end
// of the setting leave the human as it was and clear the flag.
TEST(SimulationManualSet, FlagsAreReadAndDeactivatingTheArmClearsItsFlag) {
  ChairFixture f;
  ASSERT_TRUE(f.sim->CreateHumanModel());
  EXPECT_FALSE(f.sim->IsCurrentlyManuallySetting());
  KestrumObject::m_bMovingLeftLegByHand = true;
  EXPECT_TRUE(f.sim->IsCurrentlyManuallySetting());
  f.sim->DeactivateManualLegSet();  // does nothing
  EXPECT_TRUE(f.sim->IsCurrentlyManuallySetting());
  KestrumObject::m_bMovingLeftLegByHand = false;

  KestrumObject::m_bMovingLeftArmByHand = true;
  f.sim->ActivateManualArmSet();
  f.sim->Update();
  EXPECT_TRUE(f.sim->IsCurrentlyManuallySetting());
  f.sim->DeactivateManualArmSet();
  EXPECT_FALSE(KestrumObject::m_bMovingLeftArmByHand);
  EXPECT_FALSE(f.sim->IsCurrentlyManuallySetting());
}
