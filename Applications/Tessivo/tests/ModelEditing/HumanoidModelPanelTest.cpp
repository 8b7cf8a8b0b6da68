// The Humanoid page on the kitchen with the door-opening scenario: posture selection and
// preview, shifts and turns of a posture's base, and "Set as Initial" in each shape the root
// task's rules can have, saved and read back by the task engine.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "Body/BoneJointManager.h"
#include "Body/DataPredefined.h"
#include "EditorSession.h"
#include "Human/Model/HumanModel.h"
#include "ModelEditing/HumanoidModelPanel.h"
#include "PanelHost.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"
#include "TestSupport.h"

namespace tessivotest {
namespace {

constexpr int kSetAsInitial = 11011;

class HumanoidPageTest : public ::testing::Test {
 protected:
  void Start(bool withScenario) {
    std::vector<std::string> args = {"-s", "Data/SceneModels/Kitchen.xml"};
    if (withScenario) {
      args.push_back("-sc");
      args.push_back("Data/Scenarios/OpenDoor.xml");
    }
    ASSERT_TRUE(editor.Start(args));
    page = editor.Frame()->m_humanoidPanel;
    tasks = editor.Frame()->GetSimulation()->GetTaskManager();
    page->UpdatePostureTree();
  }
  Task* Root() { return tasks->GetRootTask(); }
  void SetAsInitial() { Send(page->FindWindow(kSetAsInitial), wxEVT_BUTTON); }
  // The pose the first ApplyPoseInstantly result of the rule applies, else null.
  static KestrumNode* AppliedPose(TaskRule* rule) {
    for (unsigned i = 0; i < rule->GetNumResults(); ++i)
      if (rule->GetResult(i)->GetType() == TaskRuleResult::Type_ApplyPoseInstantly)
        return rule->GetResult(i)->GetElement(0);
    return nullptr;
  }
  static bool OnLoad(TaskRule* rule) {
    for (unsigned c = 0; c < rule->GetNumConditions(); ++c)
      if (rule->GetCondition(c)->GetType() == TaskRuleCondition::OnLoadScenario) return true;
    return false;
  }
  TaskRule* AddRule(const std::string& name, bool onLoad) {
    auto* rule = new TaskRule(name, Root()->GetId());
    if (onLoad) rule->AddCondition(new TaskRuleCondition(TaskRuleCondition::OnLoadScenario));
    Root()->AddRule(rule);
    KestrumNode::CleanUp();
    return rule;
  }

  // Saves the scenario, loads it again through the main frame as the File menu does, and checks
  // that the root task applies "InitialPosture" when it is loaded, through `holder`'s result.
  // The saved scenario names its task model relative to its own folder, so the task model is
  // placed beside it.
  void ExpectReloadedOnLoadPose(const std::string& holder) {
    const std::string path = editor.Dir().File("reloaded.xml");
    const std::string taskModel = vantor::test::SourceDir() + "/Data/Scenarios/OpenDoor.usi";
    if (access(editor.Dir().File("OpenDoor.usi").c_str(), F_OK) != 0) {
      ASSERT_EQ(symlink(taskModel.c_str(), editor.Dir().File("OpenDoor.usi").c_str()), 0);
    }
    ASSERT_TRUE(tasks->SaveScenarioToXml(path.c_str()));
    const size_t messages = editor.Asker().Messages().size();
    editor.Frame()->LoadScenario(wxString::FromUTF8(path));
    EXPECT_EQ(editor.Asker().Messages().size(), messages) << editor.Asker().Messages().back();
    tasks = editor.Frame()->GetSimulation()->GetTaskManager();
    ASSERT_NE(Root(), nullptr);
    DataPredefined* initial = tasks->GetPose("InitialPosture");
    ASSERT_NE(initial, nullptr);
    TaskRule* rule = nullptr;
    for (unsigned r = 0; r < Root()->GetNumRules(); ++r)
      if (Root()->GetRule(r)->GetName() == holder) rule = Root()->GetRule(r);
    ASSERT_NE(rule, nullptr) << holder;
    EXPECT_TRUE(OnLoad(rule));
    EXPECT_EQ(AppliedPose(rule), initial);
  }

