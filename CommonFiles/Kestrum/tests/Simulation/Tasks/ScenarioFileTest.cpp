// The 3-D scenario file: every sample scenario of the kitchen loads and survives a save and a
// second load unchanged; saving refuses what it cannot write before touching the file.
#include <cstdio>
#include <filesystem>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "Body/DataPredefined.h"
#include "Human/Model/HumanModel.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"
#include "ScenarioFixture.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModel.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Tasks/ScenarioFile.h"
#include "tests/support/FatalMessages.h"
#include "tests/support/XmlReadBack.h"

namespace fs = std::filesystem;
using scenariotest::KitchenSimulation;
using scenariotest::Summary;

namespace {

const char* const kSamples[] = {"ReachPoiSet", "OpenDrawer",   "OpenDoor",
                                "WalkToTable", "LookAtObject", "ReachTimesOut"};

// The reader keeps nothing but the manager it works on: a copy works on the same manager.
static_assert(std::is_copy_constructible_v<ScenarioFile> &&
              std::is_copy_assignable_v<ScenarioFile>);

}  // namespace

TEST(ScenarioFile, EverySampleSurvivesSaveAndReload) {
  for (const char* sample : kSamples) {
    SCOPED_TRACE(sample);
    KitchenSimulation f;
    const std::string source = std::string("Data/Scenarios/") + sample;
    ASSERT_TRUE(f.Load(source + ".xml"));
    TaskManager* first = f.Manager();
    ASSERT_GT(first->GetNumTaskRules(), 0u);
    EXPECT_EQ(f.sim->ContainsGaitTypeScenario(), sample == std::string("WalkToTable"));
    EXPECT_EQ(first->GetNumTasks(), sample == std::string("ReachPoiSet") ||
                                            sample == std::string("WalkToTable") ||
                                            sample == std::string("LookAtObject") ||
                                            sample == std::string("ReachTimesOut")
                                        ? 2u
                                        : 3u);
    const std::string loaded = Summary(first);

    // Saved in another folder, read back, saved again: the scenario names the task model it was
    // loaded with, from its own folder.
    ASSERT_TRUE(first->SaveScenarioToXml("first.xml"));
    const std::string firstText = vantor::test::ReadFile("first.xml");
    EXPECT_NE(firstText.find("taskModelUsi=\"" + source + ".usi\""), std::string::npos);
    ASSERT_TRUE(f.Load("first.xml"));
    EXPECT_EQ(Summary(f.Manager()), loaded);
    ASSERT_TRUE(f.Manager()->SaveScenarioToXml("second.xml"));
    EXPECT_EQ(vantor::test::ReadFile("second.xml"), firstText);
  }
}

// A scenario saved anywhere reads the task model it was loaded with: the reference is written
// relative to the saved file's folder (a folder with a blank too), and an absolute reference is
// read as it stands.
TEST(ScenarioFile, SavedElsewhereItStillFindsItsTaskModel) {
  KitchenSimulation f;
  ASSERT_TRUE(f.Load("Data/Scenarios/OpenDoor.xml"));
  const std::string loaded = Summary(f.Manager());

  fs::create_directories("my scenarios/deeper");
  ASSERT_TRUE(f.Manager()->SaveScenarioToXml("my scenarios/deeper/door.xml"));
  EXPECT_NE(vantor::test::ReadFile("my scenarios/deeper/door.xml")
                .find("taskModelUsi=\"../../Data/Scenarios/OpenDoor.usi\""),
            std::string::npos);
  ASSERT_TRUE(f.Load("my scenarios/deeper/door.xml"));
  EXPECT_EQ(Summary(f.Manager()), loaded);

  // Saved again beside its first copy, the reference stays the same text.
  ASSERT_TRUE(f.Manager()->SaveScenarioToXml("my scenarios/deeper/again.xml"));
  EXPECT_EQ(vantor::test::ReadFile("my scenarios/deeper/again.xml"),
            vantor::test::ReadFile("my scenarios/deeper/door.xml"));

  std::string text = vantor::test::ReadFile("my scenarios/deeper/door.xml");
  const std::string relative = "../../Data/Scenarios/OpenDoor.usi";
  text.replace(text.find(relative), relative.size(),
               fs::absolute("Data/Scenarios/OpenDoor.usi").generic_string());
  fs::create_directories("elsewhere");
  ASSERT_TRUE(f.LoadText("elsewhere/absolute.xml", text));
  EXPECT_EQ(Summary(f.Manager()), loaded);
  ASSERT_TRUE(f.Manager()->SaveScenarioToXml("elsewhere/relative.xml"));
  EXPECT_NE(vantor::test::ReadFile("elsewhere/relative.xml")
                .find("taskModelUsi=\"../Data/Scenarios/OpenDoor.usi\""),
            std::string::npos);
}

