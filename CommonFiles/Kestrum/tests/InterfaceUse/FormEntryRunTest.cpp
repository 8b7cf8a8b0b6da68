// The sample form's scenario replayed by the simulation in cascade mode (no real input) with the
// steady-hand user, and its log compared with the golden file, times masked.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "InterfaceUse/GUITask.h"
#include "InterfaceUse/GUITaskManager.h"
#include "Simulation/InterfaceUseEngine.h"
#include "Simulation/Simulation.h"
#include "TestSupport.h"
#include "tests/support/DefaultHumanFiles.h"

namespace {

const char* const kSteadyUser = "Data/UserModels/UserModel11 - Steady Hand.usi";
const char* const kScenario = "Data/Scenarios/FormEntry.xml";

// The log with its clock readings and its time-stamped file name masked.
std::string masked(const std::string& xml) {
  std::string out = std::regex_replace(xml, std::regex(" (t|time)=\"[^\"]*\""), " $1=\"*\"");
  return std::regex_replace(out, std::regex("<scenario name=\"[^\"]*\""), "<scenario name=\"*\"");
}

// Runs the loaded scenario to its end, as a host does around one log; the log's text.
std::string runOnce(Simulation& sim) {
  InterfaceUseEngine* engine = sim.GetInterfaceUseEngine();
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

TEST(FormEntryRun, TheSampleScenarioRunsToItsEndAndWritesTheGoldenLog) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  Simulation sim("form", 2);
  kestrumtest::UseDefaultHumanFiles(sim);
  sim.SetHumanFile_UserModelCurrent(kSteadyUser);
  ASSERT_TRUE(sim.CreateHumanModel());
  sim.SetScenarioFile(kScenario);
  ASSERT_TRUE(sim.LoadScenarioFile());
  sim.SetCascadeMode(true);
  sim.setScreenDiagonal(19.0);

  const std::string first = runOnce(sim);
  auto* manager = static_cast<GUITaskManager*>(sim.GetInterfaceUseEngine());
  EXPECT_EQ(manager->getTaskById("typeName")->GetCurrentState(), GUITask::Succeeded);
  EXPECT_EQ(manager->getTaskById("form")->GetCurrentState(), GUITask::Succeeded);

  const std::string golden = std::string(TEST_FIXTURES_DIR) + "/interfaceuse/FormEntryLog.xml";
  if (std::getenv("VANTOR_UPDATE_GOLDEN")) std::ofstream(golden) << masked(first);
  EXPECT_EQ(masked(first), vantor::test::ReadFile(golden));
  // A second run in the same process writes the same numbers the same way.
  EXPECT_EQ(masked(runOnce(sim)), masked(first));
}

}  // namespace
