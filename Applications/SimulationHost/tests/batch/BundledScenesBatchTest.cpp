// Batch runs of the host on the bundled data: every bundled scene runs every bundled scenario
// written for it with two users, at both simulation levels, to the end and with both reports; and
// a user's results in a batch are its results alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "HostRun.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::Count;
using Outcome = vantor::test::HostOutcome;
using vantor::test::ReadFile;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;
using vantor::test::SourceDir;

// The text from `begin` up to and including the first `end` after it; empty when absent.
std::string Between(const std::string& text, const std::string& begin, const std::string& end) {
  const std::size_t from = text.find(begin);
  if (from == std::string::npos) return std::string();
  const std::size_t to = text.find(end, from);
  if (to == std::string::npos) return std::string();
  return text.substr(from, to + end.size() - from);
}

// What the host prints of one user, from its start to its end, without its place in the batch
// ("[2/2] ") and the progress; empty when the user is not there.
std::string PrintedUser(const std::string& out, const std::string& user) {
  const std::string lines = Between(out, "] " + user + ": running\n", ", progress");
  return std::regex_replace(lines, std::regex("\\[[0-9]+/[0-9]+\\] "), "");
}

const char* const kOlderAdult = "'Data/UserModels/UserModel7 - Older Adult.usi'";
const char* const kDefaultUser = "'Data/UserModels/UserModel6 - Default.usi'";

struct SceneScenario {
  const char* scene;     // file name in Data/SceneModels
  const char* scenario;  // file name in Data/Scenarios
  int level;
};

void PrintTo(const SceneScenario& run, std::ostream* out) {
  *out << run.scene << " " << run.scenario << " level " << run.level;
}

// The bundled scenes with the scenarios written for each (HostRun.h).
const std::vector<std::pair<const char*, std::vector<const char*>>>& kScenariosOfScene =
    vantor::test::ScenariosOfScene();

std::vector<SceneScenario> AllRuns() {
  std::vector<SceneScenario> runs;
  for (const auto& scene : kScenariosOfScene)
    for (const char* scenario : scene.second)
      for (int level : {1, 2}) runs.push_back(SceneScenario{scene.first, scenario, level});
  return runs;
}

// The table names every bundled scene and every bundled 3-D scenario (root "scenario" with a
// task model, not the interface-use ones), so that a scene or scenario added later joins it.
TEST(BundledScenes, TheTableHoldsEveryBundledSceneAndScenario) {
  std::set<std::string> scenes;
  std::set<std::string> scenarios;
  for (const auto& scene : kScenariosOfScene) {
    scenes.insert(scene.first);
    scenarios.insert(scene.second.begin(), scene.second.end());
  }
  const fs::path data = fs::path(SourceDir()) / "Data";
  for (const auto& entry : fs::directory_iterator(data / "SceneModels")) {
    if (entry.path().extension() != ".xml") continue;
    EXPECT_EQ(scenes.count(entry.path().filename().string()), 1u) << entry.path();
  }
  for (const auto& entry : fs::directory_iterator(data / "Scenarios")) {
    if (entry.path().extension() != ".xml") continue;
    if (ReadFile(entry.path().string()).find("<scenario taskModelUsi=") == std::string::npos)
      continue;
    EXPECT_EQ(scenarios.count(entry.path().filename().string()), 1u) << entry.path();
  }
}

class BundledSceneBatch : public ::testing::TestWithParam<SceneScenario> {};

