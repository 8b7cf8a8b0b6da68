// The Tasks page: its tree over the task model, its buttons for each kind of item, rules added,
// renamed and removed through it, and a scenario edited on it, saved, and run by the simulation
// host with the edited rules.
#include <cstdio>
#include <filesystem>
#include <memory>

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "AnswerDialog.h"
#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/TaskPanel.h"
#include "ModelEditing/TaskRuleConditionDialog.h"
#include "ModelEditing/TaskRuleDialog.h"
#include "ModelEditing/TaskRuleResultDialog.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"
#include "TaskEditingFixture.h"

namespace tessivotest {
namespace {

// Drives the Tasks page of a running editor through its tree and buttons, then checks the task
// model, the messages and the saved files. StartPage has to come before the item helpers, because
// it starts the editor and sets the page and tree they read. A typical step finds an item by its
// labels, selects it, registers what to do in the dialog, and only then presses the button that
// opens it. Items are looked up again by label after an edit instead of keeping ids from before
// it. The last tests carry edits through the save command, one of them on into a run of the
// simulation host.
class TaskPanelTest : public TaskEditingTest {
 public:
  void StartPage(const std::vector<std::string>& more) {
    Start(more);
    page = editor.Frame()->m_taskPanel;
    tree = page->GetTree();
  }
  // The child of the item at the path of labels below the root.
  wxTreeItemId Item(std::initializer_list<const char*> path) {
    // An empty path returns the root itself, which the "Add Task" row of the button table relies
    // on.
    wxTreeItemId item = tree->GetRootItem();
    for (const char* label : path) {
      wxTreeItemIdValue cookie;
      wxTreeItemId child = tree->GetFirstChild(item, cookie);
      // Whole labels are compared and the first matching sibling wins. {"Kitchen", "Rules"} goes
      // from the root to Kitchen, then to the folder directly under it, not to a child task's
      // folder of the same name.
      while (child.IsOk() && tree->GetItemText(child) != label)
        child = tree->GetNextChild(item, cookie);
      if (!child.IsOk()) {
        // Reported as a non-fatal failure because the ASSERT macros cannot be used in a function
        // that returns a value. The invalid id is then stopped by the check in Select.
        ADD_FAILURE() << "no item " << label;
        return child;
      }
      item = child;
    }
    return item;
  }
  // Direct children only, in tree order, as UTF-8 strings, so that one comparison with a vector
  // checks labels, count and order together. An item without children gives an empty vector.
  std::vector<std::string> Children(const wxTreeItemId& item) {
    std::vector<std::string> labels;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
         child = tree->GetNextChild(item, cookie))
      labels.push_back(tree->GetItemText(child).utf8_string());
    return labels;
  }
  void Select(const wxTreeItemId& item) {
    ASSERT_TRUE(item.IsOk());
    tree->SelectItem(item);
  }
  void Press(wxButton* button) { Send(button, wxEVT_BUTTON); }
  // The label alone does not tell the branch: "Rules" occurs under several tasks, so this shows
  // the kind of item selected rather than its full path.
  std::string Selected() { return tree->GetItemText(tree->GetSelection()).utf8_string(); }

