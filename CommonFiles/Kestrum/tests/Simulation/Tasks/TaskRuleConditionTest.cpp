// Task-rule conditions: counts and names of every type, the units the scenario reader stores and
// the writer writes back, and the tests themselves on the kitchen's human and objects.
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Body/Bone.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Body/DataPredefined.h"
#include "Foundation/SimMath.h"
#include "Human/Model/HumanModel.h"
#include "ScenarioFixture.h"
#include "Scene/MoveableObject.h"
#include "Scene/MoveableToHumanLink.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/SceneModel.h"
#include "TaskFixtures.h"
#include "tests/support/FatalMessages.h"

using scenariotest::KitchenSimulation;

namespace {

// A scenario on the cabinet-look task model with a rule "Other" and a rule "Probe" holding one
// condition; returns the condition read.
TaskRuleCondition* ReadProbe(KitchenSimulation& f, const std::string& condition) {
  const std::string text =
      "<scenario taskModelUsi=\"Data/Scenarios/LookAtObject.usi\">\n"
      "<pose name=\"headLevel\"><joint name=\"Neck_joint\" Flexion=\"0\" /></pose>\n"
      "<taskRule name=\"Probe\" parentTask=\"lookAtCabinet\">" +
      condition +
      "</taskRule>\n<taskRule name=\"Other\" parentTask=\"lookAtCabinet\" />\n</scenario>\n";
  if (!f.LoadText("probe.xml", text)) return nullptr;
  return f.Manager()->GetTaskRule(std::string("Probe"))->GetCondition(0u);
}

// The condition's element as written by the scenario writer.
std::string Written(TaskRuleCondition* condition) {
  {
    std::ofstream out("condition.xml");
    condition->SaveToXml(out, 0);
  }
  return vantor::test::ReadFile("condition.xml");
}

struct UnitCase {
  const char* condition;
  double stored;
  const char* written;
};

}  // namespace

TEST(TaskRuleCondition, CountsNamesAndTypeTexts) {
  const unsigned elements[] = {1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 1};
  const unsigned params[] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0};
  static_assert(sizeof elements / sizeof elements[0] == TaskRuleCondition::NumTypes,
                "a row a type");
  static_assert(sizeof params / sizeof params[0] == TaskRuleCondition::NumTypes, "a row a type");
  for (int t = 0; t < TaskRuleCondition::NumTypes; ++t) {
    SCOPED_TRACE(t);
    const auto type = static_cast<TaskRuleCondition::Type>(t);
    TaskRuleCondition condition(type);
    EXPECT_EQ(condition.GetNumElements(), elements[t]);
    EXPECT_EQ(condition.GetNumParams(), params[t]);
    EXPECT_EQ(condition.GetName(), "?_" + TaskRuleCondition::s_vTypeToStr[t]);
    EXPECT_EQ(TaskRuleCondition::ConvertStrToType(TaskRuleCondition::s_vTypeToStr[t]), type);
    tasktest::ExpectParamsByReference(condition);
  }
  EXPECT_FALSE(tasktest::HasPublicArraySizes<TaskRuleCondition>::value);
  EXPECT_EQ(TaskRuleCondition::ConvertStrToType("taskjuststarted"), TaskRuleCondition::NumTypes);
  TaskRuleCondition condition(TaskRuleCondition::HumanoidIsFree);
  condition.SetIdx(3);
  EXPECT_EQ(condition.GetName(), "3_HumanoidIsFree");
  EXPECT_TRUE(kestrumtest::StopsWith([&] { condition.SetElement(0, nullptr); }, "0362"));
}

