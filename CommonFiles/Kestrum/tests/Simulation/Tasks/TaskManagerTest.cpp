#include "Simulation/Tasks/TaskManager.h"

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <osg/Matrixd>

#include "TaskFixtures.h"

using tasktest::AddStateRule;
using tasktest::kTwoChains;

namespace {

// The two-chain model with a success rule and a failure rule on every leaf task, each behind a
// gate of its own that the test opens.
class TaskManagerRun : public ::testing::Test, public tasktest::TaskTestBase {
 protected:
  TaskManagerRun() {
    manager->LoadTaskModelFile(Write("two_chains.usi", kTwoChains).c_str());
    for (const char* id : {"a1", "a2", "b1"}) {
      for (Task::State state : {Task::Succeeded, Task::Failed}) {
        const std::string name = std::string(id) + (state == Task::Succeeded ? "_ok" : "_fail");
        gates[name].reset(new TaskRule("gate_" + name, ""));
        AddStateRule(Get(id), state, gates[name].get(), name);
      }
    }
  }

  Task* Get(const std::string& id) { return manager->GetTask(id); }
  void Open(const std::string& rule) { gates[rule]->SetCurrentState(TaskRule::Succeeded); }
  // Runs until the manager stops running or the bound is reached.
  void RunToTheEnd() {
    for (int i = 0; i < 100 && manager->GetCurrentState() == TaskManager::Running; ++i)
      manager->Run();
  }

  std::map<std::string, std::unique_ptr<TaskRule>> gates;  // outlive the manager's rules
  tasktest::OwnedManager manager;
};

}  // namespace

// A task found by the search starts one update later and is replaced one update after it
// succeeded; ancestors run while their task runs; the second chain runs after the first, and only
// then does the manager succeed.
TEST_F(TaskManagerRun, TwoChainsRunToTheEndOneTaskAtATime) {
  manager->SetCurrentState(TaskManager::Running);
  manager->Run();
  EXPECT_EQ(manager->GetCurrentTask(), Get("a1"));
  EXPECT_EQ(Get("a1")->GetCurrentState(), Task::NotStarted);
  KestrumObject::SetGlobalTime(0.25);
  manager->Run();
  EXPECT_EQ(Get("a1")->GetCurrentState(), Task::Running);
  EXPECT_DOUBLE_EQ(Get("a1")->GetStartTime(), 0.25);
  EXPECT_EQ(Get("A")->GetCurrentState(), Task::NotStarted);
  manager->Run();
  EXPECT_EQ(Get("A")->GetCurrentState(), Task::Running);
  EXPECT_EQ(Get("root")->GetCurrentState(), Task::Running);
  EXPECT_DOUBLE_EQ(Get("A")->GetStartTime(), 0.25);

  Open("a1_ok");
  manager->Run();
  EXPECT_EQ(Get("a1")->GetCurrentState(), Task::Succeeded);
  EXPECT_EQ(manager->GetCurrentTask(), Get("a1"));
  manager->Run();
  EXPECT_EQ(manager->GetCurrentTask(), nullptr);
  manager->Run();
  EXPECT_EQ(manager->GetCurrentTask(), Get("a2"));

  Open("a2_ok");
  manager->Run();
  manager->Run();
  EXPECT_EQ(Get("a2")->GetCurrentState(), Task::Succeeded);
  EXPECT_EQ(Get("b1")->GetCurrentState(), Task::NotStarted);
  EXPECT_EQ(manager->GetCurrentState(), TaskManager::Running);  // the second chain is left
  for (int i = 0; i < 10; ++i) manager->Run();
  EXPECT_EQ(manager->GetCurrentTask(), Get("b1"));
  EXPECT_EQ(Get("b1")->GetCurrentState(), Task::Running);
  EXPECT_EQ(Get("B")->GetCurrentState(), Task::Running);
  EXPECT_EQ(manager->GetCurrentState(), TaskManager::Running);

  Open("b1_ok");
  RunToTheEnd();
  EXPECT_EQ(manager->GetCurrentState(), TaskManager::Succeeded);
  EXPECT_EQ(manager->GetCurrentFeedback(), "All tasks completed successfully!");
  EXPECT_EQ(Get("root")->GetCurrentState(), Task::Succeeded);
  EXPECT_EQ(Get("A")->GetCurrentState(), Task::Running);  // ancestors are not succeeded one by one
}

