// Users of one batch do not reach into each other: a batch of two users gives each of them the
// same outcome (end state, times, tasks, reasons of failure) and the same joint statistics, to the
// byte of the saved report, as a batch of that user alone on a simulation of its own. The pairs put
// a user whose ranges, strength and gait differ from the default before the default one, on a
// scenario that only looks, on one that walks and on two that reach (whose solvers restart at
// random: each user's run starts the random sequence from the batch's seed, so what a user draws
// does not depend on the users before it), in the kitchen; and a walk in the room with the table,
// whose scene has no moveable object, at both simulation levels.
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Human/Model/DataUserStats.h"
#include "Simulation/Reports/SimulationReport.h"
#include "Simulation/Simulation.h"
#include "Simulation/SimulationCascade.h"
#include "TestSupport.h"
#include "tests/support/DefaultHumanFiles.h"

namespace cascadeisolation {

const char* const kKitchen = "Data/SceneModels/Kitchen.xml";
const char* const kRoom = "Data/SceneModels/RoomWithTable.xml";
const char* const kDefaultUser = "Data/UserModels/UserModel6 - Default.usi";
const char* const kOlderAdult = "Data/UserModels/UserModel7 - Older Adult.usi";
const char* const kReducedDexterity = "Data/UserModels/UserModel10 - Reduced Dexterity.usi";

// What a batch tells of one user: its outcome and its report entry as saved.
struct UserResult {
  SimulationCascade::UserOutcome outcome{""};
  std::string report;
};

// The report file holding only this user's statistics.
std::string savedReportOf(const DataUserStats* stats, const std::string& path) {
  SimulationReport single("users");
  single.AddUserStats(new DataUserStats(stats));
  single.SaveToXmlFile(path.c_str());
  return vantor::test::ReadFile(path);
}

// Runs the users in one batch on a new simulation with the default human, as the host does.
std::vector<UserResult> runBatch(const vantor::test::ScopedWorkDir& dir, const char* scene,
                                 const char* scenario, const std::vector<const char*>& users,
                                 KestrumObject::SimulationLevel level) {
  KestrumObject::Initialize();
  std::vector<UserResult> results;
  Simulation sim("MySim", 0);
  kestrumtest::UseDefaultHumanFiles(sim);
  sim.CreateHumanModel();
  SimulationCascade cascade(&sim);
  cascade.SetSimulationLevel(level);
  cascade.SetSceneModel(scene);
  cascade.SetScenarioModel(scenario);
  for (const char* user : users) cascade.AddVirtualUserModel(user);
  SimulationReport report("users");
  cascade.SetReport(&report, 0.1);
  EXPECT_EQ(cascade.Run(), SimulationCascade::AllUsersRun);
  if (report.GetNumUserStats() != users.size()) {
    ADD_FAILURE() << "one report entry per user expected";
    return results;
  }
  for (std::size_t i = 0; i < users.size(); ++i) {
    UserResult result;
    result.outcome = cascade.GetUserOutcomes().at(i);
    result.report =
        savedReportOf(report.GetUserStats(static_cast<unsigned>(i)), dir.File("report.xml"));
    results.push_back(result);
  }
  return results;
}

// Where two saved reports part: the number and both texts of the first line that differs; empty
// when they are the same.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream left(a);
  std::istringstream right(b);
  std::string lineA;
  std::string lineB;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(left, lineA));
    const bool moreB = static_cast<bool>(std::getline(right, lineB));
    if (!moreA && !moreB) return std::string();
    if (moreA != moreB || lineA != lineB)
      return "line " + std::to_string(line) + ":\n  " + (moreA ? lineA : "(end)") + "\n  " +
             (moreB ? lineB : "(end)");
  }
}

void expectSameResult(const UserResult& together, const UserResult& alone) {
  const SimulationCascade::UserOutcome& a = together.outcome;
  const SimulationCascade::UserOutcome& b = alone.outcome;
  EXPECT_EQ(a.userModel, b.userModel);
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.duration, b.duration);
  EXPECT_EQ(a.stoppedAtLimit, b.stoppedAtLimit);
  EXPECT_EQ(a.reason, b.reason);
  ASSERT_EQ(a.tasks.size(), b.tasks.size());
  for (std::size_t t = 0; t < a.tasks.size(); ++t) {
    EXPECT_EQ(a.tasks[t].id, b.tasks[t].id);
    EXPECT_EQ(a.tasks[t].state, b.tasks[t].state) << a.tasks[t].id;
    EXPECT_EQ(a.tasks[t].duration, b.tasks[t].duration) << a.tasks[t].id;
    EXPECT_EQ(a.tasks[t].reason, b.tasks[t].reason) << a.tasks[t].id;
  }
  EXPECT_EQ(firstDifference(together.report, alone.report), "");
}

struct BatchCase {
  const char* name;
  const char* scene;
  const char* scenario;
  std::vector<const char*> users;
  KestrumObject::SimulationLevel level;
};

void PrintTo(const BatchCase& batch, std::ostream* out) { *out << batch.name; }

class CascadeIsolationTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(CascadeIsolationTest, EachUserOfABatchGetsWhatItGetsAlone) {
  vantor::test::ScopedWorkDir dir;
  const BatchCase& batch = GetParam();
  const std::vector<UserResult> together =
      runBatch(dir, batch.scene, batch.scenario, batch.users, batch.level);
  ASSERT_EQ(together.size(), batch.users.size());
  for (std::size_t i = 0; i < batch.users.size(); ++i) {
    SCOPED_TRACE(batch.users[i]);
    const std::vector<UserResult> alone =
        runBatch(dir, batch.scene, batch.scenario, {batch.users[i]}, batch.level);
    ASSERT_EQ(alone.size(), 1u);
    expectSameResult(together[i], alone[0]);
  }
  // The users differ, so a user that took over the one before it would show.
  EXPECT_NE(together[0].report, together[1].report);
}

const auto kCaseName = [](const ::testing::TestParamInfo<BatchCase>& param) {
  return std::string(param.param.name);
};

INSTANTIATE_TEST_SUITE_P(
    Kitchen, CascadeIsolationTest,
    ::testing::Values(
        BatchCase{
            "LookAt", kKitchen, "Data/Scenarios/LookAtObject.xml", {kOlderAdult, kDefaultUser}, 1},
        BatchCase{
            "Walk", kKitchen, "Data/Scenarios/WalkToTable.xml", {kOlderAdult, kDefaultUser}, 1},
        BatchCase{"Reach",
                  kKitchen,
                  "Data/Scenarios/ReachPoiSet.xml",
                  {kReducedDexterity, kDefaultUser},
                  1},
        BatchCase{"ReachOutOfRange",
                  kKitchen,
                  "Data/Scenarios/ReachTimesOut.xml",
                  {kOlderAdult, kDefaultUser},
                  1}),
    kCaseName);

INSTANTIATE_TEST_SUITE_P(
    Room, CascadeIsolationTest,
    ::testing::Values(
        BatchCase{"Walk", kRoom, "Data/Scenarios/WalkToTable.xml", {kOlderAdult, kDefaultUser}, 1},
        BatchCase{"WalkDynamic",
                  kRoom,
                  "Data/Scenarios/WalkToTable.xml",
                  {kDefaultUser, kOlderAdult},
                  2}),
    kCaseName);

}  // namespace cascadeisolation
