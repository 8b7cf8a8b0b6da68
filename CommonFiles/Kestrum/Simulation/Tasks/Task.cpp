#include "Simulation/Tasks/Task.h"

#include "Simulation/Tasks/NodeLists.h"
#include "Simulation/Tasks/TaskRule.h"

const std::string Task::s_vStateToStr[4] = {"NotStarted", "Running", "Succeeded", "Failed"};

int Task::ConvertStrToState(const std::string& text) {
  for (int i = 0; i < 4; ++i)
    if (s_vStateToStr[i] == text) return i;
  return 5;
}

Task::Task(const std::string& id, const std::string& name, const std::string& type)
    : KestrumNode(CT_Task),
      m_id(id),
      m_name(name),
      m_type(type),
      m_state(NotStarted),
      m_startTime(0.0),
      m_timesCalled(0),
      m_previousTask(nullptr),
      m_nextTask(nullptr),
      m_parentTask(nullptr) {}

Task::~Task() {}

TaskRule* Task::GetRule(const std::string& name) const {
  for (TaskRule* rule : m_rules)
    if (rule->GetName() == name) return rule;
  return nullptr;
}

double Task::GetTimeRunning() const {
  return m_state == Running ? m_globalTime - m_startTime : 0.0;
}

// ---------------------------------------------------------------------------------------------
// Structure

void Task::AddChildTask(Task* child) {
  m_children.push_back(child);
  child->m_parentTask = this;
}

void Task::RemoveChildTask(Task* child, bool quiet) {
  if (!tasks::EraseFirst(m_children, child) && !quiet) SimLogError("0477");
}

void Task::SetNextTask(Task* next) {
  m_nextTask = next;
  if (next) next->m_previousTask = this;
}

void Task::AddRule(TaskRule* rule) {
  if (GetRule(rule->GetName()))
    SimLogWarning("0484: task rule " + rule->GetName() + " already defined in task " + m_id + "!");
  m_rules.push_back(rule);
}

void Task::RemoveRule(TaskRule* rule, bool quiet) {
  if (!tasks::EraseFirst(m_rules, rule)) {
    if (!quiet) SimLogError("0480");
    return;
  }
  if (m_rules.empty()) SimLogWarning("0479: task " + m_id + " does not have any rules assigned!");
}

void Task::GatherTasksBelow(std::vector<Task*>& tasks) {
  tasks.push_back(this);
  for (Task* child : m_children) child->GatherTasksBelow(tasks);
}

// ---------------------------------------------------------------------------------------------
// Run

void Task::SetCurrentState(const State& state) {
  if (m_state == NotStarted && state == Running) m_startTime = m_globalTime;
  m_state = state;
}

void Task::Run() {
  if (m_state != Running) return;
  ++m_timesCalled;
  // The size is read anew each step: a result may add a rule to this task.
  for (std::size_t i = 0; i < m_rules.size(); ++i)
    if (m_rules[i]->AreAllConditionsVerified()) m_rules[i]->ApplyResults();
}

void Task::Reset() {
  m_timesCalled = 0;
  m_state = NotStarted;
  m_roseOnToes = false;
  for (TaskRule* rule : m_rules) rule->Reset();
}

// ---------------------------------------------------------------------------------------------
// Node tree

void Task::connectPersonal() {
  SetNodeName(m_id);
  for (TaskRule* rule : m_rules) rule->SetNodeParent(this);
  for (Task* child : m_children) child->SetNodeParent(this);
}

void Task::validatePersonal(std::stringstream& errors, std::stringstream&) {
  if (!m_children.empty()) return;
  bool success = false;
  bool failure = false;
  for (TaskRule* rule : m_rules) {
    success = success || rule->IsATaskSuccessStateRule();
    failure = failure || rule->IsATaskFailureStateRule();
  }
  const std::string start = t_vClassToStr[CT_Task] + " \"" + GetNodeName() + "\"";
  if (!success) errors << start << " must have a rule with a task-success result element!\n";
  if (!failure) errors << start << " must have a rule with a task-failure result element!\n";
}

void Task::informRemovalOf(KestrumNode*& removed) {
  if (!removed) return;
  if (Task* child = tasks::FindListed(m_children, removed)) RemoveChildTask(child, true);
  if (TaskRule* rule = tasks::FindListed(m_rules, removed)) RemoveRule(rule, true);
  // Nothing may keep pointing at a deleted task.
  for (Task** relative : {&m_previousTask, &m_nextTask, &m_parentTask})
    if (*relative && static_cast<KestrumNode*>(*relative) == removed) *relative = nullptr;
}