// A failing task fails its ancestors and the manager; what comes after it never starts. A task
// that ends in the update it starts never marks its ancestors Running.
TEST_F(TaskManagerRun, OneFailingChainFailsTheManager) {
  struct Case {
    std::vector<const char*> open;
    TaskManager::State manager;
    std::map<std::string, Task::State> tasks;
  } cases[] = {
      {{"a1_fail"},
       TaskManager::Failed,
       {{"a1", Task::Failed},
        {"a2", Task::NotStarted},
        {"A", Task::Failed},
        {"b1", Task::NotStarted},
        {"B", Task::NotStarted},
        {"root", Task::Failed}}},
      {{"a1_ok", "a2_ok", "b1_fail"},
       TaskManager::Failed,
       {{"a1", Task::Succeeded},
        {"a2", Task::Succeeded},
        {"A", Task::NotStarted},
        {"b1", Task::Failed},
        {"B", Task::Failed},
        {"root", Task::Failed}}},
      {{"a1_ok", "a2_ok", "b1_ok"},
       TaskManager::Succeeded,
       {{"a1", Task::Succeeded}, {"b1", Task::Succeeded}, {"root", Task::Succeeded}}},
  };
  for (const Case& c : cases) {
    manager->Reset();
    for (auto& gate : gates) gate.second->Reset();
    for (const char* rule : c.open) Open(rule);
    manager->SetCurrentState(TaskManager::Running);
    RunToTheEnd();
    EXPECT_EQ(manager->GetCurrentState(), c.manager) << c.open.back();
    for (const auto& expected : c.tasks)
      EXPECT_EQ(Get(expected.first)->GetCurrentState(), expected.second)
          << c.open.back() << ": " << expected.first;
  }
}

// The search takes every chain in task-list order, not only the first one.
TEST_F(TaskManagerRun, NextFreeTaskSearchesEveryChain) {
  EXPECT_EQ(manager->GetNextFreeTask(), Get("a1"));
  Get("a1")->SetCurrentState(Task::Succeeded);
  EXPECT_EQ(manager->GetNextFreeTask(), Get("a2"));
  Get("a2")->SetCurrentState(Task::Running);
  EXPECT_EQ(manager->GetNextFreeTask(), Get("b1"));
  Get("b1")->SetCurrentState(Task::Succeeded);
  EXPECT_EQ(manager->GetNextFreeTask(), nullptr);

  // A chain left Running is not a success: the manager fails when nothing is left to run.
  manager->SetCurrentState(TaskManager::Running);
  manager->Run();
  EXPECT_EQ(manager->GetCurrentState(), TaskManager::Failed);
  EXPECT_NE(manager->GetCurrentFeedback(), "All tasks completed successfully!");
}

