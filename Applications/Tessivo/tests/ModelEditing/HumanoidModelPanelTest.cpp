// The Humanoid page on the kitchen with the door-opening scenario: posture selection and
// preview, shifts and turns of a posture's base, and "Set as Initial" in each shape the root
// task's rules can have, saved and read back by the task engine.
#include <cmath>
#include <fstream>
#include <sstream>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "Body/DataPredefined.h"
#include "EditorSession.h"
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
}

TEST_F(HumanoidPageTest, SetAsInitialUsesTheOnLoadRulesOrTheLastRule) {
  Start(true);
  ASSERT_NE(Root(), nullptr);
  // An on-load rule without a pose result gets one; a later rule without either stays as is.
  TaskRule* first = AddRule("first", true);
  TaskRule* second = AddRule("second", false);
  SetAsInitial();
  DataPredefined* initial = tasks->GetPose("InitialPosture");
  EXPECT_EQ(AppliedPose(first), initial);
  EXPECT_EQ(second->GetNumConditions(), 0u);
  EXPECT_EQ(second->GetNumResults(), 0u);
  EXPECT_EQ(Root()->GetNumRules(), 2u);

  // Rules, none on loading: the last one gets the condition and the result, without a message.
  first->SetToBeDeleted(false);
  KestrumNode::CleanUp();
  const size_t questions = editor.Asker().Questions().size();
  SetAsInitial();
  EXPECT_TRUE(OnLoad(second));
  EXPECT_EQ(AppliedPose(second), initial);
  EXPECT_EQ(editor.Asker().Questions().size(), questions);
}

TEST_F(HumanoidPageTest, SelectionPreviewAndBaseSteps) {
  Start(true);
  ASSERT_GT(tasks->GetNumPoses(), 0u);
  DataPredefined* pose = tasks->GetPose(0u);
  wxTreeCtrl* tree = page->GetTree();
  wxTreeItemIdValue cookie;
  const wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie);
  ASSERT_EQ(page->ItemPose(item), pose);
  tree->SelectItem(item);
  EXPECT_TRUE(page->GetTranslationCaption().StartsWith("Translation(m) X: "));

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

  // The selection survives a rebuild; a preview tick without a posture does nothing.
  page->UpdatePostureTree();
  EXPECT_EQ(page->ItemPose(tree->GetSelection()), pose);
  Tick(page->GetPreviewCheck(), true);
  Tick(page->GetPreviewCheck(), false);
}

}  // namespace
}  // namespace tessivotest