  EditorSession editor;
  HumanoidModelPanel* page = nullptr;
  TaskManager* tasks = nullptr;
};

TEST_F(HumanoidPageTest, WithoutATaskModelSetAsInitialOnlyComplains) {
  Start(false);
  const unsigned poses = tasks ? tasks->GetNumPoses() : 0;
  SetAsInitial();
  ASSERT_FALSE(editor.Asker().Messages().empty());
  EXPECT_EQ(editor.Asker().Messages().back(), "Error: No Task Model has been loaded");
  EXPECT_EQ(tasks ? tasks->GetNumPoses() : 0, poses);
}

TEST_F(HumanoidPageTest, SetAsInitialMakesOrRepointsTheOnLoadRuleAndSurvivesSaving) {
  Start(true);
  ASSERT_NE(Root(), nullptr);
  ASSERT_EQ(Root()->GetNumRules(), 0u);
  SetAsInitial();
  DataPredefined* initial = tasks->GetPose("InitialPosture");
  ASSERT_NE(initial, nullptr);
  EXPECT_FALSE(initial->GetIgnoreGlobalTransform());
  ASSERT_EQ(Root()->GetNumRules(), 1u);
  TaskRule* onLoad = Root()->GetRule(0u);
  EXPECT_EQ(onLoad->GetName(), "On Load");
  EXPECT_TRUE(OnLoad(onLoad));
  EXPECT_EQ(AppliedPose(onLoad), initial);
  EXPECT_EQ(editor.Asker().Questions().back().caption, "Warning");

  // A second press keeps the one pose and the one rule.
  const unsigned poses = tasks->GetNumPoses();
  const size_t questions = editor.Asker().Questions().size();
  SetAsInitial();
  EXPECT_EQ(tasks->GetNumPoses(), poses);
  EXPECT_EQ(Root()->GetNumRules(), 1u);
  EXPECT_EQ(onLoad->GetNumResults(), 1u);
  EXPECT_EQ(AppliedPose(onLoad), initial);
  EXPECT_EQ(editor.Asker().Questions().size(), questions);

  vantor::test::ScopedWorkDir dir;
  ASSERT_TRUE(tasks->SaveScenarioToXml(dir.File("saved.xml").c_str()));
  std::ifstream in(dir.File("saved.xml"));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("On Load"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("OnLoadScenario"), std::string::npos);
  EXPECT_NE(text.str().find("InitialPosture"), std::string::npos);
  ExpectReloadedOnLoadPose("On Load");
}

// The shapes a root task's rules can have, and the rule whose pose result "Set as Initial"
// points at "InitialPosture" (made there when missing); the other rules stay as they were.
struct RuleShape {
  const char* what;
  // Per rule: whether it has an OnLoadScenario condition and an ApplyPoseInstantly result.
  std::vector<std::pair<bool, bool>> rules;
  int holder;  // index of the rule that ends up applying the initial posture
};

void PrintTo(const RuleShape& shape, std::ostream* out) { *out << shape.what; }

class HumanoidRuleShapes : public HumanoidPageTest,
                           public ::testing::WithParamInterface<RuleShape> {};

TEST_P(HumanoidRuleShapes, SetAsInitialPicksTheRuleAndTheReloadedScenarioKeepsIt) {
  Start(true);
  ASSERT_NE(Root(), nullptr);
  ASSERT_GT(tasks->GetNumPoses(), 0u);
  DataPredefined* other = tasks->GetPose(0u);
  std::vector<TaskRule*> rules;
  for (size_t i = 0; i < GetParam().rules.size(); ++i) {
    rules.push_back(AddRule("rule" + std::to_string(i), GetParam().rules[i].first));
    if (GetParam().rules[i].second) {
      auto* result = new TaskRuleResult(TaskRuleResult::Type_ApplyPoseInstantly);
      result->SetElement(0, other);
      rules.back()->AddResult(result);
    }
  }
  KestrumNode::CleanUp();
  std::vector<std::pair<unsigned, unsigned>> counts;
  for (TaskRule* rule : rules) counts.emplace_back(rule->GetNumConditions(), rule->GetNumResults());

  const size_t questions = editor.Asker().Questions().size();
  SetAsInitial();
  DataPredefined* initial = tasks->GetPose("InitialPosture");
  ASSERT_NE(initial, nullptr);
  EXPECT_EQ(editor.Asker().Questions().size(), questions);
  EXPECT_EQ(Root()->GetNumRules(), rules.size());
  const int holder = GetParam().holder;
  for (size_t i = 0; i < rules.size(); ++i) {
    SCOPED_TRACE(i);
    if (static_cast<int>(i) == holder) {
      EXPECT_TRUE(OnLoad(rules[i]));
      EXPECT_EQ(AppliedPose(rules[i]), initial);
      EXPECT_LE(rules[i]->GetNumResults(), counts[i].second + 1);
    } else {
      EXPECT_EQ(rules[i]->GetNumConditions(), counts[i].first);
      EXPECT_EQ(rules[i]->GetNumResults(), counts[i].second);
      if (GetParam().rules[i].second) {
        EXPECT_EQ(AppliedPose(rules[i]), other);
      }
    }
  }
  ExpectReloadedOnLoadPose("rule" + std::to_string(holder));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, HumanoidRuleShapes,
    ::testing::Values(
        // An on-load rule without a pose result gets one; a later rule without either stays.
        RuleShape{"onLoadWithoutResult", {{true, false}, {false, false}}, 0},
        // Rules, none on loading: the last one gets the condition and the result.
        RuleShape{"noOnLoadRule", {{false, false}, {false, false}}, 1},
        // Two on-load rules with pose results: the later rule's result is re-pointed.
        RuleShape{"laterResultWins", {{true, true}, {false, false}, {true, true}}, 2}),
    [](const ::testing::TestParamInfo<RuleShape>& shape) { return std::string(shape.param.what); });

TEST_F(HumanoidPageTest, SelectionPreviewAndBaseSteps) {
  Start(true);
  ASSERT_GT(tasks->GetNumPoses(), 0u);
  DataPredefined* pose = tasks->GetPose(0u);
  wxTreeCtrl* tree = page->GetTree();
  wxTreeItemIdValue cookie;
  const wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
  ASSERT_EQ(page->ItemPose(item), pose);
  // With "Preview" cleared the human keeps its pose at start; ticked, it shows the posture.
  HumanModel* human = CVantorLibrary::Instance().GetHumanModel();
  ASSERT_NE(human, nullptr);
  BoneJointManager* joints = human->GetJointManager();
  // The scenario's posture places the body only: where the human stands tells the two apart.
  const auto shownDifference = [&](DataConfiguration* from) {
    return (joints->GetDataConfiguration()->GetPosAbs() - from->GetPosAbs()).length();
  };
  ASSERT_GT(shownDifference(pose), 1e-3) << "the posture must differ from the pose at start";
  tree->SelectItem(item);
  EXPECT_TRUE(page->GetTranslationCaption().StartsWith("Translation(m) X: "));
  EXPECT_LT(shownDifference(joints->GetDataConfigurationAtStart()), 1e-6);
  Tick(page->GetPreviewCheck(), true);
  EXPECT_LT(shownDifference(pose), 1e-6);
  Tick(page->GetPreviewCheck(), false);
  EXPECT_LT(shownDifference(joints->GetDataConfigurationAtStart()), 1e-6);

  // Zero steps mark the posture to ignore its base; a real step moves it and clears the mark.
  const osg::Vec3d start = pose->GetPosAbs();
  Send(page->FindWindow(11007), wxEVT_BUTTON);
  EXPECT_TRUE(pose->GetIgnoreGlobalTransform());
  EXPECT_EQ(pose->GetPosAbs(), start);
  page->GetValueField(0, 2)->ChangeValue("0.1");
  Send(page->FindWindow(11007), wxEVT_BUTTON);
  EXPECT_FALSE(pose->GetIgnoreGlobalTransform());
  EXPECT_NEAR(pose->GetPosAbs().z(), start.z() + 0.1, 1e-12);
  EXPECT_EQ(page->GetTranslationCaption(),
            wxString::Format("Translation(m) X: %3.3f Y: %3.3f Z: %3.3f", start.x(), start.y(),
                             start.z() + 0.1));

  // A turn and its negation give the base rotation back.
  const osg::Quat turnStart = pose->GetQuatAbs();
  page->GetValueField(1, 0)->ChangeValue("90");
  Send(page->FindWindow(11009), wxEVT_BUTTON);
  EXPECT_GT((pose->GetQuatAbs().asVec4() - turnStart.asVec4()).length(), 0.1);
  EXPECT_TRUE(page->GetRotationCaption().StartsWith("Rotation(deg) X: "));
  Send(page->FindWindow(11010), wxEVT_BUTTON);
  EXPECT_LT(std::abs(std::abs(pose->GetQuatAbs().asVec4() * turnStart.asVec4()) - 1.0), 1e-9);

  // The selection survives a rebuild.
  page->UpdatePostureTree();
  EXPECT_EQ(page->ItemPose(tree->GetSelection()), pose);
}

}  // namespace
}  // namespace tessivotest
