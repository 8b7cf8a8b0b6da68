/*
 * Carries one task through its states and, while it is Running, offers each step's input to its
 * rules. Run takes the on-the-fly rules first, then the ordinary ones, and hands them to
 * applyRule, which passes on keys, event and modes, applies the results and reads the rule's state
 * back to decide whether the task goes on. The input must therefore be set before Run. Other
 * methods maintain the links to rules and related tasks.
 */
#include "InterfaceUse/GUITask.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Foundation/KestrumObject.h"
#include "Foundation/SmallHelpers.h"
#include "InterfaceUse/GUITaskRule.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/NodeLists.h"

const std::string GUITask::s_vStateToStr[NumStates] = {"NotStarted", "Running", "Succeeded",
                                                       "Failed"};

GUITask::GUITask(const std::string& id, const std::string& name, const std::string& type)
    : KestrumNode(CT_GUITask), m_id(id), m_name(name), m_type(type) {}

void GUITask::SetCurrentState(int state) {
  if (m_state == NotStarted && state == Running) {
    m_startTime = KestrumObject::GetGlobalTime();
    const auto ms = static_cast<long long>(m_delay * 1000.0);
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  m_state = state;
}

double GUITask::GetTimeRunning() const {
  return m_state == Running ? KestrumObject::GetGlobalTime() - m_startTime : 0.0;
}

void GUITask::SetNextTask(GUITask* next) {
  m_next = next;
  if (next) next->m_previous = this;
}

void GUITask::AddChildTask(GUITask* child) {
  m_children.push_back(child);
  child->m_parent = this;
}

void GUITask::RemoveChildTask(GUITask* child, bool silent) {
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) {
    if (!silent) KestrumObject::SimLogError("0477");
    return;
  }
  m_children.erase(it);
}

void GUITask::GatherTasksBelow(std::vector<GUITask*>& tasks) {
  tasks.push_back(this);
  for (GUITask* child : m_children) child->GatherTasksBelow(tasks);
}

void GUITask::AddRule(GUITaskRule* rule) {
  if (GetRule(rule->GetName()))
    KestrumObject::SimLogWarning("0484: task rule " + rule->GetName() +
                                 " already defined in task " + m_id + "!");
  m_rules.push_back(rule);
  rule->SetTask(this);
}

void GUITask::RemoveRule(GUITaskRule* rule, bool silent) {
  auto it = std::find(m_rules.begin(), m_rules.end(), rule);
  if (it == m_rules.end()) {
    if (!silent) KestrumObject::SimLogError("0480");
    return;
  }
  // The rule leaves the list but is not deleted. The silent flag covers only 0480; the warning
  // about an empty list comes either way.
  m_rules.erase(it);
  if (m_rules.empty())
    KestrumObject::SimLogWarning("0479: task " + m_id + " does not have any rules assigned!");
}

GUITaskRule* GUITask::GetRule(const std::string& name) const {
  for (GUITaskRule* rule : m_rules)
    if (rule->GetName() == name) return rule;
  return nullptr;
}

void GUITask::AddRuleOTF(GUITaskRule* rule) {
  m_rulesOTF.push_back(rule);
  rule->SetTask(this);
}

void GUITask::logHardCountedSoftFail() {
  Simulation* simulation = KestrumObject::GetSimulationPointer();
  if (!simulation) return;
  SimulationAction action;
  action.kind = SimulationAction::K_SoftFailCountedHard;
  action.time = GetCurrentTimeNs() / 1000000;
  simulation->addSimulationAction(action);
}

