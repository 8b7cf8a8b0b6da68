// The cascade runs the sample kitchen's scenarios for several bundled user models: the callback
// sees its codes, progress and states in order, users differ where their data limit them, an
// unfinished user is stopped at the time limit and the next one still runs, and the settings that
// stop a run early return their values.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Body/DataJointStatsSeries.h"
#include "Foundation/KestrumObject.h"
#include "Human/Model/DataUserStats.h"
#include "Simulation/Reports/SimulationReport.h"
#include "Simulation/Simulation.h"
#include "Simulation/SimulationCascade.h"
#include "Simulation/Tasks/TaskManager.h"
#include "TestSupport.h"
#include "tests/support/DefaultHumanFiles.h"
#include "tests/support/FatalMessages.h"

namespace {

const char* const kKitchen = "Data/SceneModels/Kitchen.xml";
const char* const kDefaultUser = "Data/UserModels/UserModel6 - Default.usi";
const char* const kOlderAdult = "Data/UserModels/UserModel7 - Older Adult.usi";
const char* const kLowVision = "Data/UserModels/UserModel8 - Low Vision.usi";

typedef SimulationCascade::State S;

// One call of the progress callback.
struct Call {
  unsigned code;
  double progress;
  std::vector<S> states;
};

void record(void* data, unsigned code, double progress, std::vector<S>& states) {
  static_cast<std::vector<Call>*>(data)->push_back(Call{code, progress, states});
}

// A mode-0 simulation with the default human, in a fresh working folder with Data linked.
class CascadeTest : public ::testing::Test {
 protected:
  CascadeTest() {
    KestrumObject::Initialize();
    sim.reset(new Simulation("MySim", 0));
    kestrumtest::UseDefaultHumanFiles(*sim);
    sim->CreateHumanModel();
    cascade.reset(new SimulationCascade(sim.get()));
    cascade->SetSimulationLevel(1);
    cascade->SetGuiCallback(&calls, &record);
  }
  void RunKitchen(const std::string& scenario, const std::vector<const char*>& users) {
    cascade->SetSceneModel(kKitchen);
    cascade->SetScenarioModel(scenario.c_str());
    for (const char* user : users) cascade->AddVirtualUserModel(user);
    ASSERT_EQ(cascade->Run(), SimulationCascade::AllUsersRun);
  }
  const SimulationCascade::UserOutcome& Outcome(std::size_t i) {
    return cascade->GetUserOutcomes().at(i);
  }
  std::string Log() const { return vantor::test::ReadFile(dir.File("Kestrum.log")); }

  vantor::test::ScopedWorkDir dir;
  std::unique_ptr<Simulation> sim;
  std::unique_ptr<SimulationCascade> cascade;
  std::vector<Call> calls;
};

// The default user sees the cabinet; the low-vision user's acuity is below what seeing needs,
// so the task fails at once. The callback follows both, and the report gets both users.
TEST_F(CascadeTest, CallbackFollowsASucceedingAndAFailingUser) {
  SimulationReport report("look");
  cascade->SetReport(&report, 0.1);
  RunKitchen("Data/Scenarios/LookAtObject.xml", {kDefaultUser, kLowVision});

  const std::vector<Call> expected = {{7, 0.0, {S::Running, S::Waiting}},
                                      {7, 0.5, {S::Succeeded, S::Waiting}},
                                      {7, 0.5, {S::Succeeded, S::Running}},
                                      {7, 1.0, {S::Succeeded, S::Failed}},
                                      {8, 1.0, {S::Succeeded, S::Failed}}};
  ASSERT_EQ(calls.size(), expected.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].code, expected[i].code) << "call " << i;
    EXPECT_DOUBLE_EQ(calls[i].progress, expected[i].progress) << "call " << i;
    EXPECT_EQ(calls[i].states, expected[i].states) << "call " << i;
  }
  EXPECT_DOUBLE_EQ(cascade->GetProgress(), 1.0);

  ASSERT_EQ(cascade->GetUserOutcomes().size(), 2u);
  ASSERT_EQ(Outcome(0).tasks.size(), 1u);
  EXPECT_EQ(Outcome(0).tasks[0].id, "lookAtCabinet");
  EXPECT_EQ(Outcome(0).tasks[0].state, S::Succeeded);
  EXPECT_GT(Outcome(0).tasks[0].duration, 1.0);
  EXPECT_NEAR(Outcome(0).duration, Outcome(0).tasks[0].duration, 0.021);
  EXPECT_EQ(Outcome(1).tasks[0].state, S::Failed);
  EXPECT_LT(Outcome(1).tasks[0].duration, Outcome(0).tasks[0].duration);
  EXPECT_FALSE(Outcome(0).stoppedAtLimit || Outcome(1).stoppedAtLimit);

  // One sample per tenth of a second of each user's run, of every active joint.
  ASSERT_EQ(report.GetNumUserStats(), 2u);
  EXPECT_EQ(report.GetUserList(),
            (std::vector<std::string>{"UserModel6 - Default", "UserModel8 - Low Vision"}));
  DataUserStats* seeing = report.GetUserStats(0);
  ASSERT_GT(seeing->GetNumJointSeries(), 40u);
  EXPECT_NEAR(static_cast<double>(seeing->GetJointSeries(0)->GetNumJointStatStructures()),
              Outcome(0).duration / 0.1, 1.5);

  const std::string log = Log();
  EXPECT_NE(log.find("Starting cascading"), std::string::npos);
  EXPECT_NE(log.find("Cascading finished."), std::string::npos);
}