// Two users, the second starting after the first has run the scene: the batch ends with status
// 0 and no complaint of the rigid-body solver, tells the end of both users and writes both
// reports with both users. At the dynamic level,
// which runs about as slowly as real time, each user stops at 3 s of simulated time at the
// latest, so that the table stays quick enough for every build: the second user still starts in
// a scene the first has run in and goes through its first steps.
TEST_P(BundledSceneBatch, RunsToTheEndWithBothReports) {
  ScopedWorkDir work;
  const SceneScenario& run = GetParam();
  const Outcome outcome = RunHost(
      std::string("--batch Data/SceneModels/") + run.scene + " Data/Scenarios/" + run.scenario +
          " " + kOlderAdult + " " + kDefaultUser + " --level " + std::to_string(run.level) +
          (run.level == 2 ? " --limit 3" : "") + " --report report.xml --design design.xml",
      work.Path(), work.Path());
  ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
  // The rigid-body solver finds every step's contacts solvable (one floor under each foot).
  EXPECT_EQ(Count(outcome.out + outcome.err, "LCP internal error"), 0) << outcome.err;
  EXPECT_NE(outcome.out.find("2 users, level " + std::to_string(run.level)), std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("[1/2] UserModel7 - Older Adult: running"), std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("[2/2] UserModel6 - Default: running"), std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("progress 100%\nBatch finished: "), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("Simulation report: report.xml\nDesign report: design.xml\n"),
            std::string::npos)
      << outcome.out;

  const std::string report = ReadFile(work.File("report.xml"));
  EXPECT_EQ(Count(report, "<UserStats user=\"UserModel7 - Older Adult\""), 1) << report;
  EXPECT_EQ(Count(report, "<UserStats user=\"UserModel6 - Default\""), 1) << report;
  const std::string design = ReadFile(work.File("design.xml"));
  EXPECT_NE(design.find("<DesignReport "), std::string::npos) << design;
  EXPECT_GE(Count(design, "<Result VUM=\"UserModel7 - Older Adult\""), 1) << design;
  EXPECT_GE(Count(design, "<Result VUM=\"UserModel6 - Default\""), 1) << design;
}

INSTANTIATE_TEST_SUITE_P(EveryScenario, BundledSceneBatch, ::testing::ValuesIn(AllRuns()),
                         [](const ::testing::TestParamInfo<SceneScenario>& param) {
                           std::string name = fs::path(param.param.scene).stem().string() + "_" +
                                              fs::path(param.param.scenario).stem().string() +
                                              "_Level" + std::to_string(param.param.level);
                           return name;
                         });

// In the room, the second user of a batch gets what it gets alone: the same tasks, times and end
// on the terminal, the same statistics in the simulation report and the same durations in the
// design report.
TEST(BundledScenes, AUserInTheRoomGetsTheSameInABatchAsAlone) {
  ScopedWorkDir work;
  const std::string batch =
      "--batch Data/SceneModels/RoomWithTable.xml Data/Scenarios/WalkToTable.xml ";
  const Outcome together = RunHost(batch + kOlderAdult + " " + kDefaultUser +
                                       " --report together.xml --design together-design.xml",
                                   work.Path(), work.Path());
  ASSERT_EQ(together.status, 0) << together.out << together.err;
  const Outcome alone =
      RunHost(batch + kDefaultUser + " --report alone.xml --design alone-design.xml", work.Path(),
              work.Path());
  ASSERT_EQ(alone.status, 0) << alone.out << alone.err;

  const std::string printedAlone = PrintedUser(alone.out, "UserModel6 - Default");
  ASSERT_NE(printedAlone, "") << alone.out;
  EXPECT_EQ(PrintedUser(together.out, "UserModel6 - Default"), printedAlone) << together.out;

  const std::string stats = "<UserStats user=\"UserModel6 - Default\"";
  const std::string statsTogether =
      Between(ReadFile(work.File("together.xml")), stats, "</UserStats>");
  const std::string statsAlone = Between(ReadFile(work.File("alone.xml")), stats, "</UserStats>");
  ASSERT_NE(statsAlone, "");
  EXPECT_EQ(statsTogether, statsAlone);

  const std::string result = "<Result VUM=\"UserModel6 - Default\"";
  const std::string designTogether = ReadFile(work.File("together-design.xml"));
  const std::string designAlone = ReadFile(work.File("alone-design.xml"));
  ASSERT_EQ(Count(designAlone, result), 2) << designAlone;
  EXPECT_EQ(Between(designTogether, result, "/>"), Between(designAlone, result, "/>"));
  const std::size_t second = designTogether.find(result, designTogether.find(result) + 1);
  const std::size_t secondAlone = designAlone.find(result, designAlone.find(result) + 1);
  ASSERT_NE(second, std::string::npos) << designTogether;
  EXPECT_EQ(Between(designTogether.substr(second), result, "/>"),
            Between(designAlone.substr(secondAlone), result, "/>"));
}

}  // namespace