namespace {

// A task model whose chains pass through the parent task "P" (child "c"). Every task but the root
// ends by its own rule in its second update, so the tasks above it run for an update first; "P"
// ends as the case says.
struct ThroughParentCase {
  const char* name;
  const char* tasks;     // the task elements inside the root task
  const char* enabling;  // the enabling elements
};

const ThroughParentCase kThroughParent[] = {
    {"a leaf chained to the parent, the parent's child first",
     "<task id=\"P\"><task id=\"c\"/></task><task id=\"x\"/>",
     "<enabling><source sourceId=\"x\"/><target targetId=\"P\"/></enabling>"},
    {"a leaf chained to the parent, the leaf first",
     "<task id=\"x\"/><task id=\"P\"><task id=\"c\"/></task>",
     "<enabling><source sourceId=\"x\"/><target targetId=\"P\"/></enabling>"},
    {"the parent between two leaves, the parent's child first",
     "<task id=\"P\"><task id=\"c\"/></task><task id=\"y\"/><task id=\"x\"/>",
     "<enabling><source sourceId=\"y\"/><target targetId=\"P\"/></enabling>"
     "<enabling><source sourceId=\"P\"/><target targetId=\"x\"/></enabling>"},
    {"the parent between two leaves, the leaves first",
     "<task id=\"y\"/><task id=\"P\"><task id=\"c\"/></task><task id=\"x\"/>",
     "<enabling><source sourceId=\"y\"/><target targetId=\"P\"/></enabling>"
     "<enabling><source sourceId=\"P\"/><target targetId=\"x\"/></enabling>"},
    {"the parent's own child chained to it", "<task id=\"P\"><task id=\"c\"/></task>",
     "<enabling><source sourceId=\"c\"/><target targetId=\"P\"/></enabling>"},
    {"a leaf chained to a grandparent",
     "<task id=\"P\"><task id=\"m\"><task id=\"c\"/></task></task><task id=\"x\"/>",
     "<enabling><source sourceId=\"x\"/><target targetId=\"P\"/></enabling>"},
};

// A rule of the task that ends it in the given state once the task has run twice.
void EndOnSecondRun(Task* task, Task::State state) {
  TaskRule* rule = new TaskRule(task->GetId() + "_end", task->GetId());
  TaskRuleCondition* condition =
      new TaskRuleCondition(TaskRuleCondition::TimesTaskHasBeenCalled_GreaterThan);
  condition->SetElement(0, task);
  condition->SetParam(0, 1.1);
  rule->AddCondition(condition);
  rule->AddResult(new tasktest::SetsTaskState(task, state));
  task->AddRule(rule);
}

}  // namespace

// A chain may pass through a parent task: the parent takes its own turn in that chain (its rules
// decide how it ends), whether the chain of its child runs before or after it, and a parent that
// ended stays so while a child of a later chain runs. The run ends as its tasks do.
TEST(TaskManagerChains, ChainsThroughParentTasksEndAsTheirTasksDo) {
  for (const ThroughParentCase& c : kThroughParent) {
    for (Task::State parentEnd : {Task::Succeeded, Task::Failed}) {
      SCOPED_TRACE(std::string(c.name) +
                   (parentEnd == Task::Succeeded ? ", P succeeds" : ", P fails"));
      tasktest::TaskTestBase base;
      tasktest::OwnedManager manager;
      const std::string model = std::string("<taskModel><task id=\"root\">") + c.tasks + "</task>" +
                                c.enabling + "</taskModel>";
      manager->LoadTaskModelFile(base.Write("through_parent.usi", model).c_str());
      for (unsigned i = 0; i < manager->GetNumTasks(); ++i) {
        Task* task = manager->GetTask(i);
        if (task != manager->GetRootTask())
          EndOnSecondRun(task, task->GetId() == "P" ? parentEnd : Task::Succeeded);
      }
      manager->SetCurrentState(TaskManager::Running);
      for (int i = 0; i < 100 && manager->GetCurrentState() == TaskManager::Running; ++i)
        manager->Run();

      Task* parent = manager->GetTask(std::string("P"));
      EXPECT_EQ(parent->GetCurrentState(), parentEnd);
      EXPECT_EQ(parent->GetNumTimesCalled(), 2u);  // its own turn, once to its end
      if (parentEnd == Task::Failed) {
        EXPECT_EQ(manager->GetCurrentState(), TaskManager::Failed);
        EXPECT_EQ(manager->GetRootTask()->GetCurrentState(), Task::Failed);
        continue;
      }
      EXPECT_EQ(manager->GetCurrentState(), TaskManager::Succeeded);
      EXPECT_EQ(manager->GetCurrentFeedback(), "All tasks completed successfully!");
      for (unsigned i = 0; i < manager->GetNumTasks(); ++i) {
        Task* task = manager->GetTask(i);
        // The leaves and the chained parent ended; a parent in no chain stays Running.
        if (task->GetNumChildrenTasks() == 0 || task == parent || task == manager->GetRootTask())
          EXPECT_EQ(task->GetCurrentState(), Task::Succeeded) << task->GetId();
        else
          EXPECT_EQ(task->GetCurrentState(), Task::Running) << task->GetId();
      }
    }
  }
}

