// The sample scenarios run to their end in the kitchen for the default user, at the kinematic
// simulation level with collision avoidance on: the tasks succeed within their time limits and
// the reach that times out fails with its report.
#include <string>

#include <gtest/gtest.h>
#include <osg/Drawable>
#include <osg/NodeVisitor>

#include "Motion/Planning/CollisionAvoidanceManager.h"
#include "ScenarioFixture.h"

namespace {

using scenariotest::KitchenSimulation;

struct SampleRun {
  const char* scenario;
  TaskManager::State end;
  double timeLimit;      // the simulated seconds the scenario's rules allow
  const char* feedback;  // the start of the feedback at the end; empty: not checked
};

void PrintTo(const SampleRun& run, std::ostream* out) { *out << run.scenario; }

// Counts the drawables below a node, hidden ones included.
struct DrawableCount : osg::NodeVisitor {
  DrawableCount() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
  void apply(osg::Drawable&) override { ++count; }
  unsigned count = 0;
};

class SampleScenarioRun : public ::testing::TestWithParam<SampleRun> {};

TEST_P(SampleScenarioRun, RunsToItsEndWithinItsTimeLimit) {
  const SampleRun& run = GetParam();
  KitchenSimulation f;
  KestrumObject::SetSimulationLevel(1);
  KestrumObject::SetParam(KestrumObject::SP_CollisionAvoidance, 1.0);
  f.sim->GetCollisionManager()->SetRandomSeed(7);
  ASSERT_TRUE(f.Load(std::string("Data/Scenarios/") + run.scenario + ".xml"));
  f.Manager()->SetCurrentState(TaskManager::Running);
  while (f.Manager()->GetCurrentState() == TaskManager::Running &&
         KestrumObject::GetGlobalTime() < run.timeLimit + 1.0) {
    f.sim->Update();
    f.sim->RunStep(false);
  }
  EXPECT_EQ(f.Manager()->GetCurrentState(), run.end) << f.Manager()->GetCurrentFeedback();
  EXPECT_LE(KestrumObject::GetGlobalTime(), run.timeLimit + 0.1);
  EXPECT_EQ(f.Manager()->GetCurrentFeedback().rfind(run.feedback, 0), 0u)
      << f.Manager()->GetCurrentFeedback();
  // Nothing drew the path search's trees, so their thousands of poses hold no shapes.
  DrawableCount shapes;
  f.sim->GetCollisionManager()->GetOsgGraphics()->accept(shapes);
  EXPECT_EQ(shapes.count, 0u);
}

// Reaches allow 10 s, pulling 15 s more, walking 30 s; the far reach gives up after 3 s. The
// default user reaches the wall shelf's top and reads its label, also after walking there.
INSTANTIATE_TEST_SUITE_P(
    SampleScenarios, SampleScenarioRun,
    ::testing::Values(SampleRun{"ReachPoiSet", TaskManager::Succeeded, 10.0, ""},
                      SampleRun{"OpenDrawer", TaskManager::Succeeded, 25.0, ""},
                      SampleRun{"OpenDoor", TaskManager::Succeeded, 25.0, ""},
                      SampleRun{"WalkToTable", TaskManager::Succeeded, 30.0, ""},
                      SampleRun{"LookAtObject", TaskManager::Succeeded, 10.0, ""},
                      SampleRun{"ReachTimesOut", TaskManager::Failed, 3.0,
                                "Cannot reach target!\nDistance from target: "},
                      SampleRun{"ReachHighShelf", TaskManager::Succeeded, 10.0, ""},
                      SampleRun{"ReadShelfLabel", TaskManager::Succeeded, 10.0, ""},
                      SampleRun{"FetchFromShelf", TaskManager::Succeeded, 50.0, ""}),
    [](const ::testing::TestParamInfo<SampleRun>& sample) { return sample.param.scenario; });

}  // namespace