  TaskPanel* page = nullptr;
  wxTreeCtrl* tree = nullptr;
};

TEST_F(TaskPanelTest, WithoutATaskModelOnlyTheRootIsShownAndNothingCanBeDone) {
  // Starts the session directly, since the fixture's Start asserts that there is a root task.
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  TaskPanel* panel = editor.Frame()->m_taskPanel;
  panel->UpdateTaskTree();
  wxTreeCtrl* view = panel->GetTree();
  EXPECT_EQ(view->GetItemText(view->GetRootItem()), "Tasks");
  // The count is recursive by default, so zero rules out items at any depth.
  EXPECT_EQ(view->GetChildrenCount(view->GetRootItem()), 0u);
  EXPECT_EQ(view->GetSelection(), view->GetRootItem());
  EXPECT_FALSE(panel->GetAddButton()->IsEnabled());
  EXPECT_FALSE(panel->GetRemoveButton()->IsEnabled());
  EXPECT_FALSE(panel->GetEditButton()->IsEnabled());
  EXPECT_EQ(panel->GetAddButton()->GetLabel(), "Add Task");
}

// The expected labels come straight from the OpenDoor scenario, so a change to its tasks, rules or
// entries has to be repeated here.
TEST_F(TaskPanelTest, TheTreeShowsTasksRulesAndTheirEntriesAndTheButtonsFollowTheSelection) {
  StartPage({"-sc", "Data/Scenarios/OpenDoor.xml"});
  // Child tasks follow their parent's "Rules" folder, in the task model's order.
  EXPECT_EQ(Children(Item({"Kitchen"})),
            (std::vector<std::string>{"Rules", "Reach the door handle", "Pull the door open"}));
  // A task without rules still gets its "Rules" folder, which is where the first rule can be
  // added.
  EXPECT_TRUE(Children(Item({"Kitchen", "Rules"})).empty());
  EXPECT_EQ(Children(Item({"Kitchen", "Reach the door handle", "Rules"})),
            (std::vector<std::string>{"ReachDoorStart", "ReachDoorReached", "ReachDoorTimedOut"}));
  const wxTreeItemId start = Item({"Kitchen", "Reach the door handle", "Rules", "ReachDoorStart"});
  EXPECT_EQ(Children(start), (std::vector<std::string>{"Conditions", "Results"}));
  // The number before the underscore is the entry's position in its own list, so conditions and
  // results both start at 0.
  EXPECT_EQ(
      Children(Item({"Kitchen", "Reach the door handle", "Rules", "ReachDoorStart", "Conditions"})),
      (std::vector<std::string>{"0_TaskJustStarted"}));
  EXPECT_EQ(
      Children(Item({"Kitchen", "Reach the door handle", "Rules", "ReachDoorStart", "Results"})),
      (std::vector<std::string>{"0_ApplyPoseInstantly", "1_DisplayMessage",
                                "2_MoveEndEffectorsToPoiSet"}));

  struct Expected {
    // The list does not own its strings' array: that array lives as long as the table it is
    // initialized in, so an Expected copied out of the table must not outlive it.
    std::initializer_list<const char*> path;
    // Shown and enabled are separate for Add: a selected rule hides the button, while the root and
    // a task leave it visible but disabled.
    bool addShown, add, remove, edit;
    const char* addLabel;
  };
  const Expected cases[] = {
      {{}, true, false, false, false, "Add Task"},
      {{"Kitchen", "Rules"}, true, true, false, false, "Add Rule"},
      {{"Kitchen", "Reach the door handle", "Rules", "ReachDoorStart"},
       false,
       false,
       true,
       true,
       "Add Rule"},
      {{"Kitchen", "Reach the door handle", "Rules", "ReachDoorStart", "Conditions"},
       true,
       true,
       false,
       false,
       "Add Condition"},
      {{"Kitchen", "Reach the door handle", "Rules", "ReachDoorStart", "Results",
        "1_DisplayMessage"},
       true,
       true,
       true,
       true,
       "Add Result"},
      {{"Kitchen", "Reach the door handle", "Rules", "ReachDoorStart", "Conditions",
        "0_TaskJustStarted"},
       true,
       true,
       true,
       true,
       "Add Condition"},
      // A task: nothing on the page acts on it.
      {{"Kitchen", "Pull the door open"}, true, false, false, false, "Add Rule"},
  };
  // The rows run on one page in sequence, so each selection must also undo the state of the one
  // before. After the rule hides Add, for example, the "Conditions" folder has to show it again.
  for (const Expected& c : cases) {
    // Names the row in a failure, such as "2 Rules". The size test keeps the root's empty path
    // from reading before the start of its list.
    SCOPED_TRACE(std::to_string(c.path.size()) + " " + (c.path.size() ? *(c.path.end() - 1) : ""));
    Select(Item(c.path));
    EXPECT_EQ(page->GetAddButton()->IsShown(), c.addShown);
    EXPECT_EQ(page->GetAddButton()->IsEnabled(), c.add);
    EXPECT_EQ(page->GetRemoveButton()->IsEnabled(), c.remove);
    EXPECT_EQ(page->GetEditButton()->IsEnabled(), c.edit);
    EXPECT_EQ(page->GetAddButton()->GetLabel(), c.addLabel);
  }
  Select(Item({"Kitchen", "Reach the door handle", "Rules", "ReachDoorStart"}));
  EXPECT_EQ(page->GetEditButton()->GetToolTipText(), "Edit Task");
  Select(Item({"Kitchen", "Reach the door handle", "Rules", "ReachDoorStart", "Results",
               "0_ApplyPoseInstantly"}));
  EXPECT_EQ(page->GetRemoveButton()->GetToolTipText(), "Remove Result");
}

// The steps build on each other: the rule added to openDoor at index 3 is the one renamed later,
// and the removals start from reachDoor's three rules.
TEST_F(TaskPanelTest, RulesAreAddedRenamedAndRemovedThroughThePage) {
  StartPage({"-sc", "Data/Scenarios/OpenDoor.xml"});
  Task* reach = TaskWithId("reachDoor");
  // A name the task has is refused and the dialog stays open; another task may have it.
  Select(Item({"Kitchen", "Reach the door handle", "Rules"}));
  AnswerDialog<TaskRuleDialog>(
      [](TaskRuleDialog* d) { d->GetNameField()->ChangeValue("ReachDoorStart"); });
  Press(page->GetAddButton());
  // Asserted, not just expected, because the next line indexes the first message.
  ASSERT_EQ(editor.Asker().Messages().size(), 1u);
  EXPECT_EQ(editor.Asker().Messages()[0], "Error: A Task Rule with this name\nalready exists");
  EXPECT_EQ(reach->GetNumRules(), 3u);
  Select(Item({"Kitchen", "Pull the door open", "Rules"}));
  AnswerDialog<TaskRuleDialog>(
      [](TaskRuleDialog* d) { d->GetNameField()->ChangeValue("ReachDoorStart"); });
  Press(page->GetAddButton());
  Task* open = TaskWithId("openDoor");
  // The new rule is appended, so three existing rules put it at index 3, which the checks below
  // read.
  ASSERT_EQ(open->GetNumRules(), 4u);
  // A rule stores its task's id, and it must be the task whose folder was selected.
  EXPECT_EQ(open->GetRule(3u)->GetParentTaskId(), "openDoor");
  // The tree shows the new rule and keeps the folder selected.
  EXPECT_EQ(Children(Item({"Kitchen", "Pull the door open", "Rules"})).back(), "ReachDoorStart");
  EXPECT_EQ(Selected(), "Rules");

  // Renaming checks nothing.
  Select(Item({"Kitchen", "Pull the door open", "Rules", "ReachDoorStart"}));
  // The expectation inside runs when the dialog is open, and so checks that it starts with the
  // rule's present name before that is replaced.
  AnswerDialog<TaskRuleDialog>([](TaskRuleDialog* d) {
    EXPECT_EQ(d->GetNameField()->GetValue(), "ReachDoorStart");
    d->GetNameField()->ChangeValue("GrabDoor");
  });
  Press(page->GetEditButton());
  // Still index 3: renaming changes the rule in place and keeps its position.
  EXPECT_EQ(open->GetRule(3u)->GetName(), "GrabDoor");
  EXPECT_EQ(Selected(), "GrabDoor");

  // No keeps the rule but still moves on; Yes removes it with its conditions and results.
  YesNoAskUser answers;
  TaskRule* reached = reach->GetRule("ReachDoorReached");
  Select(Item({"Kitchen", "Reach the door handle", "Rules", "ReachDoorReached"}));
  // The reply has to be set before the press, because the question is asked while the button's
  // event is handled.
  answers.AnswerYes(false);
  Press(page->GetRemoveButton());
  EXPECT_EQ(reach->GetNumRules(), 3u);
  EXPECT_EQ(Selected(), "ReachDoorTimedOut");
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0],
            "Confirm Removal: Are you sure you want to remove this Task Rule?");
  // Selected again because the refused removal moved the selection on to "ReachDoorTimedOut".
  // Without this the next press would act on that rule.
  Select(Item({"Kitchen", "Reach the door handle", "Rules", "ReachDoorReached"}));
  answers.AnswerYes(true);
  Press(page->GetRemoveButton());
  ASSERT_EQ(reach->GetNumRules(), 2u);
  EXPECT_EQ(reach->GetRule("ReachDoorReached"), nullptr);
  EXPECT_NE(reached, nullptr);
  EXPECT_EQ(Children(Item({"Kitchen", "Reach the door handle", "Rules"})),
            (std::vector<std::string>{"ReachDoorStart", "ReachDoorTimedOut"}));
  EXPECT_EQ(Selected(), "ReachDoorTimedOut");

  // A removed result leaves its rule, and the rest are numbered again.
  Select(Item({"Kitchen", "Reach the door handle", "Rules", "ReachDoorStart", "Results",
               "0_ApplyPoseInstantly"}));
  // The reply is still Yes from the step above, so a question would not hold up this removal.
  Press(page->GetRemoveButton());
  // With entry 0 gone, "1_DisplayMessage" becomes "0_DisplayMessage" and so on. Labels used before
  // a removal may no longer find their entry.
  EXPECT_EQ(
      Children(Item({"Kitchen", "Reach the door handle", "Rules", "ReachDoorStart", "Results"})),
      (std::vector<std::string>{"0_DisplayMessage", "1_MoveEndEffectorsToPoiSet"}));
}