TEST_F(TaskManagerRun, TaskPathFileListsTheChainOfTheNextFreeTask) {
  const std::string path = m_dir.File("path.txt");
  manager->SaveTaskPathToFile(path);
  EXPECT_EQ(vantor::test::ReadFile(path), "TASK: a1->Reach handle\nTASK: a2->Pull drawer\n");
  Get("a1")->SetCurrentState(Task::Succeeded);
  Get("a2")->SetCurrentState(Task::Succeeded);
  manager->SaveTaskPathToFile(path);
  EXPECT_EQ(vantor::test::ReadFile(path), "TASK: b1->Open door\n");
}

// Reset returns tasks, rules and the manager to the start; the rules and tasks stay listed; the
// root task's load-time rules act again, those of other tasks do not.
TEST_F(TaskManagerRun, ResetStartsOver) {
  TaskRule* setup = nullptr;
  TaskRule* leafSetup = nullptr;
  for (TaskRule** rule : {&setup, &leafSetup}) {
    Task* task = Get(rule == &setup ? "root" : "a1");
    *rule = new TaskRule(task->GetId() + "_setup", task->GetId());
    (*rule)->AddCondition(new TaskRuleCondition(TaskRuleCondition::OnLoadScenario));
    task->AddRule(*rule);
  }
  Open("a1_ok");
  manager->SetCurrentState(TaskManager::Running);
  for (int i = 0; i < 4; ++i) manager->Run();
  ASSERT_EQ(Get("a1")->GetCurrentState(), Task::Succeeded);
  manager->Reset();
  EXPECT_EQ(manager->GetCurrentState(), TaskManager::NotStarted);
  EXPECT_EQ(manager->GetCurrentTask(), nullptr);
  EXPECT_EQ(manager->GetCurrentFeedback(), "");
  EXPECT_FALSE(manager->IsComputing());
  for (unsigned i = 0; i < manager->GetNumTasks(); ++i) {
    Task* task = manager->GetTask(i);
    EXPECT_EQ(task->GetCurrentState(), Task::NotStarted) << task->GetId();
    EXPECT_EQ(task->GetNumTimesCalled(), 0u);
    for (unsigned r = 0; r < task->GetNumRules(); ++r)
      EXPECT_EQ(task->GetRule(r)->GetNumTimesCalled(), task->GetRule(r) == setup ? 1u : 0u);
  }
  EXPECT_EQ(leafSetup->GetNumTimesCalled(), 0u);
  EXPECT_EQ(manager->GetNumTasks(), 6u);
  EXPECT_EQ(Get("a1")->GetNumRules(), 3u);
}

TEST(TaskManagerStates, EmptyManagerSucceedsAtOnceAndShowsItsArrowOnlyWhileRunning) {
  tasktest::TaskTestBase base;
  tasktest::OwnedManager manager;
  EXPECT_EQ(manager->GetNodeName(), "TaskManager");
  EXPECT_EQ(manager->GetCurrentFeedback(), "TODO");
  ASSERT_EQ(manager->GetOsgGraphics()->getNumChildren(), 1u);
  EXPECT_EQ(manager->GetOsgGraphics()->getChild(0), manager->GetOsgTaskArrow());
  EXPECT_EQ(manager->GetOsgTaskArrow()->getNodeMask(), 0x40000u);
  manager->Run();
  EXPECT_EQ(manager->GetOsgTaskArrow()->getNodeMask(), 0u);
  manager->SetCurrentState(TaskManager::Running);
  manager->Run();
  EXPECT_EQ(manager->GetOsgTaskArrow()->getNodeMask(), 0x40000u);
  EXPECT_EQ(manager->GetCurrentState(), TaskManager::Succeeded);
  EXPECT_EQ(manager->GetCurrentFeedback(), "All tasks completed successfully!");
  manager->GetOsgTaskArrow()->setNodeMask(0x1u);
  manager->Run();  // Succeeded: the mask stays
  EXPECT_EQ(manager->GetOsgTaskArrow()->getNodeMask(), 0x1u);
}

