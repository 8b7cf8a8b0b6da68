/*
 * Keeps one rule's conditions, results and events together with its running state: when it
 * started, how often it was applied and whether it has finished. Once the conditions hold,
 * ApplyResults marks the rule as running and lets its results act in order, each supplied with the
 * pointer position, keys and event the rule currently holds. ApplyResults itself does not end the
 * rule; a final state is set through SetCurrentState. Reset takes the rule back to its start so
 * that it can be replayed.
 */
#include "InterfaceUse/GUITaskRule.h"

#include <algorithm>

#include "Foundation/KestrumObject.h"
#include "InterfaceUse/GUIEvent.h"
#include "InterfaceUse/GUITaskRuleCondition.h"
#include "InterfaceUse/GUITaskRuleResult.h"
#include "Simulation/Tasks/NodeLists.h"

const std::string GUITaskRule::s_vStateToStr[NumStateTexts] = {
    "NotStarted", "Running", "Succeeded", "Failed", "", "", ""};

GUITaskRule::GUITaskRule(const std::string& name, const std::string& parentTaskId)
    : KestrumNode(CT_GUITaskRule), m_name(name), m_parentTaskId(parentTaskId) {}

// The index is taken before the insertion, so it equals the condition's position in the list.
void GUITaskRule::AddCondition(GUITaskRuleCondition* condition) {
  condition->SetIdx(GetNumConditions());
  m_conditions.push_back(condition);
}

void GUITaskRule::RemoveCondition(GUITaskRuleCondition* condition, bool quiet) {
  tasks::RemoveAndRenumber(m_conditions, condition, quiet, "0473",
                           "0474: rule " + m_name + " has empty condition set!");
}

void GUITaskRule::AddResult(GUITaskRuleResult* result) {
  result->SetIdx(GetNumResults());
  // The result needs its rule set before it can act on the rule's behalf.
  result->SetRule(this);
  m_results.push_back(result);
}

void GUITaskRule::RemoveResult(GUITaskRuleResult* result, bool quiet) {
  tasks::RemoveAndRenumber(m_results, result, quiet, "0475",
                           "0476: task-rule " + m_name + " has an empty result set!");
}

// Stops at the first condition that fails. An empty list counts as verified; validatePersonal
// reports such a rule as an error.
bool GUITaskRule::AreAllConditionsVerified() {
  for (GUITaskRuleCondition* condition : m_conditions)
    if (!condition->IsConditionVerified()) return false;
  return true;
}

void GUITaskRule::ApplyResults() {
  m_firstApplicationPending = false;
  ++m_timesCalled;
  // Must come before the state changes: a rule applied again while running keeps its first start
  // time.
  if (m_state == NotStarted) m_startTime = KestrumObject::GetGlobalTime();
  m_state = Running;
  for (std::size_t i = 0; i < m_results.size(); ++i) {
    GUITaskRuleResult* result = m_results[i];
    // Only the first application after a reset sets the starting position and empties the text
    // buffer. Doing so on later calls would throw away the progress of a movement or text under
    // way.
    if (m_timesCalled == 1) {
      result->setMousePreviousPosition(m_mousePos);
      if (result->GetType() == GUITaskRuleResult::GUI_EnterText) result->resetTextBuffer();
    }
    // Refreshed on every call, before Act, because the input may have changed since the last one.
    result->setLatestKeyPress(m_latestKeys);
    result->setLatestEvent(m_latestEvent);
    result->setImmersive(m_immersive);
    result->setCascadeMode(m_cascade);
    result->Act();
  }
}

// Applies the rule at most once, even if it has several such conditions, and does not check its
// other conditions.
void GUITaskRule::ApplyResults_OnLoadScenario() {
  for (GUITaskRuleCondition* condition : m_conditions) {
    if (condition->GetType() == GUITaskRuleCondition::OnLoadScenario) {
      ApplyResults();
      return;
    }
  }
}