TEST_F(TaskPanelTest, AScenarioEditedOnThePageSavesReloadsAndRunsWithTheEditedRules) {
  StartPage({"-sc", "Data/Scenarios/LookAtObject.xml"});
  // "Seen" now fails the task, and only after it has run for a second.
  Select(Item({"Kitchen", "Look at the cabinet", "Rules", "Seen", "Results", "0_SetTaskState"}));
  AnswerDialog<TaskRuleResultDialog>([](TaskRuleResultDialog* d) {
    // The type of an existing result is fixed; only its data can be edited.
    EXPECT_FALSE(d->GetTypeChoice()->IsEnabled());
    EXPECT_EQ(d->GetDataChoice(0)->GetStringSelection(), "Succeded");
    // Choose also sends the event, so the dialog reacts as to a user's pick. Position 3 is the
    // failed state, which the host's output confirms at the end.
    Choose(d->GetDataChoice(0), 3);
  });
  Press(page->GetEditButton());
  Select(Item({"Kitchen", "Look at the cabinet", "Rules", "Seen", "Conditions"}));
  AnswerDialog<TaskRuleConditionDialog>([](TaskRuleConditionDialog* d) {
    // The enumerator serves as the list position, so the offered types must keep the order of the
    // enum.
    Choose(d->GetTypeChoice(), TaskRuleCondition::TimeSinceTaskStarted_GreaterThan);
    Choose(d->GetDataChoice(0), d->GetDataChoice(0)->FindString("Look at the cabinet"));
    d->GetValueField()->ChangeValue("1");
  });
  Press(page->GetAddButton());
  // The new condition goes last, at index 2 after the two that the scenario already has.
  EXPECT_EQ(Children(Item({"Kitchen", "Look at the cabinet", "Rules", "Seen", "Conditions"})),
            (std::vector<std::string>{"0_RuleStateIs", "1_HumanoidIsFree",
                                      "2_TimeSinceTaskStarted_GreaterThan"}));
  EXPECT_TRUE(editor.Asker().Messages().empty());

  // Saved with the File menu's command next to a copy of its task model.
  const std::string folder = editor.Dir().Path();
  std::filesystem::copy_file(vantor::test::SourceDir() + "/Data/Scenarios/LookAtObject.usi",
                             folder + "/LookAtObject.usi");
  // The file answer is registered first because the save command asks for the name while it runs.
  editor.Asker().AnswerFiles({folder + "/edited.xml"});
  editor.Command(wxSceneFrame::ID_SAVE_SCENARIO);
  const std::string saved = vantor::test::ReadFile(folder + "/edited.xml");
  // Matched as literal text, so the attribute order, the spacing and the plain "1" of the written
  // element all count.
  EXPECT_NE(saved.find("<condition type=\"TimeSinceTaskStarted_GreaterThan\" param1=\"1\" />"),
            std::string::npos)
      << saved;
  EXPECT_EQ(saved.find("param1=\"Succeeded\""), std::string::npos) << saved;

  // The host reads it through the task engine and runs it for the default user.
  const std::string command = std::string(VANTOR_SIM) +
                              " --batch Data/SceneModels/Kitchen.xml edited.xml"
                              " 'Data/UserModels/UserModel6 - Default.usi' 2>&1";
  // The deleter closes the pipe when the test ends, also when an assertion returns early. The
  // command sends stderr into the same pipe, so the "ERROR" check covers both streams.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string output;
  // One read takes at most 511 characters; a longer line arrives in pieces that are joined again
  // in the output.
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  EXPECT_NE(output.find("task lookAtCabinet (Look at the cabinet): failed in"), std::string::npos)
      << output;
  // A failure at 0.00 s would mean that the added condition did not hold the rule back for its
  // second.
  EXPECT_EQ(output.find("failed in 0.00 s"), std::string::npos) << output;
  EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
}