// Running a sample asks every condition of its first task against the kitchen and the human: the
// points the chains reach are named like their effectors, the dofs and poses exist.
TEST(ScenarioFile, EverySampleRunsItsFirstTask) {
  for (const char* sample : kSamples) {
    SCOPED_TRACE(sample);
    KitchenSimulation f;
    // The reaches go straight to their poses: planning around the scene is not asked here.
    KestrumObject::SetParam(KestrumObject::SP_CollisionAvoidance, 0.0);
    ASSERT_TRUE(f.Load(std::string("Data/Scenarios/") + sample + ".xml"));
    f.Manager()->SetCurrentState(TaskManager::Running);
    for (int i = 0; i < 20; ++i) {
      f.sim->Update();
      f.sim->RunStep(false);
    }
    ASSERT_NE(f.Manager()->GetCurrentTask(), nullptr);
    EXPECT_EQ(f.Manager()->GetCurrentTask()->GetCurrentState(), Task::Running);
    EXPECT_GT(f.Manager()->GetCurrentTask()->GetNumTimesCalled(), 10u);
    // The world stepped while the manager ran.
    EXPECT_NEAR(KestrumObject::GetGlobalTime(), 20 * KestrumObject::GetGlobalTimeStep(), 1e-9);
  }
}

namespace {

// A scenario on the sample task model of the cabinet look, with the given body.
std::string OnLookModel(const std::string& body) {
  return "<scenario taskModelUsi=\"Data/Scenarios/LookAtObject.usi\">\n" + body + "</scenario>\n";
}

struct MalformedCase {
  const char* name;
  std::string text;
  const char* message;  // the start of the fatal message
};

}  // namespace

