#pragma once
// One cascade of users through a scenario in the sample kitchen, as the cascade tests run it: a
// fresh simulation with the default human's files, the kitchen scene, the scenario and the users
// (paths from the current folder) at the given level. Every user must run.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Simulation/Simulation.h"
#include "Simulation/SimulationCascade.h"
#include "tests/support/DefaultHumanFiles.h"

namespace kestrumtest {

inline std::vector<SimulationCascade::UserOutcome> RunKitchenCascade(
    const std::string& scenario, int level, const std::vector<std::string>& users) {
  KestrumObject::Initialize();
  Simulation sim("MySim", 0);
  UseDefaultHumanFiles(sim);
  sim.CreateHumanModel();
  SimulationCascade cascade(&sim);
  cascade.SetSimulationLevel(level);
  cascade.SetSceneModel("Data/SceneModels/Kitchen.xml");
  cascade.SetScenarioModel(scenario.c_str());
  for (const std::string& user : users) cascade.AddVirtualUserModel(user.c_str());
  EXPECT_EQ(cascade.Run(), SimulationCascade::AllUsersRun);
  return cascade.GetUserOutcomes();
}

}  // namespace kestrumtest
