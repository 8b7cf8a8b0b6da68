#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/SimXml.h"
#include "GUITestSupport.h"
#include "Human/Cognition/CognitiveACTR.h"
#include "Human/Cognition/CognitiveModule.h"
#include "Human/Model/HumanModel.h"
#include "InterfaceUse/GUIEvent.h"
#include "InterfaceUse/GUITaskManager.h"
#include "tests/support/DefaultHumanFiles.h"
#include "tests/support/FatalMessages.h"

namespace guitest {
namespace {

const char* const kTaskModel =
    "<taskModel><task id=\"root\" name=\"Root\" type=\"abstraction\">"
    "<task id=\"a\" name=\"A\" type=\"interaction\"/><task id=\"b\" name=\"B\" "
    "type=\"interaction\"/></task>"
    "<enabling><source sourceId=\"a\"/><target targetId=\"b\"/></enabling></taskModel>";

const char* const kRoot =
    "<scenario x=\"100\" y=\"100\" w=\"400\" h=\"300\" resw=\"1280\" resh=\"1024\" diag=\"19\" "
    "path=\"tasks.usi\">";

// A click into (100, 100)-(200, 140) of task a.
const std::string kClick =
    "<taskRule name=\"setUp\" id=\"root\"/><taskRule name=\"click\" id=\"a\">"
    "<event id=\"down\" time=\"1000\" type=\"LeftButtonDown\" x=\"150\" y=\"120\" x1=\"100\" "
    "y1=\"100\" x2=\"200\" y2=\"140\"/>"
    "<event id=\"up\" time=\"1100\" type=\"LeftButtonUp\" x=\"150\" y=\"120\" x1=\"100\" "
    "y1=\"100\" x2=\"200\" y2=\"140\"/></taskRule>";

// The manager made for a test and everything it read, deleted with it.
struct OwnedManager {
  OwnedManager() : manager(new GUITaskManager(2)) {}
  ~OwnedManager() { KestrumNode::DeleteDetachedTree(manager); }
  // The destructor deletes the manager's tree: a copy would delete it twice.
  VANTOR_NO_COPY_NO_MOVE(OwnedManager);
  GUITaskManager* operator->() const { return manager; }
  GUITaskManager* manager;
};

class GUIScenarioTest : public GUITest {
 protected:
  // Writes the scenario (and the task model beside it) into the folder; returns its path.
  std::string WriteScenario(const std::string& body, const std::string& folder = ".",
                            const std::string& root = kRoot) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/tasks.usi") << kTaskModel;
    const std::string path = folder + "/scenario.xml";
    std::ofstream(path) << root << body << "</scenario>";
    return path;
  }
  // The fatal message of loading the scenario, or "" when it loaded.
  std::string LoadMessage(const std::string& path) {
    OwnedManager manager;
    return kestrumtest::FatalMessageOf([&] { manager->LoadGuiScenarioFile(path); });
  }
};

TEST_F(GUIScenarioTest, MalformedScenariosEndWithTheirNumberedMessage) {
  struct Case {
    const char* what;
    std::string root;
    std::string body;
    const char* message;
  };
  const std::string noX = "<scenario y=\"1\" w=\"1\" h=\"1\" resw=\"1\" resh=\"1\" diag=\"1\">";
  const Case cases[] = {
      {"no x", noX, "", "ERROR 1487: could not locate \"x\" inside \"scenario\""},
      {"no y", "<scenario x=\"1\">", "", "ERROR 1488: could not locate \"y\""},
      {"no w", "<scenario x=\"1\" y=\"1\">", "", "ERROR 1489"},
      {"no h", "<scenario x=\"1\" y=\"1\" w=\"1\">", "", "ERROR 1490"},
      {"no resw", "<scenario x=\"1\" y=\"1\" w=\"1\" h=\"1\">", "", "ERROR 1491"},
      {"no resh", "<scenario x=\"1\" y=\"1\" w=\"1\" h=\"1\" resw=\"1\">", "", "ERROR 1492"},
      {"no diag", "<scenario x=\"1\" y=\"1\" w=\"1\" h=\"1\" resw=\"1\" resh=\"1\">", "",
       "ERROR 1492: could not locate \"diag\""},
      {"not xml", "<scenario", "", "ERROR 0328: Cannot load scenario file"},
      {"no task model",
       "<scenario x=\"1\" y=\"1\" w=\"1\" h=\"1\" resw=\"1\" resh=\"1\" "
       "diag=\"1\" path=\"missing.usi\">",
       "", "ERROR 0350"},
      {"two rules of one name", kRoot,
       "<taskRule name=\"same\" id=\"root\"/><taskRule name=\"same\" id=\"a\"/>", "ERROR 0333"},
      // Sizes and corners no screen has (their sums and differences overflowed an int).
      {"screen beyond an int",
       "<scenario x=\"1\" y=\"1\" w=\"1\" h=\"1\" resw=\"99999999999\" resh=\"1\" diag=\"1\">", "",
       "ERROR 0890: \"resw\" of \"scenario\" in the interface-use scenario is 99999999999 pixels"},
      {"window far off screen",
       "<scenario x=\"-2147483648\" y=\"1\" w=\"2147483647\" h=\"1\" resw=\"1\" resh=\"1\" "
       "diag=\"1\">",
       "", "ERROR 0890: \"x\" of \"scenario\""},
      {"target of extreme corners", kRoot,
       "<taskRule name=\"setUp\" id=\"root\"/><taskRule name=\"click\" id=\"a\">"
       "<event id=\"down\" time=\"1000\" type=\"LeftButtonDown\" x=\"1\" y=\"1\" "
       "x1=\"-2147483648\" y1=\"0\" x2=\"2147483647\" y2=\"10\"/></taskRule>",
       "ERROR 0890: \"x1\" of \"event\" in the interface-use scenario is -2147483648 pixels"},
      {"pointer beyond a screen", kRoot,
       "<taskRule name=\"setUp\" id=\"root\"/><taskRule name=\"click\" id=\"a\">"
       "<event id=\"down\" time=\"1000\" type=\"LeftButtonDown\" x=\"1000001\" y=\"1\" "
       "x1=\"0\" y1=\"0\" x2=\"10\" y2=\"10\"/></taskRule>",
       "ERROR 0890: \"x\" of \"event\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteScenario(c.body, ".", c.root);
    EXPECT_EQ(LoadMessage(path).rfind(c.message, 0), 0u) << LoadMessage(path);
  }
  EXPECT_EQ(LoadMessage("").rfind("ERROR 0584", 0), 0u);
}

// A scenario root around the click, with the screen diagonal given.
std::string RootWithDiagonal(const std::string& diag) {
  return "<scenario x=\"100\" y=\"100\" w=\"400\" h=\"300\" resw=\"1280\" resh=\"1024\" "
         "diag=\"" +
         diag + "\" path=\"tasks.usi\">";
}

// The pixel size comes from the screen diagonal: a diagonal that is no size (which gave pixels of
// no size or none at all, and pointers of 2^31 pixels) ends the load, naming what it was.
TEST_F(GUIScenarioTest, AScreenDiagonalThatIsNoSizeIsFatal) {
  for (const char* diag : {"0", "-19", "abc", "nan", "inf", "-inf", "1e39", "1e-50"}) {
    SCOPED_TRACE(diag);
    const std::string message =
        std::string("ERROR 0896: \"diag\" of \"scenario\" in the interface-use scenario is \"") +
        diag + "\"";
    const std::string path = WriteScenario(kClick, ".", RootWithDiagonal(diag));
    EXPECT_EQ(LoadMessage(path).rfind(message, 0), 0u) << LoadMessage(path);
  }
  // The smallest float and nearly the largest are sizes, however odd.
  for (const char* diag : {"1e-44", "3.4e38", "19"}) {
    SCOPED_TRACE(diag);
    OwnedManager manager;
    EXPECT_TRUE(manager->LoadGuiScenarioFile(WriteScenario(kClick, ".", RootWithDiagonal(diag))));
    EXPECT_GT(manager->GetScreenDiagonal(), 0.0f);
  }
}

// Corners at the screen limit, reversed, and recording times at both ends of an int: the target
// and its sizes come out whole (an int difference of these overflowed).
TEST_F(GUIScenarioTest, TargetsAtTheLimitOfAScreenKeepTheirSize) {
  OwnedManager manager;
  ASSERT_TRUE(manager->LoadGuiScenarioFile(WriteScenario(
      "<taskRule name=\"setUp\" id=\"root\"/><taskRule name=\"click\" id=\"a\">"
      "<event id=\"down\" time=\"-2147483648\" type=\"LeftButtonDown\" x=\"0\" y=\"0\" "
      "x1=\"1000000\" y1=\"-1000000\" x2=\"-1000000\" y2=\"1000000\"/>"
      "<event id=\"up\" time=\"2147483647\" type=\"LeftButtonUp\" x=\"0\" y=\"0\" "
      "x1=\"-1000000\" y1=\"-1000000\" x2=\"1000000\" y2=\"1000000\"/></taskRule>")));
  ASSERT_EQ(manager->getMouseROIS().size(), 1u);
  EXPECT_EQ(manager->getMouseROIS()[0], cv::Rect(1000000, -1000000, 2000000, 2000000));
  GUITask* a = manager->getTaskById("a");
  // The recorded pauses, -2147483.648 s and 4294967.295 s, count whole in the optimal duration.
  EXPECT_NEAR(a->GetDurationOptimal(), 2147483.647, 1e-6);
  // A pause of more than a day is a broken time stamp: the movement lasts a day, 3,456,000 steps
  // of 0.025 s, not the 49 days that would take gigabytes of path.
  ASSERT_EQ(manager->GetNumMousePaths(), 2u);
  EXPECT_EQ(manager->GetMousePath(1)->GetOptimalNumMouseSteps(), 3456000);
  EXPECT_NEAR(a->GetDuration(), -2147483.648 + 86400.0, 1e-6);
}

// A movement lasts as long as the user paused before the click when that is longer than Fitts'
// law gives (0.1 + 0.15 log2(704 / 40 + 1) s for the steady-hand user from the window's corner to
// the target): its paths have 12.5 and 40 points a second, and the task's duration grows by it,
// however long the pause (a user who read a form for two minutes).
TEST_F(GUIScenarioTest, AMovementLastsTheFittsTimeOrTheRecordedPauseIfLonger) {
  kestrumtest::UseDefaultHumanFiles(*sim);
  sim->SetHumanFile_UserModelCurrent("Data/Scenarios/FormEntryUser.usi");
  ASSERT_TRUE(sim->CreateHumanModel());
  const double fitts = 0.1 + 0.15 * std::log2(704.0 / 40.0 + 1.0);
  struct Case {
    int pauseMs;
    double movement;
    int optimalPoints, pathPoints;
  };
  for (const Case& c : {Case{500, fitts, 29, 9}, Case{120000, 120.0, 4800, 1500},
                        Case{600000, 600.0, 24000, 7500}}) {
    SCOPED_TRACE(c.pauseMs);
    OwnedManager manager;
    manager->SetHumanModel(sim->GetHumanModel());
    ASSERT_TRUE(manager->LoadGuiScenarioFile(WriteScenario(
        "<taskRule name=\"setUp\" id=\"root\"/><taskRule name=\"click\" id=\"a\">"
        "<event id=\"down\" time=\"" +
        std::to_string(c.pauseMs) +
        "\" type=\"LeftButtonDown\" x=\"150\" y=\"120\" x1=\"100\" y1=\"100\" x2=\"200\" "
        "y2=\"140\"/></taskRule>")));
    GUITask* a = manager->getTaskById("a");
    EXPECT_NEAR(a->GetDuration(), c.movement, 1e-9);
    EXPECT_DOUBLE_EQ(a->GetDurationOptimal(), c.pauseMs / 1000.0);
    ASSERT_EQ(manager->GetNumMousePaths(), 1u);
    GUIEvent* path = manager->GetMousePath(0);
    EXPECT_EQ(path->GetOptimalNumMouseSteps(), c.optimalPoints);
    ASSERT_EQ(path->GetOptimalMousePath().size(), static_cast<std::size_t>(c.optimalPoints));
    EXPECT_EQ(path->GetOptimalMousePath().back(), cv::Point(150, 120));
    EXPECT_EQ(path->GetNumMouseSteps(), c.pathPoints);
    EXPECT_EQ(path->GetMousePath().size(), static_cast<std::size_t>(c.pathPoints));
  }
}

TEST_F(GUIScenarioTest, ATaskRuleOfAnUnknownTaskLeavesNoRulesAndNoScenario) {
  OwnedManager manager;
  const std::string path =
      WriteScenario(std::string(kClick) + "<taskRule name=\"x\" id=\"nowhere\"/>");
  EXPECT_FALSE(manager->LoadGuiScenarioFile(path));
  EXPECT_EQ(manager->GetNumRules(), 0u);
  EXPECT_EQ(manager->GetNumMousePaths(), 0u);
  EXPECT_EQ(manager->GetScenarioXml(), "");
  for (unsigned i = 0; i < manager->GetNumTasks(); ++i)
    EXPECT_EQ(manager->GetTask(i)->GetNumRules(), 0u);
}

TEST_F(GUIScenarioTest, AClickBecomesAChainOfRulesClosedByTheTaskSuccessRule) {
  OwnedManager manager;
  ASSERT_TRUE(manager->LoadGuiScenarioFile(WriteScenario(kClick, "sub")));
  EXPECT_EQ(manager->GetTaskModelFileName(), "tasks.usi");
  GUITask* a = manager->getTaskById("a");
  ASSERT_NE(a, nullptr);
  const char* names[] = {"click", "down_moveMouse", "down", "up_moveMouse", "up", "a_Success"};
  ASSERT_EQ(a->GetNumRules(), 6u);
  for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(a->GetRule(i)->GetName(), names[i]);
  EXPECT_EQ(manager->GetNumRules(), 7u);  // the set-up rule of the root task too
  EXPECT_EQ(manager->getTaskRuleByName("setUp")->GetCurrentState(), GUITaskRule::Succeeded);
  EXPECT_EQ(a->GetRule(2)->GetResult(0)->GetType(), GUITaskRuleResult::GUI_PressMouseButton);
  EXPECT_EQ(a->GetRule(4)->GetResult(0)->GetType(), GUITaskRuleResult::GUI_ReleaseMouseButton);
  EXPECT_EQ(a->GetRule(5)->GetCondition(0)->GetName(), "0_TimesRuleHasBeenCalled");
  ASSERT_EQ(manager->getMousePresses().size(), 1u);
  EXPECT_EQ(manager->getMouseROIS()[0], cv::Rect(100, 100, 100, 40));
  // The path starts where the window's corner puts the pointer and ends at the target's centre.
  ASSERT_EQ(manager->GetNumMousePaths(), 2u);
  GUIEvent* path = manager->GetMousePath(0);
  EXPECT_EQ(path->GetId(), "down_mousePath");
  EXPECT_EQ(path->GetMousePath().back(), cv::Point(150, 120));
  // One second recorded: 40 steps of 0.025 s on the optimal path, its last point the centre.
  EXPECT_EQ(path->GetOptimalNumMouseSteps(), 40);
  EXPECT_EQ(path->GetOptimalMousePath().back(), cv::Point(150, 120));
  EXPECT_DOUBLE_EQ(a->GetDurationOptimal(), 1.1);
  // Half the target's width along the approach, in pixels like the target.
  EXPECT_NEAR(path->GetAcceptableDistanceFromTarget(),
              0.5 * 40.0 * std::hypot(830.0, 704.0) / 704.0, 1e-9);
  // Without a human no cognitive model is kept, yet the press counts its locate and read delays.
  EXPECT_EQ(manager->GetCognitiveRunner(), nullptr);
  EXPECT_EQ(a->GetRule(2)->GetNumDelays(), 2);
}

TEST_F(GUIScenarioTest, TheCognitiveModelsGoToTheRunnerOfTheHumanThatPerformsTheScenario) {
  std::unique_ptr<HumanModel> human(new HumanModel());
  CognitiveACTR* runner = human->GetCognitiveModule()->GetACTR();
  const std::string path = WriteScenario(kClick);
  for (int load = 0; load < 2; ++load) {
    // Each scenario replaces the models of the one before.
    OwnedManager manager;
    manager->SetHumanModel(human.get());
    ASSERT_TRUE(manager->LoadGuiScenarioFile(path));
    EXPECT_EQ(manager->GetCognitiveRunner(), runner);
    ASSERT_EQ(runner->GetNumModels(), 2u) << "load " << load;
    EXPECT_EQ(runner->GetModel(0)->GetType(), CognitiveACTR_Model::T_Locate);
    EXPECT_EQ(runner->GetModel(1)->GetType(), CognitiveACTR_Model::T_Read);
    // The runner stays the human's: another human leaves the manager without it.
    manager->SetHumanModel(human.get());
    EXPECT_EQ(manager->GetCognitiveRunner(), runner);
    manager->SetHumanModel(nullptr);
    EXPECT_EQ(manager->GetCognitiveRunner(), nullptr);
  }
}

TEST_F(GUIScenarioTest, SavingAScenarioAndReadingRuleElementsChangeNothing) {
  OwnedManager manager;
  ASSERT_TRUE(manager->LoadGuiScenarioFile(WriteScenario(kClick)));
  manager->SaveScenarioToXml("saved.xml");
  EXPECT_FALSE(std::filesystem::exists("saved.xml"));
  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, "scenario.xml", 0);
  ASSERT_NE(root, nullptr);
  GUITaskRule* rule = manager->getTaskRuleByName("down");
  ASSERT_NE(rule, nullptr);
  const unsigned conditions = rule->GetNumConditions();
  const unsigned results = rule->GetNumResults();
  EXPECT_TRUE(manager->parseConditionElement(root, rule));
  EXPECT_TRUE(manager->parseResultElement(root, rule));
  EXPECT_EQ(rule->GetNumConditions(), conditions);
  EXPECT_EQ(rule->GetNumResults(), results);
  EXPECT_EQ(manager->GetNumRules(), 7u);
}

TEST_F(GUIScenarioTest, KeysOfATextAreCollectedIntoOneTextEntry) {
  OwnedManager manager;
  const std::string body =
      "<taskrule name=\"setUp\" id=\"root\"/><taskrule name=\"type\" id=\"a\">"
      "<event id=\"s\" type=\"KeyDown\" key=\"16\" text=\"1\"/>"
      "<event id=\"k1\" type=\"KeyDown\" key=\"65\" text=\"1\"/>"
      "<event id=\"k2\" type=\"KeyDown\" key=\"66\" text=\"1\"/>"
      "<event id=\"k3\" type=\"KeyDown\" key=\"50\" text=\"1\"/>"
      "<event id=\"end\" type=\"KeyDown\" key=\"13\" text=\"2\"/>"
      "<event id=\"shift\" type=\"KeyDown\" key=\"16\" text=\"0\"/></taskrule>";
  ASSERT_TRUE(manager->LoadGuiScenarioFile(WriteScenario(body)));
  GUITask* a = manager->getTaskById("a");
  // The task-rule's rule, the two rules of the text's end, the success rule; Shift adds none.
  ASSERT_EQ(a->GetNumRules(), 4u);
  EXPECT_EQ(a->GetRule(1)->GetName(), "end_WaitTextEntry");
  GUITaskRuleResult* text = a->GetRule(2)->GetResult(0);
  EXPECT_EQ(text->GetType(), GUITaskRuleResult::GUI_EnterText);
  EXPECT_EQ(text->GetTextEntry(), "Ab2");
  EXPECT_EQ(text->GetParam(0), 13.0);
}

TEST_F(GUIScenarioTest, CharactersOfKeysFollowAUsLayout) {
  struct Case {
    int key;
    bool shift;
    char ch;
  };
  for (const Case& c :
       {Case{32, false, ' '}, Case{'1', true, '!'}, Case{'0', true, ')'}, Case{'7', false, '7'},
        Case{'Q', false, 'q'}, Case{'Q', true, 'Q'}, Case{99, true, '3'}, Case{186, false, 0}})
    EXPECT_EQ(GUITaskManager::getCharFromVK(c.key, c.shift), c.ch) << c.key;
}

// A simulation of the interface-use modes holds its engine from its construction, which sets the
// interface-use time step; its steps only advance the time by that step.
TEST_F(GUIScenarioTest, ASimulationOfAnInterfaceUseModeHoldsItsEngineFromTheStart) {
  ASSERT_NE(sim->GetGuiTaskManager(), nullptr);
  EXPECT_EQ(sim->GetGuiTaskManager()->GetRunState(), GUITaskManager::NotStarted);
  EXPECT_EQ(sim->GetTaskManager(), nullptr);
  EXPECT_DOUBLE_EQ(KestrumObject::GetGlobalTimeStep(), 0.025);
  sim->Update();
  sim->RunStep(false);
  sim->RunStep(true);
  EXPECT_DOUBLE_EQ(KestrumObject::GetGlobalTime(), 0.05);
  // The node tree takes it as the simulation's child.
  KestrumNode::CleanUp();
  EXPECT_EQ(sim->GetGuiTaskManager()->AsNode()->GetNodeParent(),
            static_cast<KestrumNode*>(sim.get()));
}

TEST_F(GUIScenarioTest, ACascadeRunClicksThroughTheChainAndLogsTheTasks) {
  OwnedManager manager;
  const std::string enter =
      "<taskRule name=\"enter\" id=\"b\"><event id=\"kd\" time=\"1500\" type=\"KeyDown\" "
      "key=\"13\"/><event id=\"ku\" time=\"1600\" type=\"KeyUp\" key=\"13\"/></taskRule>";
  ASSERT_TRUE(manager->LoadGuiScenarioFile(WriteScenario(kClick + enter)));
  manager->setCascadeMode(true);
  manager->Run();  // hands over the diagonal only
  EXPECT_EQ(manager->GetCurrentState(), GUITaskManager::NotStarted);
  manager->SetCurrentState(GUITaskManager::Running);
  int steps = 0;
  while (manager->GetCurrentState() == GUITaskManager::Running && steps < 2000) {
    manager->Run();
    ++steps;
  }
  EXPECT_EQ(manager->GetCurrentState(), GUITaskManager::Succeeded);
  EXPECT_EQ(manager->GetCurrentFeedback(), "All tasks completed successfully!");
  EXPECT_TRUE(screen.records.empty());
  EXPECT_EQ(manager->getTaskById("b")->GetCurrentState(), GUITask::Succeeded);
  // The root waits once as an empty element; each leaf opens and closes its own.
  EXPECT_EQ(CountRecords(SimulationAction::K_TaskWithoutEvents), 1u);
  EXPECT_EQ(CountRecords(SimulationAction::K_TaskStart), 2u);
  EXPECT_EQ(CountRecords(SimulationAction::K_TaskEnd), 2u);
  EXPECT_EQ(CountRecords(SimulationAction::K_ButtonPress), 1u);
  EXPECT_EQ(CountRecords(SimulationAction::K_ButtonRelease), 1u);
  EXPECT_EQ(CountRecords(SimulationAction::K_KeyPress), 1u);
  EXPECT_GT(CountRecords(SimulationAction::K_MouseMove), 10u);
}

TEST_F(GUIScenarioTest, EveryChainOfEnabledTasksIsRun) {
  OwnedManager manager;
  std::ofstream("tasks2.usi")
      << "<taskModel><task id=\"root\" name=\"R\" type=\"abstraction\">"
         "<task id=\"a\" name=\"A\" type=\"i\"/><task id=\"b\" name=\"B\" type=\"i\"/>"
         "</task></taskModel>";
  std::ofstream("two.xml") << "<scenario x=\"0\" y=\"0\" w=\"1\" h=\"1\" resw=\"10\" "
                              "resh=\"10\" diag=\"1\" path=\"tasks2.usi\"/>";
  ASSERT_TRUE(manager->LoadGuiScenarioFile("two.xml"));
  // The waiting abstraction task is logged once, however often the next task is looked for.
  manager->GetNextFreeTask();
  manager->GetNextFreeTask();
  EXPECT_EQ(CountRecords(SimulationAction::K_TaskWithoutEvents), 1u);
  manager->getTaskById("a")->SetCurrentState(GUITask::Succeeded);
  // a's chain is done; b stands at the start of a chain of its own.
  EXPECT_EQ(manager->GetNextFreeTask(), manager->getTaskById("b"));
}

}  // namespace
}  // namespace guitest