TEST(TaskManagerStates, TaskArrowPointsFromStartToTarget) {
  tasktest::TaskTestBase base;
  tasktest::OwnedManager manager;
  const double from[3] = {1.0, 2.0, 3.0};
  const double to[3] = {1.0, 5.0, 7.0};
  manager->SetTaskArrow(from, to);
  const osg::Matrixd m = manager->GetOsgTaskArrow()->getMatrix();
  const osg::Vec3d base3 = osg::Vec3d(0.0, 0.0, 0.0) * m;
  const osg::Vec3d tip = osg::Vec3d(0.0, 0.0, 1.0) * m;
  EXPECT_NEAR((base3 - osg::Vec3d(1.0, 2.0, 3.0)).length(), 0.0, 1e-9);
  EXPECT_NEAR((tip - osg::Vec3d(1.0, 5.0, 7.0)).length(), 0.0, 1e-9);
  EXPECT_NEAR((osg::Vec3d(1.0, 0.0, 0.0) * m - base3).length(), 1.0, 1e-9);  // width unscaled
  EXPECT_EQ(manager->GetCurrentTaskTargetPoint()[2], 7.0);

  manager->SetTaskArrow(from, nullptr);
  EXPECT_EQ(manager->GetOsgTaskArrow()->getMatrix().getTrans(),
            osg::Vec3d(-1000000.0, -100000.0, -1000000.0));
  EXPECT_EQ(manager->GetCurrentTaskTargetPoint()[1], 5.0);
}

namespace {

// The top of a node tree in which the manager hangs, so that the clean-up pass reaches it.
class TreeTop : public KestrumNode {
 public:
  explicit TreeTop(TaskManager* manager) : KestrumNode(CT_Null), m_manager(manager) {
    t_root = this;
  }
  ~TreeTop() override {
    if (m_manager) DeleteDetachedTree(m_manager);
    t_root = nullptr;
  }
  // It is the tree's root and deletes the manager: a copy would do both twice.
  VANTOR_NO_COPY_NO_MOVE(TreeTop);

 protected:
  void connectPersonal() override {
    if (m_manager) m_manager->SetNodeParent(this);
  }
  void validatePersonal(std::stringstream&, std::stringstream&) override {}
  void informRemovalOf(KestrumNode*& node) override {
    if (node == m_manager) m_manager = nullptr;
  }

 private:
  TaskManager* m_manager;
};

}  // namespace

// Removing a task through the node tree leaves nothing pointing at it: not the current task, not
// a next or previous link, not the task list; the run goes on with what is left.
TEST(TaskManagerRemoval, RemovedTasksLeaveNoDanglingReferences) {
  tasktest::TaskTestBase base;
  TaskManager* manager = new TaskManager;
  manager->LoadTaskModelFile(base.Write("m.usi", kTwoChains).c_str());
  TaskRule gate("gate", "");
  gate.SetCurrentState(TaskRule::Succeeded);
  for (const char* id : {"a1", "a2", "b1"})
    AddStateRule(manager->GetTask(id), Task::Succeeded, &gate, std::string(id) + "_ok");
  TreeTop top(manager);
  KestrumNode::CleanUp();

  Task* a1 = manager->GetTask("a1");
  manager->SetCurrentState(TaskManager::Running);
  while (manager->GetCurrentTask() != manager->GetTask("a2")) manager->Run();
  manager->GetTask("a2")->SetToBeDeleted(false);
  KestrumNode::CleanUp();
  EXPECT_EQ(manager->GetCurrentTask(), nullptr);
  EXPECT_EQ(manager->GetTask("a2"), nullptr);
  EXPECT_EQ(a1->GetNextTask(), nullptr);
  EXPECT_EQ(manager->GetTask("A")->GetNumChildrenTasks(), 1u);
  EXPECT_EQ(manager->GetNextFreeTask(), manager->GetTask("b1"));

  // An abstract task goes with its subtree.
  manager->GetTask("A")->SetToBeDeleted(false);
  KestrumNode::CleanUp();
  EXPECT_EQ(manager->GetNumTasks(), 3u);
  EXPECT_EQ(manager->GetTask("a1"), nullptr);
  for (int i = 0; i < 20 && manager->GetCurrentState() == TaskManager::Running; ++i) manager->Run();
  EXPECT_EQ(manager->GetCurrentState(), TaskManager::Succeeded);

  manager->GetRootTask()->SetToBeDeleted(false);
  KestrumNode::CleanUp();
  EXPECT_EQ(manager->GetRootTask(), nullptr);
  EXPECT_EQ(manager->GetNumTasks(), 0u);
}