void GUITaskRule::Reset() {
  m_startTime = 0.0;
  m_state = NotStarted;
  m_timesCalled = 0;
  if (m_mouseMotion) m_mouseMotion->Reset();
  // Until the rule has been applied once, no move of its own can have failed, so there is no path
  // to recompute.
  if (m_firstApplicationPending) return;
  for (GUITaskRuleResult* result : m_results) {
    if (result->GetType() != GUITaskRuleResult::GUI_MoveMouseToPath) continue;
    if (result->GetOutcome() != GUITaskRuleResult::O_Failed) continue;
    GUIEvent* event = result->GetEvent();
    if (!event) continue;
    // The middle is read before the event is reset and then serves to recompute the failed
    // movement's path.
    const cv::Point middle = event->getMidPoint();
    event->Reset();
    result->reCalculateMousePath(middle, false);
  }
}

// The clock starts only on the step from NotStarted to Running; other changes leave the start time
// alone.
void GUITaskRule::SetCurrentState(const int& state) {
  if (m_state == NotStarted && state == Running) m_startTime = KestrumObject::GetGlobalTime();
  m_state = state;
}

// Zero before the start and also after the end: the duration of a finished rule is not kept here.
double GUITaskRule::GetTimeRunning() const {
  return m_state == Running ? KestrumObject::GetGlobalTime() - m_startTime : 0.0;
}

bool GUITaskRule::IsATaskSuccessStateRule() const {
  return std::any_of(m_results.begin(), m_results.end(),
                     [](GUITaskRuleResult* r) { return r->IsATaskSuccessStateResult(); });
}

bool GUITaskRule::IsATaskFailureStateRule() const {
  return std::any_of(m_results.begin(), m_results.end(),
                     [](GUITaskRuleResult* r) { return r->IsATaskFailureStateResult(); });
}

void GUITaskRule::connectPersonal() {
  KestrumObject::SimLog("connectPersonal GUITaskRule\n");
  SetNodeName(m_name);
  for (GUITaskRuleCondition* condition : m_conditions) condition->SetNodeParent(this);
  for (GUITaskRuleResult* result : m_results) result->SetNodeParent(this);
  for (GUIEvent* event : m_events) event->SetNodeParent(this);
}

void GUITaskRule::validatePersonal(std::stringstream& errors, std::stringstream& /*warnings*/) {
  const std::string start = GetNodeClassTypeStr() + " \"" + GetNodeName() + "\"";
  if (m_conditions.empty()) errors << start << " does not contain any condition elements!\n";
  if (m_results.empty()) errors << start << " does not contain any result elements!\n";
  if (IsATaskSuccessStateRule() && IsATaskFailureStateRule())
    errors << start << " cannot contain both success and failure state result elements!\n";
}

void GUITaskRule::informRemovalOf(KestrumNode*& node) {
  if (IsFlaggedRemoved()) {
    // The rule goes too: its lists are only dropped, without warnings about them running empty.
    tasks::EraseFirst(m_conditions, node->AsGUITaskRuleCondition());
    tasks::EraseFirst(m_results, node->AsGUITaskRuleResult());
    tasks::EraseFirst(m_events, node->AsGUIEvent());
    if (node == m_mouseMotion) m_mouseMotion = nullptr;
    return;
  }
  if (node->GetNodeClassType() == CT_GUITaskRuleCondition)
    RemoveCondition(node->AsGUITaskRuleCondition(), true);
  else if (node->GetNodeClassType() == CT_GUITaskRuleResult)
    RemoveResult(node->AsGUITaskRuleResult(), true);
  else if (node->GetNodeClassType() == CT_GUIEvent) {
    // m_mouseMotion points to an event without owning a place in the list, so it is cleared
    // separately; otherwise Reset would use a removed event.
    if (node == m_mouseMotion) m_mouseMotion = nullptr;
    auto it = std::find(m_events.begin(), m_events.end(), node->AsGUIEvent());
    if (it != m_events.end()) m_events.erase(it);
  }
}
