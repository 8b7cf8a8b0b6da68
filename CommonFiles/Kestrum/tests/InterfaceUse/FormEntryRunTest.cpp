// The sample form's scenario replayed by the simulation in cascade mode (no real input) with the
// steady-hand user, and its log compared with the golden file, times masked.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "FormEntryRun.h"
#include "Foundation/KestrumObject.h"
#include "Human/Cognition/CognitiveACTR.h"
#include "Human/Cognition/CognitiveModule.h"
#include "Human/Model/HumanModel.h"
#include "InterfaceUse/GUITask.h"

namespace {

// The log with its clock readings and its time-stamped file name masked.
std::string masked(const std::string& xml) {
  std::string out = std::regex_replace(xml, std::regex(" (t|time)=\"[^\"]*\""), " $1=\"*\"");
  return std::regex_replace(out, std::regex("<scenario name=\"[^\"]*\""), "<scenario name=\"*\"");
}

TEST(FormEntryRun, TheSampleScenarioRunsToItsEndAndWritesTheGoldenLog) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  Simulation sim("form", 2);
  ASSERT_TRUE(guitest::LoadFormEntry(sim));
  sim.SetCascadeMode(true);

  const std::string first = guitest::RunFormEntry(sim);
  auto* manager = static_cast<GUITaskManager*>(sim.GetGuiTaskManager());
  // The scenario's cognitive models are the simulation's human's.
  CognitiveACTR* runner = sim.GetHumanModel()->GetCognitiveModule()->GetACTR();
  EXPECT_EQ(manager->GetCognitiveRunner(), runner);
  EXPECT_GT(runner->GetNumModels(), 0u);
  EXPECT_EQ(manager->getTaskById("typeName")->GetCurrentState(), GUITask::Succeeded);
  EXPECT_EQ(manager->getTaskById("form")->GetCurrentState(), GUITask::Succeeded);

  const std::string golden = std::string(TEST_FIXTURES_DIR) + "/interfaceuse/FormEntryLog.xml";
  if (std::getenv("VANTOR_UPDATE_GOLDEN")) std::ofstream(golden) << masked(first);
  EXPECT_EQ(masked(first), vantor::test::ReadFile(golden));
  // A second run in the same process writes the same numbers the same way.
  EXPECT_EQ(masked(guitest::RunFormEntry(sim)), masked(first));

  // A human built anew without a scenario leaves the engine no runner of the human it replaced.
  sim.SetScenarioFile("");
  ASSERT_TRUE(sim.CreateHumanModel());
  ASSERT_EQ(sim.GetGuiTaskManager(), manager);
  EXPECT_EQ(manager->GetCognitiveRunner(), nullptr);
}

}  // namespace

// In both interface-use modes the engine that reads the scenario is given the simulation's scene
// model, as the 3-D task engine is.
TEST(FormEntryRun, TheEngineOfAScenarioHoldsTheSimulationsScene) {
  for (int mode : {2, 3}) {
    SCOPED_TRACE(mode);
    vantor::test::ScopedWorkDir dir;
    KestrumObject::Initialize();
    Simulation sim("form", mode);
    sim.CreateSceneModel();
    ASSERT_TRUE(guitest::LoadFormEntry(sim));
    auto* manager = static_cast<GUITaskManager*>(sim.GetGuiTaskManager());
    ASSERT_NE(sim.GetSceneModel(), nullptr);
    EXPECT_EQ(manager->GetSceneModel(), sim.GetSceneModel());
  }
}
