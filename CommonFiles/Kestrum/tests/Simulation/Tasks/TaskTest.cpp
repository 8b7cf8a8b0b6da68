#include "Simulation/Tasks/Task.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Simulation/Tasks/TaskError.h"
#include "TaskFixtures.h"

using kestrumtest::StopsWith;
using tasktest::AddStateRule;
using tasktest::SetsTaskState;

namespace {

class TaskTest : public ::testing::Test, public tasktest::TaskTestBase {
 protected:
  // Deletes the task with its children and rules.
  void Drop(Task* task) { KestrumNode::DeleteDetachedTree(task); }
};

// A result that gives its task one more rule each time it acts.
class AddsARule : public TaskRuleResult {
 public:
  explicit AddsARule(Task* task) : TaskRuleResult(Type_DisplayMessage), m_task(task) {}
  void Act() override {
    if (m_task->GetNumRules() < 3) m_task->AddRule(new TaskRule("added", m_task->GetId()));
  }

 private:
  Task* m_task;
};

}  // namespace

TEST_F(TaskTest, StateTextsConvertExactly) {
  struct Case {
    const char* text;
    int state;
  } cases[] = {{"NotStarted", 0}, {"Running", 1}, {"Succeeded", 2}, {"Failed", 3},
               {"succeeded", 5},  {"", 5},        {"Running ", 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(Task::ConvertStrToState(c.text), c.state) << c.text;
    EXPECT_EQ(TaskManager::ConvertStrToState(c.text), c.state) << c.text;
  }
}

// The start time is taken only on the way from NotStarted to Running; Reset keeps it.
TEST_F(TaskTest, StartTimeIsTakenWhenTheTaskFirstRuns) {
  Task task("t", "Reach", "interaction");
  EXPECT_EQ(task.GetNodeClassType(), KestrumNode::CT_Task);
  KestrumObject::SetGlobalTime(1.5);
  task.SetCurrentState(Task::Running);
  EXPECT_DOUBLE_EQ(task.GetStartTime(), 1.5);
  KestrumObject::SetGlobalTime(2.0);
  EXPECT_DOUBLE_EQ(task.GetTimeRunning(), 0.5);

  task.SetCurrentState(Task::Succeeded);
  EXPECT_DOUBLE_EQ(task.GetTimeRunning(), 0.0);
  task.SetCurrentState(Task::Running);  // from Succeeded: no new start time
  EXPECT_DOUBLE_EQ(task.GetStartTime(), 1.5);

  task.Run();
  EXPECT_EQ(task.GetNumTimesCalled(), 1u);
  task.Reset();
  EXPECT_EQ(task.GetCurrentState(), Task::NotStarted);
  EXPECT_EQ(task.GetNumTimesCalled(), 0u);
  EXPECT_DOUBLE_EQ(task.GetStartTime(), 1.5);
  KestrumObject::SetGlobalTime(3.0);
  task.SetCurrentState(Task::Running);
  EXPECT_DOUBLE_EQ(task.GetStartTime(), 3.0);
}

// Run applies every rule whose conditions hold, in list order, within one update; a rule that an
// earlier result adds is visited in the same update; nothing happens while not Running.
TEST_F(TaskTest, RunAppliesEveryRuleThatHoldsInOrder) {
  Task* task = new Task("t", "Reach", "interaction");
  TaskRule gate("gate", "");
  TaskRule* first = AddStateRule(task, Task::Succeeded, &gate, "first");
  TaskRule* always = new TaskRule("always", "t");  // no conditions: applies every update
  always->AddResult(new AddsARule(task));
  task->AddRule(always);

  task->Run();
  EXPECT_EQ(task->GetNumTimesCalled(), 0u);
  EXPECT_EQ(always->GetNumTimesCalled(), 0u);

  task->SetCurrentState(Task::Running);
  task->Run();
  EXPECT_EQ(task->GetNumTimesCalled(), 1u);
  EXPECT_EQ(first->GetNumTimesCalled(), 0u);
  EXPECT_EQ(always->GetNumTimesCalled(), 1u);
  ASSERT_EQ(task->GetNumRules(), 3u);
  EXPECT_EQ(task->GetRule(2u)->GetCurrentState(), TaskRule::Running);  // visited at once

  gate.SetCurrentState(TaskRule::Succeeded);
  task->Run();
  EXPECT_EQ(first->GetNumTimesCalled(), 1u);
  EXPECT_EQ(task->GetCurrentState(), Task::Succeeded);

  // Reset puts every rule back as well.
  task->Reset();
  for (unsigned i = 0; i < task->GetNumRules(); ++i) {
    EXPECT_EQ(task->GetRule(i)->GetCurrentState(), TaskRule::NotStarted);
    EXPECT_EQ(task->GetRule(i)->GetNumTimesCalled(), 0u);
  }
  Drop(task);
}

TEST_F(TaskTest, RulesAndChildrenAreAddedAndRemovedWithTheirMessages) {
  Task* task = new Task("t7", "Reach", "interaction");
  TaskRule* a = new TaskRule("grab", "t7");
  TaskRule* b = new TaskRule("grab", "t7");
  task->AddRule(a);
  task->AddRule(b);
  EXPECT_EQ(task->GetNumRules(), 2u);  // the duplicate name is kept
  EXPECT_EQ(task->GetRule("grab"), a);
  EXPECT_EQ(task->GetRule("Grab"), nullptr);
  EXPECT_NE(Log().find("WARNING 0484: task rule grab already defined in task t7!"),
            std::string::npos);

  TaskRule stranger("x", "t7");
  EXPECT_TRUE(StopsWith([&] { task->RemoveRule(&stranger, false); }, "0480"));
  task->RemoveRule(&stranger, true);
  EXPECT_EQ(task->GetNumRules(), 2u);
  task->RemoveRule(a, false);
  EXPECT_EQ(Log().find("WARNING 0479"), std::string::npos);
  task->RemoveRule(b, false);
  EXPECT_NE(Log().find("WARNING 0479: task t7 does not have any rules assigned!"),
            std::string::npos);
  delete a;
  delete b;

  Task child("c", "", "");
  EXPECT_TRUE(StopsWith([&] { task->RemoveChildTask(&child, false); }, "0477"));
  task->AddChildTask(&child);
  EXPECT_EQ(child.GetParentTask(), task);
  task->RemoveChildTask(&child, false);
  EXPECT_EQ(task->GetNumChildrenTasks(), 0u);
  Drop(task);
}

TEST_F(TaskTest, GatherTasksBelowListsTheSubtreeDepthFirst) {
  Task* root = new Task("root", "", "");
  Task* a = new Task("a", "", "");
  Task* a1 = new Task("a1", "", "");
  Task* b = new Task("b", "", "");
  root->AddChildTask(a);
  a->AddChildTask(a1);
  root->AddChildTask(b);
  std::vector<Task*> all;
  root->GatherTasksBelow(all);
  EXPECT_EQ(all, (std::vector<Task*>{root, a, a1, b}));
  std::vector<Task*> leaf;
  a1->GatherTasksBelow(leaf);
  EXPECT_EQ(leaf, std::vector<Task*>{a1});
  Drop(root);
}

// A leaf task needs a rule that succeeds it and one that fails it; abstract tasks need neither.
TEST_F(TaskTest, ValidationAsksLeafTasksForSuccessAndFailureRules) {
  Task* root = new Task("root", "", "");
  Task* leaf = new Task("leaf", "", "");
  root->AddChildTask(leaf);
  TaskRule gate("gate", "");
  root->ConnectNodeRecursive();
  std::stringstream errors, warnings;
  root->ValidateNodeRecursive(errors, warnings);
  EXPECT_EQ(errors.str(),
            "Task \"leaf\" must have a rule with a task-success result element!\n"
            "Task \"leaf\" must have a rule with a task-failure result element!\n");

  AddStateRule(leaf, Task::Succeeded, &gate, "ok");
  AddStateRule(leaf, Task::Failed, &gate, "bad");
  root->ConnectNodeRecursive();
  std::stringstream after;
  root->ValidateNodeRecursive(after, warnings);
  EXPECT_EQ(after.str(), "");
  EXPECT_EQ(warnings.str(), "");
  Drop(root);
}

// A task and a rule copy member-wise: the copy holds the same rules, child tasks, relatives,
// conditions and results and starts outside the node tree; the source keeps its node children.
static_assert(std::is_copy_constructible_v<Task> && std::is_copy_assignable_v<Task>);
static_assert(std::is_copy_constructible_v<TaskRule> && std::is_copy_assignable_v<TaskRule>);
// A rule is a simulation object as a task is: it reads the process's clock and log as one.
static_assert(std::is_base_of_v<KestrumObject, TaskRule> &&
              std::is_base_of_v<KestrumNode, TaskRule>);

TEST_F(TaskTest, CopiesShareRulesChildrenAndRelatives) {
  Task* root = new Task("root", "Root", "abstraction");
  Task* leaf = new Task("leaf", "Reach", "interaction");
  Task* next = new Task("next", "Grab", "interaction");
  root->AddChildTask(leaf);
  root->AddChildTask(next);
  leaf->SetNextTask(next);
  TaskRule gate("gate", "");
  TaskRule* ok = AddStateRule(leaf, Task::Succeeded, &gate, "ok");
  root->ConnectNodeRecursive();
  KestrumObject::SetGlobalTime(2.0);
  leaf->SetCurrentState(Task::Running);
  leaf->Run();
  {
    Task copy(*leaf);
    EXPECT_EQ(copy.GetId(), "leaf");
    EXPECT_EQ(copy.GetName(), "Reach");
    EXPECT_EQ(copy.GetNodeName(), "leaf");
    EXPECT_EQ(copy.GetParentTask(), root);
    EXPECT_EQ(copy.GetNextTask(), next);
    EXPECT_EQ(next->GetPreviousTask(), leaf);
    ASSERT_EQ(copy.GetNumRules(), 1u);
    EXPECT_EQ(copy.GetRule("ok"), ok);
    EXPECT_EQ(copy.GetCurrentState(), Task::Running);
    EXPECT_DOUBLE_EQ(copy.GetStartTime(), 2.0);
    EXPECT_EQ(copy.GetNumTimesCalled(), 1u);
    EXPECT_EQ(copy.GetNodeParent(), nullptr);
    EXPECT_EQ(copy.GetNumChildrenNodes(), 0u);
    EXPECT_EQ(ok->GetNodeParent(), leaf);
    // The copy runs the shared rule, whose result sets the task it was made for.
    gate.SetCurrentState(TaskRule::Succeeded);
    copy.Run();
    EXPECT_EQ(copy.GetNumTimesCalled(), 2u);
    EXPECT_EQ(ok->GetNumTimesCalled(), 1u);
    EXPECT_EQ(leaf->GetCurrentState(), Task::Succeeded);

    Task assigned("other", "", "");
    assigned = *root;
    EXPECT_EQ(assigned.GetId(), "root");
    std::vector<Task*> below;
    assigned.GatherTasksBelow(below);
    EXPECT_EQ(below, (std::vector<Task*>{&assigned, leaf, next}));

    TaskRule rule(*ok);
    EXPECT_EQ(rule.GetName(), "ok");
    EXPECT_EQ(rule.GetParentTaskId(), "leaf");
    EXPECT_EQ(rule.GetNumTimesCalled(), 1u);
    EXPECT_EQ(rule.GetCurrentState(), TaskRule::Running);
    ASSERT_EQ(rule.GetNumConditions(), 1u);
    EXPECT_EQ(rule.GetCondition(0u), ok->GetCondition(0u));
    EXPECT_EQ(rule.GetResult(0u), ok->GetResult(0u));
    EXPECT_EQ(rule.GetNodeParent(), nullptr);
    EXPECT_EQ(rule.GetNumChildrenNodes(), 0u);
    EXPECT_TRUE(rule.AreAllConditionsVerified());
    EXPECT_TRUE(rule.IsATaskSuccessStateRule());
    TaskRule other("other", "x");
    other = rule;
    EXPECT_EQ(other.GetName(), "ok");
    EXPECT_EQ(other.GetCondition(0u), ok->GetCondition(0u));
    // Both write the same element.
    {
      std::ofstream a(m_dir.File("source.xml")), b(m_dir.File("copy.xml"));
      ok->SaveToXml(a, 1);
      other.SaveToXml(b, 1);
    }
    EXPECT_EQ(vantor::test::ReadFile(m_dir.File("copy.xml")),
              vantor::test::ReadFile(m_dir.File("source.xml")));
  }
  // The copies are gone; the tree, the rule and its entries are as they were.
  EXPECT_EQ(root->GetNumChildrenNodes(), 2u);
  EXPECT_EQ(leaf->GetNodeParent(), root);
  EXPECT_EQ(ok->GetNodeParent(), leaf);
  EXPECT_EQ(ok->GetNumChildrenNodes(), 2u);
  EXPECT_EQ(ok->GetCondition(0u)->GetNodeParent(), ok);
  Drop(root);
}

TEST(TaskErrorTest, ErrorTextListsTheSetBitsInOrder) {
  struct Case {
    std::vector<TaskError::Type> bits;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{TaskError::InvalidGestureCamera, TaskError::InvalidTaskState}, "\tInvalidTaskState\n"},
      {{TaskError::InvalidPoi, TaskError::InvalidBone}, "\tInvalidBone\n\tInvalidPoi\n"},
      {{TaskError::HumanModelNotLoaded, TaskError::WheelchairModelNotLoaded,
        TaskError::InvalidGesture},
       "\tWheelchair model is not loaded\n\tHuman model is not loaded\n"},
  };
  for (const Case& c : cases) {
    TaskError error;
    for (TaskError::Type bit : c.bits) error.AddError(bit);
    EXPECT_EQ(error.GetErrorStr(), c.text);
    for (TaskError::Type bit : c.bits) EXPECT_TRUE(error.HasErrorOfType(bit));
  }
  TaskError all;
  for (unsigned bit = 0; bit < 22; ++bit) all.AddError(static_cast<TaskError::Type>(1u << bit));
  EXPECT_EQ(all.GetErrors(), 0x3FFFFFu);
  EXPECT_FALSE(TaskError().HasErrorOfType(TaskError::InvalidRule));
}