// The older adult's slower gait, from his user model, takes longer to the same table.
TEST_F(CascadeTest, OlderAdultWalksToTheTableMoreSlowly) {
  RunKitchen("Data/Scenarios/WalkToTable.xml", {kDefaultUser, kOlderAdult});
  EXPECT_EQ(cascade->GetStates(), (std::vector<S>{S::Succeeded, S::Succeeded}));
  EXPECT_GT(Outcome(1).tasks.at(0).duration, Outcome(0).tasks.at(0).duration + 0.1);
}

// The main job's shelf at both simulation levels, kinematic and through the joints' motors: what
// each user manages comes from the user's model at either level. The default user reads the
// label and takes the jar on his toes, which only the kinematic level lets him rise on; the older
// adult, slower on the way, reads it but his hand stops short of the jar; the low-vision user
// cannot read it.
TEST_F(CascadeTest, TheShelfAfterAWalkSeparatesUsersByTheirModelsAtBothLevels) {
  for (int level : {1, 2}) {
    cascade.reset(new SimulationCascade(sim.get()));
    cascade->SetSimulationLevel(level);
    RunKitchen("Data/Scenarios/FetchFromShelf.xml", {kDefaultUser, kOlderAdult, kLowVision});
    const S taken = level == 1 ? S::Succeeded : S::Failed;
    const std::vector<S> expected[] = {{S::Succeeded, S::Succeeded, taken},
                                       {S::Succeeded, S::Succeeded, S::Failed},
                                       {S::Succeeded, S::Failed, S::Waiting}};
    for (std::size_t u = 0; u < 3; ++u) {
      std::vector<S> states;
      for (const SimulationCascade::TaskOutcome& task : Outcome(u).tasks)
        states.push_back(task.state);
      EXPECT_EQ(states, expected[u]) << "level " << level << ", user " << u;
    }
    EXPECT_GT(Outcome(1).tasks.at(0).duration, Outcome(0).tasks.at(0).duration + 0.1)
        << "level " << level;
    EXPECT_EQ(Outcome(2).tasks.at(1).reason,
              "The user cannot read the label on the shelf (rule \"CannotRead\")");
  }
}

// The door is pulled open at both levels: the hand, linked to the door, follows the handle's arc
// kinematically or through the joints' motors. At the dynamic level the hand once followed the
// arc of a point near the door's middle (the handle's set placement left out), pressing the door
// against its stop, and the floor held the door's lower edge: no user opened it there.
TEST_F(CascadeTest, UsersPullTheDoorOpenAtBothLevels) {
  for (int level : {1, 2}) {
    cascade.reset(new SimulationCascade(sim.get()));
    cascade->SetSimulationLevel(level);
    RunKitchen("Data/Scenarios/OpenDoor.xml", {kDefaultUser, kLowVision});
    for (std::size_t u = 0; u < 2; ++u) {
      ASSERT_EQ(Outcome(u).tasks.size(), 2u);
      EXPECT_EQ(Outcome(u).tasks.at(1).state, S::Succeeded)
          << "level " << level << ", user " << u << ": " << Outcome(u).tasks.at(1).reason;
      // The pull's motion lasts 3 s; the door is open when it ends.
      EXPECT_LT(Outcome(u).tasks.at(1).duration, 3.5) << "level " << level << ", user " << u;
    }
  }
}

