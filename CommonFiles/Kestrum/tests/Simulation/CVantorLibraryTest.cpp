#include "Simulation/CVantorLibrary.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Body/BoneHuman.h"
#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/HumanModelInfo.h"
#include "TestSupport.h"

namespace {

const char* const kFacadeDefaultUser = "Data/UserModels/UserModel6 - Default.usi";

}  // namespace

TEST(CVantorLibrary, InstanceIsOneObjectAndTheExportsMakeNewOnes) {
  EXPECT_EQ(&CVantorLibrary::Instance(), &CVantorLibrary::Instance());
  std::unique_ptr<CVantorLibrary> a(static_cast<CVantorLibrary*>(GetVantorInstance()));
  std::unique_ptr<CVantorLibrary> b(static_cast<CVantorLibrary*>(GetVantorLibrary()));
  EXPECT_NE(a.get(), b.get());
  EXPECT_NE(a.get(), &CVantorLibrary::Instance());
  EXPECT_EQ(a->GetSimulation(), nullptr);
  EXPECT_EQ(a->GetScene(), nullptr);
  EXPECT_FALSE(a->isVisualSimulationEnabled());
  EXPECT_FALSE(a->isHearingSimulationEnabled());
}

// Init builds "MySim" with the default human of the data set, kinematic, without body collisions.
TEST(CVantorLibrary, InitBuildsTheSimulationAndTheDefaultHuman) {
  vantor::test::ScopedWorkDir dir;
  CVantorLibrary facade;
  facade.EnableVisualSimulation();
  facade.EnableHearingSimulation();
  facade.Init(0);

  Simulation* sim = facade.GetSimulation();
  ASSERT_NE(sim, nullptr);
  EXPECT_EQ(sim->GetName(), "MySim");
  EXPECT_EQ(sim->GetMode(), 0);
  EXPECT_EQ(KestrumObject::GetSimulationLevel(), 1);
  EXPECT_EQ(KestrumObject::GetParam(KestrumObject::SP_BodyCollidesWithStatic), 0.0);
  EXPECT_EQ(KestrumObject::GetParam(KestrumObject::SP_BodyCollidesWithMoveable), 0.0);
  EXPECT_EQ(KestrumObject::GetParam(KestrumObject::SP_CollisionAvoidance), 0.0);
  EXPECT_FALSE(facade.isVisualSimulationEnabled());
  EXPECT_TRUE(facade.isHearingSimulationEnabled());

  HumanModel* human = facade.GetHumanModel();
  ASSERT_NE(human, nullptr);
  EXPECT_EQ(human->GetNodeParent(), static_cast<KestrumNode*>(sim));
  EXPECT_GT(human->GetInfo()->m_numBones, 0u);
  EXPECT_EQ(sim->GetHumanAvatarType(), Cal3DModule::MT_RamsisMan);
  // The human's drawing hangs under the simulation's root, after its own groups.
  osg::Group* root = sim->GetOsgRepresentation();
  EXPECT_TRUE(root->containsNode(human->GetOsgRepresentation()));
  EXPECT_EQ(KestrumObject::GetGlobalTime(), 0.0);

  // A second Init, on any facade, meets the living simulation.
  EXPECT_EXIT(CVantorLibrary().Init(0), testing::ExitedWithCode(1), "0560");
}

TEST(CVantorLibrary, LoadUserModelChangesOnlyTheCurrentUserModel) {
  vantor::test::ScopedWorkDir dir;
  CVantorLibrary facade;
  facade.Init(0);
  const std::string before = facade.GetHumanModel()->GetInfo()->m_strUserModelFile;
  const char* older = "Data/UserModels/UserModel7 - Older Adult.usi";
  EXPECT_TRUE(facade.LoadUserModel(older));
  Simulation* sim = facade.GetSimulation();
  EXPECT_EQ(sim->GetHumanFile_UserModelCurrent(), older);
  EXPECT_EQ(sim->GetHumanFile_UserModelDefault(), kFacadeDefaultUser);
  ASSERT_NE(facade.GetHumanModel(), nullptr);
  // The human is built anew from the other user model (the new one may reuse the old one's
  // address, so compare what it was built from).
  EXPECT_NE(facade.GetHumanModel()->GetInfo()->m_strUserModelFile, before);
  EXPECT_EQ(facade.GetHumanModel()->GetInfo()->m_strUserModelFile, older);
}

// The facade owns its simulation; one handed over with SetSimulation(null) is not deleted, and a
// destroyed facade leaves the process free for the next simulation.
TEST(CVantorLibrary, DestructionDeletesOnlyTheHeldSimulation) {
  vantor::test::ScopedWorkDir dir;
  {
    CVantorLibrary facade;
    facade.Init(2);
    EXPECT_EQ(facade.GetSimulation()->GetMode(), 2);
  }
  EXPECT_EQ(KestrumNode::t_root, nullptr);
  EXPECT_EQ(KestrumObject::GetSimulationPointer(), nullptr);

  KestrumObject::Initialize();
  Simulation kept("Kept", 2);
  {
    CVantorLibrary facade;
    facade.SetSimulation(&kept);
    facade.SetSimulation(nullptr);
    EXPECT_EQ(facade.GetSimulation(), nullptr);
  }
  EXPECT_EQ(KestrumNode::t_root, static_cast<KestrumNode*>(&kept));
}

// A human whose build stops with a fatal message that returns to the caller is not left behind.
TEST(CVantorLibrary, FailedHumanBuildLeavesNoHumanInstalled) {
  vantor::test::ScopedWorkDir dir;
  CVantorLibrary facade;
  facade.Init(0);
  Simulation* sim = facade.GetSimulation();
  sim->SetHumanFile_HumanoidXml("NoSuchHumanoid.xml");
  KestrumObject::FatalErrorHandler previous =
      KestrumObject::SetFatalErrorHandler(&KestrumObject::ThrowingFatalErrorHandler);
  EXPECT_THROW(sim->CreateHumanModel(), KestrumFatalError);
  KestrumObject::SetFatalErrorHandler(previous);
  EXPECT_EQ(sim->GetHumanModel(), nullptr);
  EXPECT_EQ(BoneHuman::GetCurrent(), nullptr);
  sim->Update();
  EXPECT_TRUE(sim->RunStep(true));
}
