#pragma once
// What the task engine's tests share: a work folder with a fresh log, task model files written
// from text, a task manager that is deleted with everything it holds, rules built in code, and a
// result that sets a task's state when it acts (the engine's own verbs live elsewhere).
#include <fstream>
#include <string>
#include <type_traits>
#include <utility>

#include <gtest/gtest.h>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"
#include "TestSupport.h"
#include "tests/support/FatalMessages.h"

namespace tasktest {

// A SetTaskState result that acts on its task as the engine's verb does.
class SetsTaskState : public TaskRuleResult {
 public:
  SetsTaskState(Task* task, Task::State state) : TaskRuleResult(Type_SetTaskState), m_task(task) {
    SetParam(0, state + 0.5);
  }
  void Act() override { m_task->SetCurrentState(static_cast<Task::State>(GetParam(0))); }

 private:
  Task* m_task;
};

// A rule of the task that sets it to the state once the gate rule is Succeeded: the test opens
// the gate when the rule's condition is to be met.
inline TaskRule* AddStateRule(Task* task, Task::State state, TaskRule* gate,
                              const std::string& name) {
  TaskRule* rule = new TaskRule(name, task->GetId());
  TaskRuleCondition* condition = new TaskRuleCondition(TaskRuleCondition::RuleStateIs);
  condition->SetElement(0, gate);
  condition->SetParam(0, TaskRule::Succeeded + 0.5);
  rule->AddCondition(condition);
  rule->AddResult(new SetsTaskState(task, state));
  task->AddRule(rule);
  return rule;
}

// A work folder with its own log; the fatal handler throws while the fixture lives.
class TaskTestBase {
 public:
  TaskTestBase() {
    KestrumObject::Initialize();
    KestrumObject::SetGlobalTime(0.0);
    m_previous = KestrumObject::SetFatalErrorHandler(&KestrumObject::ThrowingFatalErrorHandler);
  }
  ~TaskTestBase() { KestrumObject::SetFatalErrorHandler(m_previous); }
  // The destructor puts the previous fatal handler back: a copy would do it twice.
  VANTOR_NO_COPY_NO_MOVE(TaskTestBase);

  // Writes the text into the work folder and returns the file's path.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = m_dir.File(name);
    std::ofstream(path) << text;
    return path;
  }
  std::string Log() {
    KestrumObject::GetSimLog().flush();
    return vantor::test::ReadFile(m_dir.File("Kestrum.log"));
  }

  vantor::test::ScopedWorkDir m_dir;

 private:
  KestrumObject::FatalErrorHandler m_previous;
};

// A task manager deleted, with its tasks, rules and poses, at the end of the test.
struct OwnedManager {
  OwnedManager() : manager(new TaskManager) {}
  ~OwnedManager() { KestrumNode::DeleteDetachedTree(manager); }
  // The destructor deletes the manager's tree: a copy would delete it twice.
  VANTOR_NO_COPY_NO_MOVE(OwnedManager);
  TaskManager* operator->() const { return manager; }
  TaskManager* manager;
};

// A root task "root" with the abstract task "A" (leaves a1, a2 chained a1 -> a2) and the
// abstract task "B" (leaf b1 alone): two chains.
const char* const kTwoChains =
    "<taskModel>\n"
    "  <task id=\"root\" name=\"Kitchen\" type=\"abstraction\">\n"
    "    <task id=\"A\" name=\"Drawer\" type=\"abstraction\">\n"
    "      <task id=\"a1\" name=\"Reach handle\" type=\"interaction\"/>\n"
    "      <task id=\"a2\" name=\"Pull drawer\" type=\"interaction\"/>\n"
    "    </task>\n"
    "    <task id=\"B\" name=\"Door\" type=\"abstraction\">\n"
    "      <task id=\"b1\" name=\"Open door\" type=\"interaction\"/>\n"
    "    </task>\n"
    "  </task>\n"
    "  <enabling><source sourceId=\"a1\"/><target targetId=\"a2\"/></enabling>\n"
    "</taskModel>\n";

// Whether a rule entry class offers the numbers of elements and parameters of a type to anyone
// (they are the entry's own business: each entry knows its counts).
template <class Entry, class = void>
struct HasPublicArraySizes : std::false_type {};
template <class Entry>
struct HasPublicArraySizes<Entry, std::void_t<decltype(Entry::GetArraySizes(
                                      std::declval<const typename Entry::Type&>(),
                                      std::declval<unsigned&>(), std::declval<unsigned&>()))>>
    : std::true_type {};

// The entry's parameters are reached by reference: what is written through GetParam is held.
// A parameter beyond the type's count reads 0 and keeps nothing written to it.
template <class Entry>
void ExpectParamsByReference(Entry& entry) {
  if constexpr (std::is_same_v<decltype(entry.GetParam(0u)), double&>) {
    const unsigned count = entry.GetNumParams();
    for (unsigned i = 0; i < count; ++i) entry.GetParam(i) = 0.5 + i;
    entry.GetParam(count) = 7.0;
    for (unsigned i = 0; i < count; ++i) EXPECT_EQ(entry.GetParam(i), 0.5 + i) << i;
    EXPECT_EQ(entry.GetParam(count), 0.0);
    if (count > 0) {
      EXPECT_EQ(&entry.GetParam(0u), &entry.GetParam(0u));
    }
  } else {
    ADD_FAILURE() << "GetParam gives a copy of the parameter";
  }
}

}  // namespace tasktest
