// The kitchen's door during drawer runs: it turns only where it is put. The door is hinged to its
// frame and must not be pushed shut by the frame's post, and the rule that holds an open door
// while the drawer is out must not swing a closed door open when the kinematic hand drags the
// locked drawer.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "Foundation/SimMath.h"
#include "ScenarioFixture.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/SceneModel.h"

namespace {

using scenariotest::KitchenSimulation;

ObjectDofChain* DoorHinge(KitchenSimulation& f) {
  return f.sim->GetSceneModel()->GetDofChain("doorHinge");
}

double DoorAngle(KitchenSimulation& f) { return DoorHinge(f)->GetDof(0u)->GetValue(); }

// Runs the loaded scenario to its end or to the time limit; the door's widest departure from
// `angle` once it has come there (-1 when it never does).
double RunAndWatchTheDoor(KitchenSimulation& f, double angle, double limit) {
  double widest = -1.0;
  f.Manager()->SetCurrentState(TaskManager::Running);
  while (f.Manager()->GetCurrentState() == TaskManager::Running &&
         KestrumObject::GetGlobalTime() < limit) {
    f.sim->Update();
    f.sim->RunStep(false);
    const double off = std::fabs(DoorAngle(f) - angle);
    if (widest >= 0.0 || off < 1e-3) widest = std::max(widest, off);
  }
  return widest;
}

TEST(KitchenDoor, AnOpenedDoorStaysOpenOnItsFrame) {
  KitchenSimulation f;
  KestrumObject::SetSimulationLevel(1);
  DoorHinge(f)->ApplyConfiguration(DoorHinge(f)->GetPredefinedConfigurationFromPool("open"));
  double widest = 0.0;
  // One simulated second.
  for (int i = 0; KestrumObject::GetGlobalTime() < 1.0 && i < 1000; ++i) {
    f.sim->Update();
    f.sim->RunStep(true);  // the physics steps without a running scenario
    widest = std::max(widest, std::fabs(DoorAngle(f) - SimMath::PI / 2));
  }
  // Its hinge-side edge reaching into the post once threw it about and left it at 2.5 degrees.
  EXPECT_LT(widest, 0.01);
}

// At the dynamic level the door turns on its hinge under a moderate push: it clears the floor,
// whose contacts (with unbounded friction) once held its lower edge in every step.
TEST(KitchenDoor, TurnsFreelyOnItsHingeAtTheDynamicLevel) {
  KitchenSimulation f;
  KestrumObject::SetSimulationLevel(2);
  dBodyID door = f.sim->GetSceneModel()->GetMoveableObject("door")->GetOdeBody();
  // 20 N*m about the hinge's axis for half a simulated second.
  for (int i = 0; KestrumObject::GetGlobalTime() < 0.5 && i < 1000; ++i) {
    f.sim->Update();
    dBodyAddTorque(door, 0, 0, 20);
    f.sim->RunStep(true);
  }
  // The door (20 kg, 0.9 m wide, 0.5 N*m of resistance) turns some 25 degrees.
  EXPECT_GT(DoorAngle(f), SimMath::ToRad(15));
}

struct DrawerRun {
  const char* name;
  bool doorOpened;  // the sample's own first step opens the door
  double doorAngle;
  TaskManager::State end;
  const char* feedback;
};

void PrintTo(const DrawerRun& run, std::ostream* out) { *out << run.name; }

class KitchenDrawerRun : public ::testing::TestWithParam<DrawerRun> {};

TEST_P(KitchenDrawerRun, LeavesTheDoorWhereItStands) {
  const DrawerRun& run = GetParam();
  KitchenSimulation f;
  KestrumObject::SetSimulationLevel(1);
  KestrumObject::SetParam(KestrumObject::SP_CollisionAvoidance, 0.0);
  const std::string sample = "Data/Scenarios/OpenDrawer.xml";
  if (run.doorOpened) {
    ASSERT_TRUE(f.Load(sample));
  } else {
    // The sample without its door step, and a stuck drawer given up after 4 s.
    std::string text = vantor::test::ReadFile(sample);
    for (const auto& edit :
         {std::make_pair(std::string("\t\t<result type=\"ApplySceneObjectConfiguration\" "
                                     "data1=\"doorHinge\" data2=\"open\" />\n"),
                         std::string()),
          std::make_pair(std::string("param1=\"15\""), std::string("param1=\"4\"")),
          std::make_pair(std::string("\"OpenDrawer.usi\""),
                         std::string("\"Data/Scenarios/OpenDrawer.usi\""))}) {
      const std::size_t at = text.find(edit.first);
      ASSERT_NE(at, std::string::npos) << edit.first;
      text.replace(at, edit.first.size(), edit.second);
    }
    ASSERT_TRUE(f.LoadText("Drawer.xml", text));
  }
  const double widest = RunAndWatchTheDoor(f, run.doorAngle, 12.0);
  EXPECT_GE(widest, 0.0);
  EXPECT_LT(widest, 0.01);
  EXPECT_EQ(f.Manager()->GetCurrentState(), run.end) << f.Manager()->GetCurrentFeedback();
  EXPECT_EQ(f.Manager()->GetCurrentFeedback().rfind(run.feedback, 0), 0u)
      << f.Manager()->GetCurrentFeedback();
}

// With the door open the drawer comes out; with the door closed the kitchen locks the drawer,
// the hand drags it only part of the way and the pull fails, and the door stays shut (it was
// once swung open to 60 degrees in a single step and fought back by the frame).
INSTANTIATE_TEST_SUITE_P(
    Kitchen, KitchenDrawerRun,
    ::testing::Values(DrawerRun{"DoorOpen", true, SimMath::PI / 2, TaskManager::Succeeded,
                                "All tasks completed successfully!"},
                      DrawerRun{"DoorClosed", false, 0.0, TaskManager::Failed, "Cannot pull"}),
    [](const ::testing::TestParamInfo<DrawerRun>& sample) { return sample.param.name; });

}  // namespace