// A task that never ends: each user is stopped at the limit, counted as failed with its task,
// and the next user still runs. Collision avoidance stays on after the run.
TEST_F(CascadeTest, UnfinishedUserIsStoppedAtTheTimeLimitAndTheNextOneRuns) {
  std::ofstream("Endless.usi")
      << "<taskModel><task id=\"room\" name=\"Room\" type=\"abstraction\">"
         "<task id=\"wait\" name=\"Wait forever\" type=\"interaction\" /></task></taskModel>\n";
  std::ofstream("Endless.xml")
      << "<scenario taskModelUsi=\"Endless.usi\"><taskRule name=\"Never\" parentTask=\"wait\">"
         "<condition type=\"TaskNotStarted\" /><result type=\"SetTaskState\" "
         "param1=\"Succeeded\" /></taskRule></scenario>\n";
  cascade->SetUserTimeLimit(0.5);
  cascade->SetUseCollisionAvoidance(true);
  RunKitchen("Endless.xml", {kDefaultUser, kLowVision});

  EXPECT_EQ(cascade->GetStates(), (std::vector<S>{S::Failed, S::Failed}));
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(Outcome(i).stoppedAtLimit);
    EXPECT_NEAR(Outcome(i).duration, 0.5, 0.006);
    EXPECT_EQ(Outcome(i).tasks.at(0).state, S::Failed);
    EXPECT_NEAR(Outcome(i).tasks.at(0).duration, 0.5, 0.011);
  }
  EXPECT_EQ(sim->GetTaskManager()->GetCurrentState(), TaskManager::Failed);
  EXPECT_EQ(calls.back().code, 8u);
  EXPECT_NE(Log().find("WARNING 0760: The user model \"" + std::string(kLowVision)),
            std::string::npos);
  EXPECT_DOUBLE_EQ(KestrumObject::GetParam(KestrumObject::SP_CollisionAvoidance), 1.0);
}

// A failed task carries the reason the task engine recorded: the messages of the rule that failed
// it, the manager's failure report, the time limit, or the rule's name when it says nothing; a
// task that succeeded carries none. Each reason is logged with the user and the task.
TEST_F(CascadeTest, FailedTasksCarryTheReasonTheEngineRecorded) {
  std::ofstream("Quiet.usi")
      << "<taskModel><task id=\"room\" name=\"Room\" type=\"abstraction\">"
         "<task id=\"give\" name=\"Give up\" type=\"interaction\" /></task></taskModel>\n";
  std::ofstream("Quiet.xml")
      << "<scenario taskModelUsi=\"Quiet.usi\"><taskRule name=\"GiveUp\" parentTask=\"give\">"
         "<condition type=\"TaskJustStarted\" /><result type=\"SetTaskState\" "
         "param1=\"Failed\" /></taskRule></scenario>\n";
  std::ofstream("Endless.usi")
      << "<taskModel><task id=\"room\" name=\"Room\" type=\"abstraction\">"
         "<task id=\"wait\" name=\"Wait forever\" type=\"interaction\" /></task></taskModel>\n";
  std::ofstream("Endless.xml") << "<scenario taskModelUsi=\"Endless.usi\"></scenario>\n";
  struct Case {
    const char* scenario;
    const char* user;
    double limit;
    const char* start;  // the reason starts with this
    const char* end;    // and ends with this
  };
  const Case cases[] = {
      {"Data/Scenarios/LookAtObject.xml", kLowVision, 0.0,
       "The user cannot see the cabinet (rule \"CannotSee\")", ""},
      {"Data/Scenarios/ReachTimesOut.xml", kDefaultUser, 0.0,
       "Cannot reach target! Distance from target: ", "cm. (rule \"FarReachTimedOut\")"},
      {"Quiet.xml", kDefaultUser, 0.0, "rule \"GiveUp\" failed the task", ""},
      {"Endless.xml", kDefaultUser, 0.5, "stopped at the time limit of 0.5 s", ""},
      {"Data/Scenarios/LookAtObject.xml", kDefaultUser, 0.0, "", ""},
  };
  for (const Case& c : cases) {
    cascade.reset(new SimulationCascade(sim.get()));
    cascade->SetSimulationLevel(1);
    cascade->SetUserTimeLimit(c.limit);
    RunKitchen(c.scenario, {c.user});
    const SimulationCascade::TaskOutcome& task = Outcome(0).tasks.at(0);
    const std::string reason = task.reason;
    EXPECT_EQ(task.state, *c.start ? S::Failed : S::Succeeded) << c.scenario;
    EXPECT_EQ(reason.compare(0, std::string(c.start).size(), c.start), 0) << reason;
    EXPECT_GE(reason.size(), std::string(c.start).size() + std::string(c.end).size()) << reason;
    EXPECT_EQ(reason.substr(reason.size() - std::string(c.end).size()), c.end) << reason;
    const std::string logged = "User \"" + SimulationCascade::UserName(c.user) +
                               "\" failed task \"" + task.id + "\": " + reason + "\n";
    EXPECT_EQ(Log().find(logged) != std::string::npos, *c.start != '\0') << reason;
    EXPECT_TRUE(Outcome(0).reason.empty());
  }
}

