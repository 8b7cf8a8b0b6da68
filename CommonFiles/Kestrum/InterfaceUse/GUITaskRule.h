#pragma once
// One rule of an interface-use task: a named list of conditions and a list of results. While its
// task runs, the task asks the rule every step whether all conditions hold; before applying it
// hands the rule the step's input context (latest key presses and input event, the immersive
// and cascade flags, the pointer position), which ApplyResults passes on to every result. The
// rule counts its applications, keeps a state its results change (5 asks the task for a retry)
// and carries the read and locate delays of the cognitive models made for it.
//
// Conditions, results and the events made for the rule are node children of the rule and are
// deleted by the node tree's deferred deletion (or KestrumNode::DeleteDetachedTree outside the
// tree); the rule's destructor only drops its lists. The rule knows its task once the task adds it.
//
// Numbered messages: warnings "0474" (last condition removed) and "0476" (last result removed);
// fatal "0473" and "0475" (removing an entry the rule does not hold, unless quiet).
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/core/types.hpp>

#include "CopyPolicy.h"
#include "Foundation/KestrumNode.h"

class GUIEvent;
class GUITask;
class GUITaskRuleCondition;
class GUITaskRuleResult;

class GUITaskRule : public KestrumNode {
 public:
  // 5 (Retry) asks the task to reset the rule; 4 and 6 have no meaning of their own.
  enum State {
    NotStarted = 0,
    Running = 1,
    Succeeded = 2,
    Failed = 3,
    Retry = 5,
    NumStateTexts = 7
  };
  static const std::string s_vStateToStr[NumStateTexts];

  GUITaskRule(const std::string& name, const std::string& parentTaskId);
  // Member-wise: a copy holds the same task, conditions, results and events (which stay the
  // source's node children); it starts outside the node tree and frees nothing of them.
  VANTOR_DEFAULT_COPY_AND_MOVE(GUITaskRule);
  ~GUITaskRule() override = default;

  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  const std::string& GetParentTaskId() const { return m_parentTaskId; }
  // The task that holds the rule (set by GUITask::AddRule); null before.
  GUITask* GetTask() const { return m_task; }
  void SetTask(GUITask* task) { m_task = task; }

  unsigned GetNumConditions() const { return static_cast<unsigned>(m_conditions.size()); }
  GUITaskRuleCondition* GetCondition(const unsigned& i) const { return m_conditions[i]; }
  unsigned GetNumResults() const { return static_cast<unsigned>(m_results.size()); }
  GUITaskRuleResult* GetResult(const unsigned& i) const { return m_results[i]; }
  // The entry gets the next position and its name, then joins the list.
  void AddCondition(GUITaskRuleCondition* condition);
  void RemoveCondition(GUITaskRuleCondition* condition, bool quiet);
  void AddResult(GUITaskRuleResult* result);
  void RemoveResult(GUITaskRuleResult* result, bool quiet);

  // Asks the conditions in order, stopping at the first that fails; true without any.
  virtual bool AreAllConditionsVerified();
  // Counts the call, becomes Running (recording the start time) and lets every result act with
  // the rule's input context; the first application also seeds the results' pointer position.
  void ApplyResults();
  // ApplyResults once when some condition is OnLoadScenario.
  void ApplyResults_OnLoadScenario();
  // NotStarted, counters cleared, the mouse-motion event stopped; a path result that failed gets
  // a fresh path from the middle of its old one.
  void Reset();

  const int& GetCurrentState() const { return m_state; }
  // NotStarted to Running records the start time; any value is taken.
  void SetCurrentState(const int& state);
  double GetStartTime() const { return m_startTime; }
  double GetTimeRunning() const;
  const unsigned& GetNumTimesCalled() const { return m_timesCalled; }
  bool IsATaskSuccessStateRule() const;
  bool IsATaskFailureStateRule() const;

  void setLatestEvent(int event) { m_latestEvent = event; }
  void setLatestKeyPress(int key) { m_latestKeys.assign(1, key); }
  void setLatestKeyPress(const std::vector<int>& keys) { m_latestKeys = keys; }
  void setImmersive(bool on) { m_immersive = on; }
  bool getImmersive() const { return m_immersive; }
  void setCurrentMousePos(const cv::Point& p) { m_mousePos = p; }
  void setCascadeMode(bool on) { m_cascade = on; }
  bool getCascadeMode() const { return m_cascade; }
  void SetMouseMotion(GUIEvent* event) { m_mouseMotion = event; }
  GUIEvent* GetMouseMotion() const { return m_mouseMotion; }
  // Events made for this rule: its node children, deleted with it through the node tree.
  void AdoptEvent(GUIEvent* event) { m_events.push_back(event); }
  const std::vector<GUIEvent*>& GetAdoptedEvents() const { return m_events; }

  void SetLocateDelay(double d) { m_locateDelay = d; }
  double GetLocateDelay() const { return m_locateDelay; }
  void SetHasLocateDelay(bool on) { m_hasLocateDelay = on; }
  bool HasLocateDelay() const { return m_hasLocateDelay; }
  void SetReadDelay(double d) { m_readDelay = d; }
  double GetReadDelay() const { return m_readDelay; }
  void SetHasReadDelay(bool on) { m_hasReadDelay = on; }
  bool HasReadDelay() const { return m_hasReadDelay; }
  void AddDelay() { ++m_numDelays; }
  void ResetDelays() { m_numDelays = 0; }
  int GetNumDelays() const { return m_numDelays; }

  // Interface-use scenarios are only read: writes nothing.
  void SaveToXml(std::ofstream& /*out*/, unsigned /*indent*/) {}

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& node) override;

 private:
  unsigned m_timesCalled = 0;
  double m_startTime = 0.0;
  int m_state = NotStarted;
  std::string m_name;
  std::string m_parentTaskId;
  GUITask* m_task = nullptr;
  std::vector<GUITaskRuleCondition*> m_conditions;
  std::vector<GUITaskRuleResult*> m_results;
  int m_latestEvent = 0;
  std::vector<int> m_latestKeys;
  GUIEvent* m_mouseMotion = nullptr;
  std::vector<GUIEvent*> m_events;
  bool m_immersive = false;
  cv::Point m_mousePos;
  bool m_firstApplicationPending = true;
  bool m_cascade = false;
  double m_locateDelay = 0.0;
  bool m_hasLocateDelay = false;
  double m_readDelay = 0.0;
  bool m_hasReadDelay = false;
  int m_numDelays = 0;
};