// Each malformed scenario stops with its numbered message and leaves an empty task manager.
TEST(ScenarioFile, MalformedScenariosStopWithTheirMessageAndLeaveNothing) {
  const std::string rule = "<taskRule name=\"A\" parentTask=\"lookAtCabinet\">";
  const MalformedCase cases[] = {
      {"truncated", "<scenario taskModelUsi=\"Data/Scenarios/LookAtObject.usi\">\n" + rule, "0328"},
      {"unknown parent", OnLookModel("<taskRule name=\"A\" parentTask=\"nope\" />\n"),
       "0736: Error in task rule: A. Could not find parent task with name: \"nope\"!"},
      {"parent named, not its id",
       OnLookModel("<taskRule name=\"A\" parentTask=\"Look at the cabinet\" />\n"),
       "0736: Error in task rule: A. Could not find parent task"},
      {"condition names an unknown rule",
       OnLookModel(rule + "<condition type=\"RuleStateIs\" data1=\"B\" param1=\"Running\" />" +
                   "</taskRule>\n"),
       "0736: Error in task rule: A. Could not create condition: \"lookAtCabinet\"!"},
      {"condition names a dof the chain lacks",
       OnLookModel(rule + "<condition type=\"DofValue_LessThan\" data1=\"doorHinge\" data2=\"1\" "
                          "param1=\"3\" /></taskRule>\n"),
       "0736: Error in task rule: A. Could not create condition"},
      {"result names a missing bone",
       OnLookModel(rule +
                   "<result type=\"AttachBoneToMoveable\" data1=\"RightPaw\" data2=\"drawer\" "
                   "param1=\"0\" /></taskRule>\n"),
       "0736: Could not create result: \"lookAtCabinet\"!"},
      {"result with an empty message",
       OnLookModel(rule + "<result type=\"DisplayMessage\" data1=\"\" /></taskRule>\n"),
       "0736: Could not create result"},
      {"result of an unknown type", OnLookModel(rule + "<result type=\"Teleport\" /></taskRule>\n"),
       "0736: Could not create result"},
      {"unknown condition type", OnLookModel(rule + "<condition type=\"IsSunny\" /></taskRule>\n"),
       "0354"},
      {"two rules of one name", OnLookModel(rule + "</taskRule>\n" + rule + "</taskRule>\n"),
       "0333"},
      {"two poses of one name", OnLookModel("<pose name=\"p\" />\n<pose name=\"p\" />\n"), "0480"},
      {"malformed triple",
       OnLookModel(rule + "<result type=\"SetGaitTarget\" param1=\"1;2;3\" /></taskRule>\n"),
       "0415"},
      {"missing task model", "<scenario taskModelUsi=\"Data/Scenarios/Nothing.usi\"></scenario>\n",
       "0350"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    KitchenSimulation f;
    const std::string message = kestrumtest::FatalMessageOf([&] { f.LoadText("bad.xml", c.text); });
    EXPECT_EQ(message.rfind(std::string("ERROR ") + c.message, 0), 0u) << message;
    ASSERT_NE(f.Manager(), nullptr);
    EXPECT_EQ(f.Manager()->GetNumTasks(), 0u);
    EXPECT_EQ(f.Manager()->GetNumTaskRules(), 0u);
    EXPECT_EQ(f.Manager()->GetNumPoses(), 0u);
    EXPECT_EQ(f.Manager()->GetNumChildrenNodes(), 0u);
  }
}

// The same stop ends the process with status 1 when no handler catches it.
TEST(ScenarioFile, AFailedAssignmentEndsTheProcess) {
  EXPECT_EXIT(
      {
        KitchenSimulation f;
        f.LoadText("bad.xml", OnLookModel("<taskRule name=\"A\" parentTask=\"nope\" />\n"));
      },
      testing::ExitedWithCode(1), "0736");
}

TEST(ScenarioFile, WithoutATaskModelNothingIsRead) {
  KitchenSimulation f;
  // A manager asked for no file at all stops.
  EXPECT_TRUE(kestrumtest::StopsWith([&] { f.Manager()->LoadScenarioFile(""); }, "0584"));
  EXPECT_TRUE(kestrumtest::StopsWith([&] { f.Manager()->LoadScenarioFile(nullptr); }, "0584"));
  EXPECT_FALSE(f.LoadText("empty.xml",
                          "<scenario taskModelUsi=\"\">\n"
                          "<pose name=\"p\" />\n</scenario>\n"));
  EXPECT_EQ(f.Manager()->GetNumTasks(), 0u);
  EXPECT_EQ(f.Manager()->GetNumPoses(), 0u);
  // The world steps only when forced while the empty manager is not running.
  const double before = KestrumObject::GetGlobalTime();
  f.sim->RunStep(false);
  EXPECT_EQ(KestrumObject::GetGlobalTime(), before);
}

// Names and texts are escaped when written, so a save reads back as it was.
TEST(ScenarioFile, NamesAndMessagesWithMarkupSurviveASave) {
  KitchenSimulation f;
  ASSERT_TRUE(f.LoadText(
      "marked.xml",
      OnLookModel("<taskRule name=\"Fetch &amp; &lt;carry&gt;\" parentTask=\"lookAtCabinet\">"
                  "<condition type=\"TimesRuleHasBeenCalled\" data1=\"Fetch &amp; &lt;carry&gt;\" "
                  "param1=\"3\" />"
                  "<result type=\"DisplayMessage\" data1=\"say &quot;hi&quot;&#9;now\" />"
                  "</taskRule>\n")));
  const std::string loaded = Summary(f.Manager());
  EXPECT_NE(loaded.find("rule Fetch & <carry>"), std::string::npos);
  ASSERT_TRUE(f.Manager()->SaveScenarioToXml("saved.xml"));
  ASSERT_TRUE(f.Load("saved.xml"));
  EXPECT_EQ(Summary(f.Manager()), loaded);
}

// Task ids and names go into comments of the saved file: hyphens in them ("--", a final "-")
// still give a file that reads back.
TEST(ScenarioFile, TaskNamesWithHyphensSurviveASave) {
  KitchenSimulation f;
  std::ofstream("dashes.usi") << "<taskModel><task id=\"kitchen--\" name=\"Kitchen --- all\" "
                                 "type=\"abstraction\"><task id=\"look-\" name=\"Look -- now-\" "
                                 "type=\"interaction\"/></task></taskModel>";
  ASSERT_TRUE(f.LoadText("dashes.xml",
                         "<scenario taskModelUsi=\"dashes.usi\">"
                         "<taskRule name=\"A--B-\" parentTask=\"look-\"/>"
                         "</scenario>"));
  const std::string loaded = Summary(f.Manager());
  ASSERT_TRUE(f.Manager()->SaveScenarioToXml("saved.xml"));
  EXPECT_EQ(kestrumtest::XmlRootName("saved.xml"), "scenario");
  EXPECT_NE(vantor::test::ReadFile("saved.xml").find("<!--TASK: look-, Look - - now-  -->"),
            std::string::npos);
  ASSERT_TRUE(f.Load("saved.xml"));
  EXPECT_EQ(Summary(f.Manager()), loaded);
}

// A device that takes no text (a full disk) is a failed save, not an empty file counted as saved.
TEST(ScenarioFile, SavingToAFullDeviceFails) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  KitchenSimulation f;
  ASSERT_TRUE(f.Load("Data/Scenarios/ReachPoiSet.xml"));
  EXPECT_FALSE(f.Manager()->SaveScenarioToXml("/dev/full"));
  EXPECT_NE(f.Log().find("0870: The scenario file \"/dev/full\" cannot be written."),
            std::string::npos);
}