// Without a limit of its own the cascade allows what the scenario's time-outs allow.
TEST_F(CascadeTest, ScenarioTimeLimitAddsUpItsTasksTimeOuts) {
  struct Case {
    const char* scenario;
    double limit;
  };
  // Drawer: a 10 s reach and a 15 s pull; the look has no time-out; the far reach 3 s.
  for (const Case& c :
       {Case{"OpenDrawer", 27.0}, Case{"LookAtObject", 61.0}, Case{"ReachTimesOut", 4.0}}) {
    ASSERT_TRUE(sim->LoadSceneModel(kKitchen));
    sim->SetScenarioFile((std::string("Data/Scenarios/") + c.scenario + ".xml").c_str());
    ASSERT_TRUE(sim->LoadScenarioFile()) << c.scenario;
    EXPECT_DOUBLE_EQ(SimulationCascade::GetScenarioTimeLimit(sim->GetTaskManager()), c.limit)
        << c.scenario;
  }
  EXPECT_DOUBLE_EQ(SimulationCascade::GetScenarioTimeLimit(nullptr), 60.0);
}

// What stops a run before any user: each with its return value, warning and callback.
TEST_F(CascadeTest, MissingSettingsReturnBeforeAnyUserRuns) {
  EXPECT_EQ(cascade->Run(), SimulationCascade::NoVirtualUserModel);
  EXPECT_EQ(sim->GetSceneModel(), nullptr);  // nothing was loaded
  cascade->AddVirtualUserModel(kDefaultUser);
  EXPECT_EQ(cascade->Run(), SimulationCascade::NoSceneModel);
  EXPECT_EQ(sim->GetSceneModel(), nullptr);
  EXPECT_TRUE(calls.empty());
  const std::string log = Log();
  EXPECT_NE(log.find("WARNING 0579: Virtual User Model vector is empty."), std::string::npos);
  EXPECT_NE(log.find("WARNING 0580: Scene model has not be set."), std::string::npos);

  // A scenario that names no task model does not load: one callback, every state still waiting.
  std::ofstream("NoTasks.xml") << "<scenario></scenario>\n";
  cascade->AddVirtualUserModel(kLowVision);
  cascade->SetSceneModel(kKitchen);
  cascade->SetScenarioModel("NoTasks.xml");
  EXPECT_EQ(cascade->Run(), SimulationCascade::NoScenario);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].code, 6u);
  EXPECT_DOUBLE_EQ(calls[0].progress, 0.0);
  EXPECT_EQ(calls[0].states, (std::vector<S>{S::Waiting, S::Waiting}));
  EXPECT_TRUE(cascade->GetUserOutcomes().empty());

  SimulationCascade noScenario(sim.get());
  noScenario.AddVirtualUserModel(kDefaultUser);
  noScenario.SetSceneModel(kKitchen);
  EXPECT_TRUE(
      kestrumtest::StopsWith([&] { noScenario.Run(); }, "0581: Scenario model has not be set."));
  EXPECT_TRUE(kestrumtest::StopsWith([] { SimulationCascade none(nullptr); },
                                     "0578: null simulation pointer"));
}

TEST(SimulationCascadeNames, UserNameIsTheFileNameWithoutFolderAndExtension) {
  EXPECT_EQ(SimulationCascade::UserName("Data/UserModels/UserModel7 - Older Adult.usi"),
            "UserModel7 - Older Adult");
  // A backslash is a character of a file name here, not a folder's end.
  EXPECT_EQ(SimulationCascade::UserName("models/Smith\\Jones.usi"), "Smith\\Jones");
  EXPECT_EQ(SimulationCascade::UserName("C:\\models\\a.b.usi"), "C:\\models\\a.b");
  EXPECT_EQ(SimulationCascade::UserName(".hidden"), ".hidden");
  EXPECT_EQ(SimulationCascade::UserName("plain"), "plain");
  // A name in another encoding, or with control characters, is valid UTF-8 that XML can hold, and
  // names that differ stay different.
  EXPECT_EQ(SimulationCascade::UserName("people/caf\xE9.usi"), "caf\\xe9");
  EXPECT_EQ(SimulationCascade::UserName("people/caf\xE8.usi"), "caf\\xe8");
  EXPECT_EQ(SimulationCascade::UserName("people/bell\x07.usi"), "bell\\x07");
  EXPECT_EQ(SimulationCascade::UserName("people/caf\xC3\xA9.usi"), "caf\xC3\xA9");
}

}  // namespace