// A result the task engine keeps for debugging cannot be saved: the editor tells so, writes
// nothing and goes on with its unsaved work.
TEST_F(TaskPanelTest, AScenarioTheEngineCannotWriteIsToldAndTheEditorGoesOn) {
  StartPage({"-sc", "Data/Scenarios/LookAtObject.xml"});
  TaskRule* rule = modeledits::CurrentTaskManager()->GetTaskRule("Seen");
  ASSERT_NE(rule, nullptr);
  // This type is the reason the save is refused. The rule is changed directly in the model,
  // without the page or a dialog.
  rule->AddResult(new TaskRuleResult(TaskRuleResult::Type_TranslateBody_EndEffectorToPoiSet));
  const std::string file = editor.Dir().Path() + "/debug.xml";
  editor.Asker().AnswerFiles({file});
  editor.Command(wxSceneFrame::ID_SAVE_SCENARIO);
  ASSERT_EQ(editor.Asker().Messages().size(), 1u);
  EXPECT_NE(editor.Asker().Messages()[0].find("can only be used for debugging purposes"),
            std::string::npos)
      << editor.Asker().Messages()[0];
  // The refusal must come before the file is created, so not even an empty one may be left.
  EXPECT_FALSE(std::filesystem::exists(file));
  // Still running: the page answers.
  Select(Item({"Kitchen"}));
  EXPECT_EQ(Selected(), "Kitchen");
}

}  // namespace
}  // namespace tessivotest