// Counts gain 0.1, states 0.5, degrees become radians; the writer gives back what was read.
TEST(TaskRuleCondition, ReaderStoresModelUnitsAndTheWriterGivesThemBack) {
  const double degree = M_PI / 180.0;
  const UnitCase cases[] = {
      {"<condition type=\"TimesRuleHasBeenCalled\" data1=\"Other\" param1=\"3\" />", 3.1,
       "<condition type=\"TimesRuleHasBeenCalled\" data1=\"Other\" param1=\"3\" />\n"},
      {"<condition type=\"TimesTaskHasBeenCalled_GreaterThan\" param1=\"2\" />", 2.1,
       "<condition type=\"TimesTaskHasBeenCalled_GreaterThan\" param1=\"2\" />\n"},
      {"<condition type=\"RuleStateIs\" data1=\"Other\" param1=\"Running\" />", 1.5,
       "<condition type=\"RuleStateIs\" data1=\"Other\" param1=\"Running\" />\n"},
      {"<condition type=\"TimeSinceRuleStarted_GreaterThan\" data1=\"Other\" param1=\"2.5\" />",
       2.5,
       "<condition type=\"TimeSinceRuleStarted_GreaterThan\" data1=\"Other\" param1=\"2.5\" />\n"},
      {"<condition type=\"DistanceAll_CurrentAnglesToSpecificPose_LessThan\" "
       "data1=\"headLevel\" param1=\"0.5\" />",
       0.5 * degree,
       "<condition type=\"DistanceAll_CurrentAnglesToSpecificPose_LessThan\" "
       "data1=\"headLevel\" param1=\"0.5\" />\n"},
      {"<condition type=\"DofValue_LessThan\" data1=\"doorHinge\" data2=\"0\" param1=\"90\" />",
       M_PI / 2,
       "<condition type=\"DofValue_LessThan\" data1=\"doorHinge\" data2=\"0\" "
       "param1=\"90\" />\n"},
      {"<condition type=\"DofValue_GreaterThan\" data1=\"drawerSlide\" data2=\"0\" "
       "param1=\"90\" />",
       90,
       "<condition type=\"DofValue_GreaterThan\" data1=\"drawerSlide\" data2=\"0\" "
       "param1=\"90\" />\n"},
      {"<condition type=\"DistanceAverage_EndEffectorsFromPoiSet_LessThan\" "
       "data1=\"RightShoulder_RightWrist_1ef\" data2=\"drawerReach\" param1=\"0.05\" />",
       0.05,
       "<condition type=\"DistanceAverage_EndEffectorsFromPoiSet_LessThan\" "
       "data1=\"RightShoulder_RightWrist_1ef\" data2=\"drawerReach\" param1=\"0.05\" />\n"},
      {"<condition type=\"HumanoidHoldsMoveable\" data1=\"drawer\" />", 0,
       "<condition type=\"HumanoidHoldsMoveable\" data1=\"drawer\" />\n"},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.condition);
    KitchenSimulation f;
    TaskRuleCondition* condition = ReadProbe(f, c.condition);
    ASSERT_NE(condition, nullptr);
    EXPECT_NEAR(condition->GetParam(0), c.stored, 1e-12);
    KestrumNode::CleanUp();
    EXPECT_EQ(Written(condition), c.written);
  }
}

// The task types take the rule's task, the freedom type the human; nothing is read for them.
TEST(TaskRuleCondition, ReaderGivesTaskAndHumanConditionsTheirElements) {
  {
    KitchenSimulation f;
    TaskRuleCondition* started = ReadProbe(f, "<condition type=\"TaskJustStarted\" data1=\"x\" />");
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->GetElement(0), f.Manager()->GetTask(std::string("lookAtCabinet")));
    KestrumNode::CleanUp();
    EXPECT_EQ(Written(started), "<condition type=\"TaskJustStarted\" />\n");
  }
  KitchenSimulation g;
  TaskRuleCondition* free = ReadProbe(g, "<condition type=\"HumanoidIsFree\" />");
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->GetElement(0), g.sim->GetHumanModel());
}