// True also covers a rule whose conditions do not hold and one that was reset to try again; false
// means m_state has just become Failed.
bool GUITask::applyRule(GUITaskRule* rule, unsigned limit) {
  if (!rule->AreAllConditionsVerified()) return true;
  // Outside cascade mode the pointer position is passed only while the rule's call count is 0;
  // later calls leave the position the rule already holds.
  if (rule->GetNumTimesCalled() == 0 || m_cascade)
    rule->setCurrentMousePos(cv::Point(m_mouseX, m_mouseY));
  rule->setLatestKeyPress(m_latestKeys);
  rule->setLatestEvent(m_latestEvent);
  rule->setImmersive(m_immersive);
  rule->setCascadeMode(m_cascade);
  rule->ApplyResults();
  if (rule->GetCurrentState() == GUITaskRule::Failed) {
    m_state = Failed;
    return false;
  }
  if (rule->GetCurrentState() != GUITaskRule::Retry) return true;
  // With a limit of 10, requests that find the counter at 0 to 9 reset the rule and the next one
  // fails the task. If on-the-fly rules have already used 12 retries, the first ordinary request
  // fails at once.
  if (m_retries < limit) {
    rule->Reset();
    ++m_retries;
    return true;
  }
  logHardCountedSoftFail();
  m_retries = 0;
  m_state = Failed;
  return false;
}

void GUITask::Run() {
  if (m_state != Running) return;
  ++m_timesCalled;
  for (GUITaskRule* rule : m_rulesOTF)
    if (!applyRule(rule, kMaxRetriesOnTheFly)) break;
  // With four rules only the first two can be skipped. The test adds to j rather than subtracting
  // from n, which is unsigned and would wrap with fewer than two rules.
  const std::size_t n = m_rules.size();
  for (std::size_t j = 0; j < n; ++j) {
    // A rule whose follower already succeeded has done its part; the last two always run.
    if (j + 2 < n && m_rules[j + 1]->GetCurrentState() == GUITaskRule::Succeeded) continue;
    if (!applyRule(m_rules[j], kMaxRetries)) return;
  }
}

void GUITask::Reset() {
  m_timesCalled = 0;
  m_state = NotStarted;
  for (GUITaskRule* rule : m_rules) rule->Reset();
  m_durationActual = 0.0;
  m_softFailed = false;
}

void GUITask::connectPersonal() {
  KestrumObject::SimLog("connectPersonal GUITask\n");
  SetNodeName(m_id);
  for (GUITaskRule* rule : m_rules) rule->SetNodeParent(this);
  for (GUITaskRule* rule : m_rulesOTF) rule->SetNodeParent(this);
  for (GUITask* child : m_children) child->SetNodeParent(this);
}

void GUITask::validatePersonal(std::stringstream& errors, std::stringstream& /*warnings*/) {
  if (!m_children.empty()) return;
  const std::string start = GetNodeClassTypeStr() + " \"" + GetNodeName() + "\"";
  // any_of is false on an empty list, so a leaf without ordinary rules gets both errors;
  // on-the-fly rules do not count.
  const bool succeeds = std::any_of(m_rules.begin(), m_rules.end(),
                                    [](GUITaskRule* r) { return r->IsATaskSuccessStateRule(); });
  const bool fails = std::any_of(m_rules.begin(), m_rules.end(),
                                 [](GUITaskRule* r) { return r->IsATaskFailureStateRule(); });
  if (!succeeds) errors << start << " must have a rule with a task-success result element!\n";
  if (!fails) errors << start << " must have a rule with a task-failure result element!\n";
}

void GUITask::informRemovalOf(KestrumNode*& node) {
  if (node->GetNodeClassType() == CT_GUITask) {
    RemoveChildTask(node->AsGUITask(), true);
    // Relatives are cleared too, so that no later walk along the chain or up the parents reaches a
    // removed node.
    if (m_next == node) m_next = nullptr;
    if (m_previous == node) m_previous = nullptr;
    if (m_parent == node) m_parent = nullptr;
  } else if (node->GetNodeClassType() == CT_GUITaskRule) {
    // A task that goes too drops its rules without warning about running empty.
    if (IsFlaggedRemoved())
      tasks::EraseFirst(m_rules, node->AsGUITaskRule());
    else
      RemoveRule(node->AsGUITaskRule(), true);
    auto it = std::find(m_rulesOTF.begin(), m_rulesOTF.end(), node->AsGUITaskRule());
    if (it != m_rulesOTF.end()) m_rulesOTF.erase(it);
  }
}
