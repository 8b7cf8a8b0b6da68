#pragma once
// One cascade of users through a scenario in the sample kitchen, as the cascade tests run it: a
// fresh simulation with the default human's files, the kitchen scene, the scenario and the users
// (paths from the current folder) at the given level. Every user must run.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Simulation/Simulation.h"
#include "Simulation/SimulationCascade.h"
#include "TestSupport.h"
#include "tests/support/DefaultHumanFiles.h"

namespace kestrumtest {

// The default user model's text, its person a man of this stature (written to `digits` decimals)
// whose mass gives a body-mass index of 23.
inline std::string DefaultManOfStature(double stature, int digits = 3) {
  std::string text = vantor::test::ReadFile("Data/UserModels/UserModel6 - Default.usi");
  char person[160];
  std::snprintf(person, sizeof person,
                "<uiModel>\n  <person sex=\"male\"><stature value=\"%.*f\" unit=\"m\"/>"
                "<mass value=\"%.1f\" unit=\"kg\"/></person>",
                digits, stature, 23.0 * stature * stature);
  text.replace(text.find("<uiModel>"), 9, person);
  return text;
}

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