// The holding test names a moveable of the scene: a static object or no object is the reader's
// fatal "0736".
// It holds while a link holds that moveable to a bone of the simulation's human, and only then.
TEST(TaskRuleCondition, HoldingTestsTheLinksOfTheHumansBonesToTheMoveable) {
  for (const char* name : {"wallShelf", "jug"}) {
    KitchenSimulation refused;
    const std::string condition =
        std::string("<condition type=\"HumanoidHoldsMoveable\" data1=\"") + name + "\" />";
    EXPECT_TRUE(kestrumtest::StopsWith([&] { ReadProbe(refused, condition); }, "0736")) << name;
  }
  KitchenSimulation f;
  TaskRuleCondition* holds =
      ReadProbe(f, "<condition type=\"HumanoidHoldsMoveable\" data1=\"jar\" />");
  ASSERT_NE(holds, nullptr);
  SceneModel* scene = f.sim->GetSceneModel();
  MoveableObject* jar = scene->GetMoveableObject("jar");
  MoveableObject* drawer = scene->GetMoveableObject("drawer");
  EXPECT_EQ(holds->GetElement(0), jar);
  Bone* hand = f.sim->GetHumanModel()->GetBoneManager()->GetBone("RightHand");
  EXPECT_FALSE(holds->IsConditionVerified());
  f.Manager()->AddMoveableToHumanLink(
      new MoveableToHumanLink(hand, drawer, MoveableToHumanLink::LT_Ball, 0.0));
  EXPECT_FALSE(holds->IsConditionVerified());  // another moveable held
  f.Manager()->AddMoveableToHumanLink(
      new MoveableToHumanLink(hand, jar, MoveableToHumanLink::LT_Ball, 0.0));
  EXPECT_TRUE(holds->IsConditionVerified());
  f.Manager()->RemoveMoveableToHumanLink(hand, jar);
  EXPECT_FALSE(holds->IsConditionVerified());
  f.Manager()->RemoveAllMoveableToHumanLinks();
}

// A freedom test is read into a manager that has no human model, with no element of its own; it
// then tests the human of the simulation (and holds no more without one), and is written back as
// it was read.
TEST(TaskRuleCondition, AFreedomTestIsReadWithoutAHumanModel) {
  KitchenSimulation f;
  tasktest::OwnedManager manager;
  std::ofstream("free.xml") << "<scenario taskModelUsi=\"Data/Scenarios/LookAtObject.usi\">\n"
                               "<taskRule name=\"Probe\" parentTask=\"lookAtCabinet\">"
                               "<condition type=\"HumanoidIsFree\" /></taskRule>\n</scenario>\n";
  ASSERT_TRUE(manager->LoadScenarioFile("free.xml"));
  TaskRuleCondition* free = manager->GetTaskRule(std::string("Probe"))->GetCondition(0u);
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->GetType(), TaskRuleCondition::HumanoidIsFree);
  EXPECT_EQ(free->GetElement(0), nullptr);
  EXPECT_TRUE(free->IsConditionVerified());  // the kitchen's human stands still
  EXPECT_EQ(Written(free), "<condition type=\"HumanoidIsFree\" />\n");
  f.sim.reset();
  EXPECT_FALSE(free->IsConditionVerified());
}

