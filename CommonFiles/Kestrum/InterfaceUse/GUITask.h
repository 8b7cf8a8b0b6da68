#pragma once
// One task of the interface-use task tree: an abstraction task ("abstraction") groups child
// tasks, a leaf task owns the rules the scenario reader generated for it. While the task runs,
// the manager calls Run once per step: on-the-fly rules first, then the ordinary rules; each rule
// whose conditions hold gets the step's input context and applies its results. A rule that asks
// for a retry (state 5) is reset; the task grants 50 retries to on-the-fly rules and 10 to
// ordinary ones against one counter, after which it fails and logs a kind-5 record.
//
// Rules and child tasks are nodes: the task makes them its node children and the node tree
// deletes them; the destructor only drops the lists.
//
// Numbered messages: fatal "0477" (removing a child task the task does not hold) and "0480"
// (removing a rule it does not hold), unless silent; warnings "0479" (last rule removed) and
// "0484" (a second rule of one name).
#include <sstream>
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "Foundation/KestrumNode.h"

class GUITaskRule;

class GUITask : public KestrumNode {
 public:
  enum State { NotStarted = 0, Running = 1, Succeeded = 2, Failed = 3, NumStates = 4 };
  static const std::string s_vStateToStr[NumStates];
  // Retries granted before the task fails.
  static constexpr unsigned kMaxRetriesOnTheFly = 50;
  static constexpr unsigned kMaxRetries = 10;

  GUITask(const std::string& id, const std::string& name, const std::string& type);
  // Member-wise: a copy holds the same rules, child tasks and relatives (the rules and children
  // stay the source's node children); it starts outside the node tree and frees nothing of them.
  VANTOR_DEFAULT_COPY_AND_MOVE(GUITask);
  ~GUITask() override = default;

  const std::string& GetId() const { return m_id; }
  const std::string& GetName() const { return m_name; }
  const std::string& GetType() const { return m_type; }

  int GetCurrentState() const { return m_state; }
  // NotStarted to Running records the global time as start time and sleeps for the delay
  // (whole milliseconds) on the calling thread; any other change only takes the state.
  void SetCurrentState(int state);
  double GetStartTime() const { return m_startTime; }
  // Global time since the start while Running, else 0.
  double GetTimeRunning() const;
  void SetDelay(double seconds) { m_delay = seconds; }
  double GetDelay() const { return m_delay; }
  void SetElapsedTime(double t) { m_elapsed = t; }
  double GetElapsedTime() const { return m_elapsed; }
  void SetDuration(double t) { m_duration = t; }
  double GetDuration() const { return m_duration; }
  void SetDurationOptimal(double t) { m_durationOptimal = t; }
  double GetDurationOptimal() const { return m_durationOptimal; }
  void SetDurationActual(double t) { m_durationActual = t; }
  double GetDurationActual() const { return m_durationActual; }
  unsigned GetNumTimesCalled() const { return m_timesCalled; }
  unsigned GetNumRetries() const { return m_retries; }

  GUITask* GetPreviousTask() const { return m_previous; }
  GUITask* GetNextTask() const { return m_next; }
  // Also makes this task the next one's previous task.
  void SetNextTask(GUITask* next);
  GUITask* GetParentTask() const { return m_parent; }
  void AddChildTask(GUITask* child);
  void RemoveChildTask(GUITask* child, bool silent);
  unsigned GetNumChildrenTasks() const { return static_cast<unsigned>(m_children.size()); }
  GUITask* GetChildTask(unsigned i) const { return m_children[i]; }
  // This task, then depth-first every task below it.
  void GatherTasksBelow(std::vector<GUITask*>& tasks);

  // Appends the rule (warning "0484" for a name already there) and tells it its task.
  void AddRule(GUITaskRule* rule);
  void RemoveRule(GUITaskRule* rule, bool silent);
  GUITaskRule* GetRule(const std::string& name) const;
  GUITaskRule* GetRule(unsigned i) const { return m_rules[i]; }
  unsigned GetNumRules() const { return static_cast<unsigned>(m_rules.size()); }
  // On-the-fly rules are evaluated before the ordinary ones.
  void AddRuleOTF(GUITaskRule* rule);

  void setLatestEvent(int event) { m_latestEvent = event; }
  void setLatestKeyPress(int key) { m_latestKeys.assign(1, key); }
  void setLatestKeyPress(const std::vector<int>& keys) { m_latestKeys = keys; }
  void setCurrentMousePosition(int x, int y) {
    m_mouseX = x;
    m_mouseY = y;
  }
  int GetCurrentMouseX() const { return m_mouseX; }
  int GetCurrentMouseY() const { return m_mouseY; }
  void setImmersive(bool on) { m_immersive = on; }
  bool getImmersive() const { return m_immersive; }
  void setCascadeMode(bool on) { m_cascade = on; }
  bool getCascadeMode() const { return m_cascade; }
  void SoftFail(bool on) { m_softFailed = on; }
  bool SoftFailed() const { return m_softFailed; }

  // One step while Running; see the header comment.
  void Run();
  // NotStarted with the call counter, rules, actual duration and soft failure cleared; the retry
  // counter keeps its value, so the retries granted before count against the limit.
  void Reset();

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& node) override;

 private:
  // Applies the rule with the task's context; false when the task has failed through it.
  bool applyRule(GUITaskRule* rule, unsigned limit);
  void logHardCountedSoftFail();

  int m_latestEvent = 0;
  std::vector<int> m_latestKeys;
  std::string m_id;
  std::string m_name;
  std::string m_type;
  int m_state = NotStarted;
  double m_startTime = 0.0;
  double m_delay = 0.0;
  double m_elapsed = 0.0;
  double m_duration = 0.0;
  double m_durationOptimal = 0.0;
  double m_durationActual = 0.0;
  unsigned m_timesCalled = 0;
  unsigned m_retries = 0;
  GUITask* m_previous = nullptr;
  GUITask* m_next = nullptr;
  GUITask* m_parent = nullptr;
  std::vector<GUITask*> m_children;
  std::vector<GUITaskRule*> m_rules;
  int m_mouseX = 0;
  int m_mouseY = 0;
  std::vector<GUITaskRule*> m_rulesOTF;
  bool m_immersive = false;
  bool m_cascade = false;
  bool m_softFailed = false;
};