TEST(ScenarioFile, SavingReportsAFileItCannotWrite) {
  KitchenSimulation f;
  ASSERT_TRUE(f.Load("Data/Scenarios/ReachPoiSet.xml"));
  EXPECT_FALSE(f.Manager()->SaveScenarioToXml("no/such/folder/s.xml"));
  EXPECT_NE(f.Log().find("0870: The scenario file \"no/such/folder/s.xml\" cannot be written."),
            std::string::npos);
}

// A result that cannot be saved is refused before the file is opened: the old file stays.
TEST(ScenarioFile, ARefusedSaveLeavesTheOldFileUntouched) {
  KitchenSimulation f;
  ASSERT_TRUE(f.Load("Data/Scenarios/ReachPoiSet.xml"));
  TaskRule* rule = f.Manager()->GetTaskRule(0u);
  auto* jump = new TaskRuleResult(TaskRuleResult::Type_TranslateBody_EndEffectorToPoiSet);
  BoneIKChain* chain =
      f.sim->GetHumanModel()->GetIKManager()->GetChain("RightShoulder_RightWrist_1ef");
  jump->SetElement(0, chain);
  jump->SetElement(1, chain->GetNode(std::string("RightPalm")));
  jump->SetElement(2, f.sim->GetSceneModel()->GetPoiSet("drawerReach")->GetPoi(0u));
  rule->AddResult(jump);
  std::ofstream("kept.xml") << "old scenario\n";
  EXPECT_TRUE(kestrumtest::StopsWith([&] { f.Manager()->SaveScenarioToXml("kept.xml"); },
                                     "0486: TaskRuleResult of type \"TranslateBody_"
                                     "EndEffectorToPoiSet\" can only be used for debugging "
                                     "purposes!"));
  EXPECT_EQ(vantor::test::ReadFile("kept.xml"), "old scenario\n");
}

// The facade loads and saves through the simulation's task manager.
TEST(ScenarioFile, TheFacadeLoadsAndSavesScenarios) {
  vantor::test::ScopedWorkDir dir;
  CVantorLibrary facade;
  facade.Init(0);
  ASSERT_TRUE(facade.LoadSceneModel("Data/SceneModels/Kitchen.xml"));
  ASSERT_TRUE(facade.LoadSimScenario("Data/Scenarios/WalkToTable.xml"));
  EXPECT_EQ(facade.GetSimulation()->GetTaskManager()->GetNumTaskRules(), 3u);
  EXPECT_TRUE(facade.GetSimulation()->ContainsGaitTypeScenario());
  facade.SaveSimScenario("walk.xml");
  EXPECT_NE(vantor::test::ReadFile("walk.xml").find("<result type=\"WalkToTarget\" />"),
            std::string::npos);
}
