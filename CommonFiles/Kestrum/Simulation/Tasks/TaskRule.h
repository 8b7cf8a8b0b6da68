#pragma once
// One rule of a 3-D task: a named list of conditions and a list of results. While its task runs,
// the task visits the rule once per update; a rule whose conditions all hold applies all of its
// results, in list order, in that same update. SetTaskState results end the task, SetRuleState
// results drive this rule's state and that of other rules, which later conditions test.
//
// The conditions and results are node children of the rule (connectPersonal) and are deleted by
// the node tree's deferred deletion, or by KestrumNode::DeleteDetachedTree for a rule outside the
// tree; the rule's destructor only drops its two lists. A copy shares the entries with its source.
//
// Numbered messages: warnings "0474" (last condition removed) and "0476" (last result removed);
// fatal "0473" and "0475" (removing an entry the rule does not hold, unless quiet).
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class TaskRuleCondition;
class TaskRuleResult;

class TaskRule : public KestrumObject, public KestrumNode {
 public:
  enum State { NotStarted = 0, Running = 1, Succeeded = 2, Failed = 3, NumStates = 4 };
  // The state texts, indexed by State.
  static const std::string s_vStateToStr[NumStates];
  // The index of the equal text; 5 (no state) for any other text.
  static State ConvertStrToState(const std::string& text);

  // Never applied, NotStarted, no conditions and no results.
  TaskRule(const std::string& name, const std::string& parentTaskId);
  // Member-wise: a copy holds the same conditions and results (which stay the source's node
  // children); it starts outside the node tree and frees nothing of them.
  VANTOR_DEFAULT_COPY_AND_MOVE(TaskRule);
  ~TaskRule() override = default;

  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  const std::string& GetParentTaskId() const { return m_parentTaskId; }
  unsigned GetNumConditions() const { return static_cast<unsigned>(m_vConditions.size()); }
  // Null for a position beyond the list.
  TaskRuleCondition* GetCondition(const unsigned& i) {
    return i < m_vConditions.size() ? m_vConditions[i] : nullptr;
  }
  unsigned GetNumResults() const { return static_cast<unsigned>(m_vResults.size()); }
  TaskRuleResult* GetResult(const unsigned& i) {
    return i < m_vResults.size() ? m_vResults[i] : nullptr;
  }
  const State& GetCurrentState() const { return m_state; }
  const unsigned& GetNumTimesCalled() const { return m_timesCalled; }
  // The global time since the rule started while it is Running, else 0.
  double GetTimeRunning() const;

  // The entry gets the next position and its name, then joins the list.
  void AddCondition(TaskRuleCondition* condition);
  // Erases the entry (not deleted) and renumbers the ones after it; see the header comment for
  // the messages.
  void RemoveCondition(TaskRuleCondition* condition, bool quiet);
  void AddResult(TaskRuleResult* result);
  void RemoveResult(TaskRuleResult* result, bool quiet);

  // Asks the conditions in order and stops at the first that does not hold; true without any.
  bool AreAllConditionsVerified();
  // Counts the call, records the start time when NotStarted, becomes Running and lets every
  // result act in order (a result may set another state).
  void ApplyResults();
  // ApplyResults once when some condition is OnLoadScenario; nothing otherwise.
  void ApplyResults_OnLoadScenario();
  // NotStarted to Running records the start time; no transition is refused.
  void SetCurrentState(const State& state);
  // Start time 0, NotStarted, never applied.
  void Reset();

  // Whether some result sets the task Succeeded (Failed).
  bool IsATaskSuccessStateRule();
  bool IsATaskFailureStateRule();

  // The taskRule element with its conditions and results, at the given indentation. Names and
  // texts are written escaped.
  void SaveToXml(std::ofstream& out, unsigned tabs);

 protected:
  // The node name := the rule's name; the conditions, then the results become node children.
  void connectPersonal() override;
  // A rule without conditions, without results, or that both succeeds and fails its task is
  // reported on the errors stream.
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  // A removed condition or result leaves its list quietly.
  void informRemovalOf(KestrumNode*& node) override;

 private:
  unsigned m_timesCalled;
  double m_startTime;
  State m_state;
  std::string m_name;
  std::string m_parentTaskId;
  std::vector<TaskRuleCondition*> m_vConditions;
  std::vector<TaskRuleResult*> m_vResults;
};
