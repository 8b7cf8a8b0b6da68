#pragma once
// One node of the 3-D task model: an abstract task with child tasks, or a leaf task that the
// virtual human performs. The task manager runs one leaf task at a time; while a task is Running,
// Run visits its rules each update and every rule whose conditions hold applies its results,
// which set the task Succeeded or Failed. Tasks are chained by enabling relations (previous and
// next task) read with the task model.
//
// Ownership: the child tasks and the rules are node children of the task (connectPersonal) and go
// through the node tree's deferred deletion; the destructor frees the two lists only. Previous,
// next and parent task are references, never owned. A copy shares all of them with its source.
//
// Numbered messages: warnings "0484" (a second rule of one name) and "0479" (the last rule
// removed); fatal "0480" (removing a rule the task lacks) and "0477" (removing a child the task
// lacks), both unless quiet.
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class TaskRule;

class Task : public KestrumObject, public KestrumNode {
 public:
  enum State : int { NotStarted = 0, Running = 1, Succeeded = 2, Failed = 3 };
  static const std::string s_vStateToStr[4];
  // The state whose text equals the text exactly; 5 for any other text.
  static int ConvertStrToState(const std::string& text);

  Task(const std::string& id, const std::string& name, const std::string& type);
  // Member-wise: a copy holds the same rules, child tasks and relatives (the rules and children
  // stay the source's node children); it starts outside the node tree and frees nothing of them.
  VANTOR_DEFAULT_COPY_AND_MOVE(Task);
  ~Task() override;

  const std::string& GetId() const { return m_id; }
  const std::string& GetName() const { return m_name; }
  const std::string& GetType() const { return m_type; }
  Task* GetParentTask() const { return m_parentTask; }
  Task* GetNextTask() const { return m_nextTask; }
  Task* GetPreviousTask() const { return m_previousTask; }
  unsigned GetNumChildrenTasks() const { return static_cast<unsigned>(m_children.size()); }
  Task* GetChildTask(const unsigned& i) const { return m_children[i]; }
  unsigned GetNumRules() const { return static_cast<unsigned>(m_rules.size()); }
  TaskRule* GetRule(const unsigned& i) const { return m_rules[i]; }
  // The first rule of that name, else null.
  TaskRule* GetRule(const std::string& name) const;
  const State& GetCurrentState() const { return m_state; }
  const unsigned& GetNumTimesCalled() const { return m_timesCalled; }
  // Global time minus start time while Running, else 0.
  double GetTimeRunning() const;
  double GetStartTime() const { return m_startTime; }
  // Whether the human rose on the toes to reach in this task (since it was last reset).
  bool GetRoseOnToes() const { return m_roseOnToes; }
  void SetRoseOnToes(bool rose) { m_roseOnToes = rose; }

  // Appends the child and becomes its parent.
  void AddChildTask(Task* child);
  // Erases the first equal child; a task that is not a child is fatal "0477" unless quiet.
  void RemoveChildTask(Task* child, bool quiet);
  // Sets the next task and makes this task the other's previous task (null clears the link).
  void SetNextTask(Task* next);
  // Sets the previous task only; the task model reader and the task manager keep both ends.
  void SetPreviousTask(Task* previous) { m_previousTask = previous; }
  // Appends the rule; a rule of an existing name warns "0484" and is appended all the same.
  void AddRule(TaskRule* rule);
  // Erases the first equal rule; the last one gone warns "0479"; a missing rule is fatal "0480"
  // unless quiet.
  void RemoveRule(TaskRule* rule, bool quiet);
  // Appends this task and, depth first, every task below it (a task before its children).
  void GatherTasksBelow(std::vector<Task*>& tasks);

  // From NotStarted to Running records the start time; no transition is refused.
  void SetCurrentState(const State& state);
  // While Running: counts the call and lets every rule whose conditions hold apply its results,
  // in list order (a rule added meanwhile is visited too).
  void Run();
  // Times called 0, state NotStarted, not risen on the toes (the start time stays); every rule
  // back to NotStarted.
  void Reset();

 protected:
  // Node name := id; the rules, then the child tasks become node children.
  void connectPersonal() override;
  // A leaf task needs a task-success rule and a task-failure rule.
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  // A removed child task or rule leaves its list quietly; a removed relative is forgotten.
  void informRemovalOf(KestrumNode*& removed) override;

 private:
  std::string m_id;
  std::string m_name;
  std::string m_type;
  State m_state;
  double m_startTime;
  unsigned m_timesCalled;
  bool m_roseOnToes = false;
  Task* m_previousTask;
  Task* m_nextTask;
  Task* m_parentTask;
  std::vector<Task*> m_children;
  std::vector<TaskRule*> m_rules;
};