TEST(TaskRuleCondition, TestsOnRulesTasksDofsAndTheHuman) {
  KitchenSimulation f;
  ASSERT_TRUE(f.Load("Data/Scenarios/LookAtObject.xml"));
  KestrumObject::SetSimulationLevel(1);
  TaskRule* rule = f.Manager()->GetTaskRule(std::string("TurnHead"));
  Task* task = f.Manager()->GetTask(std::string("lookAtCabinet"));
  ObjectDof* hinge = f.sim->GetSceneModel()->GetDofChain("doorHinge")->GetDof(0u);
  DataPredefined* pose = f.Manager()->GetPose(std::string("headLevel"));

  struct Case {
    TaskRuleCondition::Type type;
    KestrumNode* element;
    double p;
    bool holds;
  };
  const Case cases[] = {
      {TaskRuleCondition::TimeSinceRuleStarted_GreaterThan, rule, 2, false},
      {TaskRuleCondition::TimeSinceRuleStarted_GreaterThan, rule, -1, true},  // never ran
      {TaskRuleCondition::TimesRuleHasBeenCalled, rule, 0.1, true},
      {TaskRuleCondition::TimesRuleHasBeenCalled_GreaterThan, rule, -1, false},  // unsigned
      {TaskRuleCondition::RuleStateIs, rule, 0.5, true},
      {TaskRuleCondition::RuleStateIs, rule, 2.5, false},
      {TaskRuleCondition::TaskNotStarted, task, 0, true},
      {TaskRuleCondition::TaskJustStarted, task, 0, false},
      {TaskRuleCondition::TimesTaskHasBeenCalled_GreaterThan, task, 0.1, false},
      {TaskRuleCondition::DofValue_LessThan, hinge, hinge->GetValue(), true},  // at most
      {TaskRuleCondition::DofValue_GreaterThan, hinge, hinge->GetValue(), false},
      {TaskRuleCondition::DistanceAll_CurrentAnglesToSpecificPose_LessThan, pose, M_PI, true},
      {TaskRuleCondition::DistanceAll_CurrentAnglesToSpecificPose_GreaterThan, pose, M_PI, false},
      {TaskRuleCondition::HumanoidIsFree, f.sim->GetHumanModel(), 0, true},
      {TaskRuleCondition::L0_PassAsTrue, nullptr, 0, false},
      {TaskRuleCondition::L0_ComparePoseValid, pose, 0, false},
      {TaskRuleCondition::L0_ComparePoseInvalid, pose, 0, false},
      {TaskRuleCondition::HumanoidNotAbleToSee, nullptr, 0, false},
      {TaskRuleCondition::OnLoadScenario, nullptr, 0, false},
  };
  f.Manager()->SetCurrentFeedback("unchanged");
  for (const Case& c : cases) {
    SCOPED_TRACE(TaskRuleCondition::s_vTypeToStr[c.type] + " " + std::to_string(c.p));
    TaskRuleCondition condition(c.type);
    if (c.element) condition.SetElement(0, c.element);
    condition.SetParam(0, c.p);
    EXPECT_EQ(condition.IsConditionVerified(), c.holds);
  }
  // At level 1 the pose checks test nothing and leave the feedback.
  EXPECT_EQ(f.Manager()->GetCurrentFeedback(), "unchanged");

  // Once the task runs for the first time it has just started.
  task->SetCurrentState(Task::Running);
  task->Run();
  TaskRuleCondition started(TaskRuleCondition::TaskJustStarted);
  started.SetElement(0, task);
  EXPECT_TRUE(started.IsConditionVerified());
  task->Run();
  EXPECT_FALSE(started.IsConditionVerified());
}

// At simulation level 0 the pose checks test the pose against the human's limits; a pose beyond
// them (here: the human's neck made stiffer than when the pose was read) fails the valid check
// and gives its reason to the task manager's feedback.
TEST(TaskRuleCondition, LevelZeroPoseChecksAndFeedback) {
  KitchenSimulation f;
  ASSERT_TRUE(f.LoadText("poses.xml",
                         "<scenario taskModelUsi=\"Data/Scenarios/LookAtObject.usi\">\n"
                         "<pose name=\"nod\"><joint name=\"Neck_joint\" Flexion=\"20\" />"
                         "</pose>\n</scenario>\n"));
  KestrumObject::SetSimulationLevel(0);
  auto check = [&](TaskRuleCondition::Type type) {
    TaskRuleCondition condition(type);
    condition.SetElement(0, f.Manager()->GetPose(std::string("nod")));
    return condition.IsConditionVerified();
  };
  f.Manager()->SetCurrentFeedback("unchanged");
  EXPECT_TRUE(TaskRuleCondition(TaskRuleCondition::L0_PassAsTrue).IsConditionVerified());
  EXPECT_TRUE(check(TaskRuleCondition::L0_ComparePoseValid));
  EXPECT_FALSE(check(TaskRuleCondition::L0_ComparePoseInvalid));
  EXPECT_EQ(f.Manager()->GetCurrentFeedback(), "unchanged");

  DataConfiguration* current = f.sim->GetHumanModel()->GetJointManager()->GetDataConfiguration();
  current->GetJointData("Neck_joint")->GetDof(0u)->SetAngleMax(SimMath::ToRad(10));
  EXPECT_FALSE(check(TaskRuleCondition::L0_ComparePoseValid));
  EXPECT_TRUE(check(TaskRuleCondition::L0_ComparePoseInvalid));
  EXPECT_NE(f.Manager()->GetCurrentFeedback().find("Neck_joint"), std::string::npos);
  KestrumObject::SetSimulationLevel(1);
}
