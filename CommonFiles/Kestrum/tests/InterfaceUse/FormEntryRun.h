#pragma once
// The sample form's scenario as the simulation replays it: the default human with the steady-hand
// user model in a mode-2 simulation, the scenario loaded, and one run as a host drives it around
// its log.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "InterfaceUse/GUITaskManager.h"
#include "Simulation/InterfaceUseEngine.h"
#include "Simulation/Simulation.h"
#include "TestSupport.h"
#include "tests/support/DefaultHumanFiles.h"

namespace guitest {

// The human and the scenario; false when either fails to load.
inline bool LoadFormEntry(Simulation& sim) {
  kestrumtest::UseDefaultHumanFiles(sim);
  sim.SetHumanFile_UserModelCurrent("Data/Scenarios/FormEntryUser.usi");
  if (!sim.CreateHumanModel()) return false;
  sim.SetScenarioFile("Data/Scenarios/FormEntry.xml");
  sim.setScreenDiagonal(19.0);
  return sim.LoadScenarioFile();
}

// Resets, opens the log, runs until the engine stops (at most 5000 steps) and writes the log;
// the log's text.
inline std::string RunFormEntry(Simulation& sim) {
  InterfaceUseEngine* engine = sim.GetGuiTaskManager();
  sim.Reset();
  EXPECT_TRUE(sim.InitializeLogFile());
  engine->SetRunState(GUITaskManager::Running);
  for (int step = 0; step < 5000 && engine->GetRunState() == GUITaskManager::Running; ++step) {
    sim.Update();
    sim.RunStep(false);
  }
  EXPECT_EQ(engine->GetRunState(), GUITaskManager::Succeeded);
  sim.simulationEnded();
  EXPECT_TRUE(sim.saveLogToFile());
  EXPECT_TRUE(std::filesystem::exists(
      std::filesystem::path(sim.GetLogFilePath()).replace_extension(".png")));
  return vantor::test::ReadFile(sim.GetLogFilePath());
}

}  // namespace guitest
