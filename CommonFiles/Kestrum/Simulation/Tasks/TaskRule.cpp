#include "Simulation/Tasks/TaskRule.h"

#include <algorithm>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"
#include "Simulation/Tasks/NodeLists.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"

const std::string TaskRule::s_vStateToStr[NumStates] = {"NotStarted", "Running", "Succeeded",
                                                        "Failed"};

TaskRule::State TaskRule::ConvertStrToState(const std::string& text) {
  for (int i = 0; i < NumStates; ++i)
    if (s_vStateToStr[i] == text) return static_cast<State>(i);
  return static_cast<State>(5);
}

TaskRule::TaskRule(const std::string& name, const std::string& parentTaskId)
    : KestrumNode(CT_TaskRule),
      m_timesCalled(0),
      m_startTime(0.0),
      m_state(NotStarted),
      m_name(name),
      m_parentTaskId(parentTaskId) {}

double TaskRule::GetTimeRunning() const {
  if (m_state != Running) return 0.0;
  return KestrumObject::GetGlobalTime() - m_startTime;
}

void TaskRule::AddCondition(TaskRuleCondition* condition) {
  condition->SetIdx(GetNumConditions());
  m_vConditions.push_back(condition);
}

void TaskRule::RemoveCondition(TaskRuleCondition* condition, bool quiet) {
  tasks::RemoveAndRenumber(m_vConditions, condition, quiet, "0473",
                           "0474: rule " + m_name + " has empty condition set!");
}

void TaskRule::AddResult(TaskRuleResult* result) {
  result->SetIdx(GetNumResults());
  m_vResults.push_back(result);
}

void TaskRule::RemoveResult(TaskRuleResult* result, bool quiet) {
  tasks::RemoveAndRenumber(m_vResults, result, quiet, "0475",
                           "0476: task-rule " + m_name + " has an empty result set!");
}

bool TaskRule::AreAllConditionsVerified() {
  for (TaskRuleCondition* condition : m_vConditions)
    if (!condition->IsConditionVerified()) return false;
  return true;
}

void TaskRule::ApplyResults() {
  ++m_timesCalled;
  if (m_state == NotStarted) m_startTime = KestrumObject::GetGlobalTime();
  m_state = Running;
  // By position: a result may change the rule's lists only through the node tree, later.
  for (std::size_t i = 0; i < m_vResults.size(); ++i) m_vResults[i]->Act();
}

void TaskRule::ApplyResults_OnLoadScenario() {
  for (TaskRuleCondition* condition : m_vConditions) {
    if (condition->GetType() == TaskRuleCondition::OnLoadScenario) {
      ApplyResults();
      return;
    }
  }
}

void TaskRule::SetCurrentState(const State& state) {
  if (m_state == NotStarted && state == Running) m_startTime = KestrumObject::GetGlobalTime();
  m_state = state;
}

void TaskRule::Reset() {
  m_startTime = 0.0;
  m_state = NotStarted;
  m_timesCalled = 0;
}

bool TaskRule::IsATaskSuccessStateRule() {
  return std::any_of(m_vResults.begin(), m_vResults.end(),
                     [](TaskRuleResult* r) { return r->IsATaskSuccessStateResult(); });
}

bool TaskRule::IsATaskFailureStateRule() {
  return std::any_of(m_vResults.begin(), m_vResults.end(),
                     [](TaskRuleResult* r) { return r->IsATaskFailureStateResult(); });
}

void TaskRule::SaveToXml(std::ofstream& out, unsigned tabs) {
  out << SimXml::AddTabs(tabs) << "<taskRule name=\"" << SimXml::EscapeXmlText(m_name)
      << "\" parentTask=\"" << SimXml::EscapeXmlText(m_parentTaskId) << "\">\n";
  for (TaskRuleCondition* condition : m_vConditions) condition->SaveToXml(out, tabs + 1);
  for (TaskRuleResult* result : m_vResults) result->SaveToXml(out, tabs + 1);
  out << SimXml::AddTabs(tabs) << "</taskRule>\n";
}

void TaskRule::connectPersonal() {
  SetNodeName(m_name);
  for (TaskRuleCondition* condition : m_vConditions) condition->SetNodeParent(this);
  for (TaskRuleResult* result : m_vResults) result->SetNodeParent(this);
}

void TaskRule::validatePersonal(std::stringstream& errors, std::stringstream& /*warnings*/) {
  const std::string start = GetNodeClassTypeStr() + " \"" + GetNodeName() + "\"";
  if (m_vConditions.empty()) errors << start << " does not contain any condition elements!\n";
  if (m_vResults.empty()) errors << start << " does not contain any result elements!\n";
  if (IsATaskSuccessStateRule() && IsATaskFailureStateRule())
    errors << start << " cannot contain both success and failure state result elements!\n";
}

void TaskRule::informRemovalOf(KestrumNode*& node) {
  if (node->GetNodeClassType() == CT_TaskRuleCondition)
    RemoveCondition(node->AsTaskRuleCondition(), true);
  else if (node->GetNodeClassType() == CT_TaskRuleResult)
    RemoveResult(node->AsTaskRuleResult(), true);
}
