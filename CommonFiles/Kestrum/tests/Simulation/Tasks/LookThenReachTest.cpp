// A reach that follows a look in the sample kitchen: the user stands under the wall shelf, turns
// the head to the label on its edge through the look-at chain, then raises the arm to the top
// shelf. The arm must reach as it does without the look, and the look's own motion must end at
// its target rather than stay behind as a failed motion.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Body/DataKinematicSequence.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/MotionManager.h"
#include "Motion/Planning/CollisionAvoidanceManager.h"
#include "ScenarioFixture.h"

namespace {

using scenariotest::KitchenSimulation;

const char* const kLook =
    "<taskRule name=\"Face\" parentTask=\"look\"><condition type=\"TaskJustStarted\" />"
    "<result type=\"ApplyPoseInstantly\" data1=\"underShelf\" />"
    "<result type=\"ApplyPose\" data1=\"headLevel\" param1=\"0.5\" /></taskRule>"
    "<taskRule name=\"Turn\" parentTask=\"look\">"
    "<condition type=\"TimesRuleHasBeenCalled\" data1=\"Turn\" param1=\"0\" />"
    "<condition type=\"HumanoidIsFree\" />"
    "<result type=\"MoveEndEffectorsToPoiSet\" data1=\"IK_HEAD_LOOK_AT\" data2=\"shelfLabel\" "
    "param1=\"1\" /></taskRule>"
    "<taskRule name=\"Seen\" parentTask=\"look\">"
    "<condition type=\"RuleStateIs\" data1=\"Turn\" param1=\"Running\" />"
    "<condition type=\"HumanoidIsFree\" />"
    "<result type=\"SetTaskState\" param1=\"Succeeded\" /></taskRule>";

const char* const kReach =
    "<taskRule name=\"Start\" parentTask=\"reach\"><condition type=\"TaskJustStarted\" />"
    "<result type=\"ApplyPoseInstantly\" data1=\"underShelf\" />"
    "<result type=\"MoveEndEffectorsToPoiSet\" data1=\"RightShoulder_RightWrist_1ef\" "
    "data2=\"shelfReach\" param1=\"1.5\" /></taskRule>"
    "<taskRule name=\"Reached\" parentTask=\"reach\">"
    "<condition type=\"DistanceAverage_EndEffectorsFromPoiSet_LessThan\" "
    "data1=\"RightShoulder_RightWrist_1ef\" data2=\"shelfReach\" param1=\"0.05\" />"
    "<condition type=\"HumanoidIsFree\" />"
    "<result type=\"SetTaskState\" param1=\"Succeeded\" /></taskRule>"
    "<taskRule name=\"TimedOut\" parentTask=\"reach\">"
    "<condition type=\"TimeSinceTaskStarted_GreaterThan\" param1=\"10\" />"
    "<result type=\"ReportFailure_CannotReach\" data1=\"RightHand\" data2=\"shelfReach\" />"
    "<result type=\"SetTaskState\" param1=\"Failed\" /></taskRule>";

const char* const kPoses =
    "<pose name=\"headLevel\"><joint name=\"Neck_joint\" Flexion=\"0\" />"
    "<joint name=\"Head_joint\" Flexion=\"0\" /></pose>"
    "<pose name=\"underShelf\"><baseTransform posAbs=\"-2.48, 0.2, 0\" rotAbs=\"-90, 0, 0, 1\" />"
    "</pose>";

// The task model of the leaves (each enabling the next) and the scenario with their rules.
void WriteScenario(const std::string& name, bool look) {
  std::string model = "<taskModel><task id=\"shelf\" name=\"Shelf\" type=\"abstraction\">";
  if (look) model += "<task id=\"look\" name=\"Look at the label\" type=\"interaction\" />";
  model += "<task id=\"reach\" name=\"Reach the top shelf\" type=\"interaction\" /></task>";
  if (look)
    model += "<enabling><source sourceId=\"look\" /><target targetId=\"reach\" /></enabling>";
  std::ofstream(name + ".usi") << model << "</taskModel>\n";
  std::ofstream(name + ".xml") << "<scenario taskModelUsi=\"" << name << ".usi\">"
                               << (look ? kLook : "") << kReach << kPoses << "</scenario>\n";
}

struct ShelfRun {
  TaskManager::State end;
  double reachTime;        // from the reach's start to the end of the run
  unsigned failedMotions;  // motions left failed in the human's queue
};

ShelfRun RunScenario(KitchenSimulation& f) {
  f.Manager()->SetCurrentState(TaskManager::Running);
  while (f.Manager()->GetCurrentState() == TaskManager::Running &&
         KestrumObject::GetGlobalTime() < 20.0) {
    f.sim->Update();
    f.sim->RunStep(false);
  }
  ShelfRun run{
      f.Manager()->GetCurrentState(),
      KestrumObject::GetGlobalTime() - f.Manager()->GetTask(std::string("reach"))->GetStartTime(),
      0};
  MotionManager* motions = f.sim->GetHumanModel()->GetMotionManager();
  for (unsigned i = 0; i < motions->GetNumKinematicSequences(); ++i)
    if (motions->GetKinematicSequence(i)->GetCurrentState() == DataKinematicSequence::Failed)
      ++run.failedMotions;
  return run;
}

// Kinematically, with and without collision avoidance: after the look the reach succeeds in the
// time the reach alone takes, and no motion is left failed.
TEST(LookThenReach, TheArmReachesAsItDoesWithoutTheLook) {
  for (double avoidance : {0.0, 1.0}) {
    ShelfRun runs[2];
    for (bool look : {false, true}) {
      KitchenSimulation f;
      KestrumObject::SetSimulationLevel(1);
      KestrumObject::SetParam(KestrumObject::SP_CollisionAvoidance, avoidance);
      f.sim->GetCollisionManager()->SetRandomSeed(7);
      const std::string name = look ? "LookThenReach" : "ReachAlone";
      WriteScenario(name, look);
      ASSERT_TRUE(f.Load(name + ".xml"));
      runs[look] = RunScenario(f);
      EXPECT_EQ(runs[look].end, TaskManager::Succeeded)
          << name << " avoidance " << avoidance << ": " << f.Manager()->GetCurrentFeedback();
      EXPECT_EQ(runs[look].failedMotions, 0u) << name << " avoidance " << avoidance;
    }
    EXPECT_NEAR(runs[1].reachTime, runs[0].reachTime, 0.25) << "avoidance " << avoidance;
  }
}

}  // namespace
