#pragma once
// The default human in an empty scene of a mode-0 simulation, and a task manager that knows both:
// for the tests that need a real human (poses, links, reset of the body).
#include <memory>

#include <gtest/gtest.h>

#include "Human/Avatar/Cal3DModule.h"
#include "Simulation/Simulation.h"
#include "TaskFixtures.h"

namespace tasktest {

class HumanTaskTest : public ::testing::Test, public TaskTestBase {
 protected:
  HumanTaskTest() : sim(new Simulation("tasks", 0)) {
    sim->CreateSceneModel();
    sim->SetHumanFile_HumanoidXml("Data/Humanoid.xml");
    sim->SetHumanFile_AvatarXml("Data/Avatars/ManModel_Marine/Man.xml", Cal3DModule::MT_RamsisMan);
    sim->SetHumanFile_DynamicsTrainer("Data/humanoid_dynamicsTrainer.xml");
    sim->SetHumanFile_UserModelDefault("Data/UserModels/UserModel6 - Default.usi");
    sim->SetHumanFile_UserModelCurrent("Data/UserModels/UserModel6 - Default.usi");
    human_ok = sim->CreateHumanModel();
    manager->SetHumanModel(sim->GetHumanModel());
    manager->SetSceneModel(sim->GetSceneModel());
  }

  std::unique_ptr<Simulation> sim;
  bool human_ok = false;
  OwnedManager manager;  // goes before the simulation
};

}  // namespace tasktest
