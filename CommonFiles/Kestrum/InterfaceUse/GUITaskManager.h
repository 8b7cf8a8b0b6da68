#pragma once
// Runs an interface-use simulation (simulation modes 2 and 3, 3 immersive): a virtual user works
// through a tree of tasks on a real desktop interface. The manager owns the task list and the
// rules the scenario reader generated, selects the next task, starts it after its cognitive
// delay (a blocking sleep of the calling thread), runs it every step and reports completion or
// failure through its state, its feedback, the library log and the simulation's interface-use
// log (task boundary records).
//
// Tasks, rules, conditions, results and events are nodes of the simulation tree: the manager
// makes the root task its node child and the node tree deletes them; the destructor only drops
// its lists. The scenario reader fills the cognitive model runner of the human's cognitive module,
// which the manager keeps without owning it.
//
// Numbered messages: fatal "0356" and "0357" (state texts); the scenario and task-model readers
// (GUITaskManagerScenario.cpp) raise "0584", "0328", "1487" to "1492", "0582", "0583", "0350",
// "0351", "0860", "0574", "0333", "1361", "1362", and "0890" (a coordinate or size beyond any
// screen), all fatal.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/core/types.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include "CopyPolicy.h"
#include "Foundation/KestrumNode.h"
#include "Simulation/InterfaceUseEngine.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class CognitiveACTR;
class GUIEvent;
class GUITask;
class GUITaskRule;
class HumanModel;
class SceneModel;

class GUITaskManager : public KestrumNode, public InterfaceUseEngine {
 public:
  enum State { NotStarted = 0, Running = 1, Succeeded = 2, Failed = 3 };

  // The time step of the process becomes 0.025 s; the resolution is the screen's.
  explicit GUITaskManager(int mode);
  // clearRuleContentsAndPoses_manually deletes the rules of its list with their conditions,
  // results and events: a copy would share the list and delete them a second time.
  VANTOR_NO_COPY_NO_MOVE(GUITaskManager);
  ~GUITaskManager() override;

  // --- The run. ------------------------------------------------------------------------------
  void Run() override;
  // The next task to start, or null: every chain of enabled tasks is searched in task order.
  GUITask* GetNextFreeTask();
  void Reset() override;
  int GetCurrentState() const { return m_state; }
  void SetCurrentState(int state) { m_state = state; }
  int GetRunState() const override { return m_state; }
  void SetRunState(int state) override { m_state = state; }
  GUITask* GetRootTask() const { return m_rootTask; }
  GUITask* GetCurrentTask() const { return m_currentTask; }
  void SetCurrentFeedback(const std::string& text) { m_feedback = text; }
  const std::string& GetCurrentFeedback() const { return m_feedback; }
  bool IsComputing() const { return m_computing; }
  void setLatestEvent(int event) { m_latestEvent = event; }
  void setLatestKeyPress(int key) { m_latestKeys.assign(1, key); }
  void setLatestKeyPress(const std::vector<int>& keys) { m_latestKeys = keys; }
  void setCascadeMode(bool on) override { m_cascade = on; }
  bool getCascadeMode() const { return m_cascade; }
  void SetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }
  // Another human than the one held drops the runner taken from the earlier one.
  void SetHumanModel(HumanModel* human) override;
  void SetSceneModel(SceneModel* scene) override { m_sceneModel = scene; }
  SceneModel* GetSceneModel() const { return m_sceneModel; }
  KestrumNode* AsNode() override { return this; }

  // --- Tasks and rules. ----------------------------------------------------------------------
  unsigned GetNumTasks() const { return static_cast<unsigned>(m_tasks.size()); }
  GUITask* GetTask(unsigned i) const { return m_tasks[i]; }
  GUITask* GetTask(const std::string& id) const { return getTaskById(id); }
  GUITask* getTaskById(const std::string& id) const;
  unsigned GetNumRules() const { return static_cast<unsigned>(m_rules.size()); }
  GUITaskRule* GetRule(unsigned i) const { return m_rules[i]; }
  GUITaskRule* getTaskRuleByName(const std::string& name) const;
  void removeTask_shallow(GUITask* task);
  void removeRule_shallow(GUITaskRule* rule);
  // Every generated rule leaves its task and is deleted with its conditions and results.
  void clearRuleContentsAndPoses_manually();
  std::vector<std::string> GetTaskNames() const;
  std::vector<double> GetTaskDurations() const;
  std::vector<double> GetTaskActualDurations() const;
  std::vector<double> GetTaskOptimalDurations() const;
  std::vector<double> GetTaskDelays() const;
  // One line "TASK: <id>-><name>" per task of the chain GetNextFreeTask starts.
  void SaveTaskPathToFile(const std::string& path);
  // "NotStarted" 0 .. "Failed" 3; any other text is fatal "0357" (task) or "0356" (rule).
  static int convertStrToTaskState(const std::string& text);
  static int convertStrToRuleState(const std::string& text);

  // --- Scenario and task model (GUITaskManagerScenario.cpp). ---------------------------------
  bool LoadGuiScenarioFile(const std::string& path) override;
  void LoadTaskModelFile(const std::string& path);
  bool assignScenarioToCurrentGUI();
  const std::string& GetScenarioXml() const { return m_scenarioFile; }
  void SetTaskModelFileName(const std::string& name) { m_taskModelFile = name; }
  const std::string& GetTaskModelFileName() const override { return m_taskModelFile; }
  // Parts of the exported interface that have nothing to do: an interface-use scenario is read,
  // never written, and its rules' conditions and results are made from its events, not read from
  // elements of their own. SaveScenarioToXml writes no file; the two readers return true and
  // leave the rule as it is.
  void SaveScenarioToXml(const std::string& path);
  bool parseResultElement(xercesc::DOMElement* element, GUITaskRule* rule);
  bool parseConditionElement(xercesc::DOMElement* element, GUITaskRule* rule);
  // The character a key types into a text (US layout); 0 for keys without one.
  static char getCharFromVK(int key, bool shift);
  const int* GetWindowRect() const { return m_window; }
  float GetScreenDiagonal() const { return m_screenDiagonal; }
  // The runner of the human's cognitive module, taken when a scenario is loaded; null before that,
  // when the manager had no human then, and once another human is set.
  CognitiveACTR* GetCognitiveRunner() const { return m_cognitiveRunner; }

  // --- Mouse paths and the log's drawing. ----------------------------------------------------
  void AddMousePath(GUIEvent* event) { m_mousePaths.push_back(event); }
  unsigned GetNumMousePaths() const { return static_cast<unsigned>(m_mousePaths.size()); }
  GUIEvent* GetMousePath(unsigned i) const { return m_mousePaths[i]; }
  void addMousePress(const cv::Point& p) { m_mousePresses.push_back(p); }
  const std::vector<cv::Point>& getMousePresses() const override { return m_mousePresses; }
  void addMouseROI(const cv::Rect& r) { m_mouseROIs.push_back(r); }
  const std::vector<cv::Rect>& getMouseROIS() const override { return m_mouseROIs; }
  std::vector<std::vector<cv::Point>> GetOptimalMousePaths() const override;
  void GetScreenSize(int& width, int& height) const override;

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& /*errors*/, std::stringstream& /*warnings*/) override {}
  void informRemovalOf(KestrumNode*& node) override;

 private:
  // The record of a task boundary for the simulation's log.
  void logTaskRecord(int kind, const GUITask* task);
  void setAncestors(GUITask* task, int state);
  bool readScenarioRoot(xercesc::DOMElement* root);
  bool parseEventElement(xercesc::DOMElement* event, GUITaskRule* rule);
  // The integer of an attribute that holds pixels (read like "%d"); a value beyond any screen is
  // the fatal "0890", so that sums and differences of two of them stay far inside an int.
  static int readPixels(const std::string& text, const char* attribute, const char* element);
  // Creates a rule of the current task, adds it to the task and the rule list.
  GUITaskRule* newRule(const std::string& name, GUITask* task);
  void addCondition(GUITaskRule* rule, int type, KestrumNode* element, double value);
  void addResult(GUITaskRule* rule, int type, KestrumNode* element, double value, bool hardFail);

  CognitiveACTR* m_cognitiveRunner = nullptr;
  std::string m_taskModelFile;
  std::string m_scenarioFile;
  int m_state = NotStarted;
  GUITask* m_rootTask = nullptr;
  GUITask* m_currentTask = nullptr;
  std::string m_feedback = "TODO";
  std::vector<GUITask*> m_tasks;
  std::vector<GUITaskRule*> m_rules;
  bool m_computing = false;
  std::vector<GUIEvent*> m_mousePaths;
  int m_latestEvent = 0;
  std::vector<int> m_latestKeys;
  int m_window[4] = {0, 0, 0, 0};
  int m_resw = 0;
  int m_resh = 0;
  float m_screenDiagonal = 0.0f;
  // Reader state while a scenario is read.
  int m_previousEventTime = 0;
  std::string m_previousEventId;
  std::string m_previousEventType;
  int m_previousMouse[2] = {0, 0};
  double m_mmPerPixelX = 0.0;
  double m_mmPerPixelY = 0.0;
  double m_aspect = 0.0;
  int m_eventCounter = 0;
  GUITaskRule* m_chainEnd = nullptr;
  GUITask* m_readTask = nullptr;
  int m_numTaskRuleElements = 0;
  std::string m_textEntry;
  int m_textEntryKey = 0;
  bool m_shift = false;
  HumanModel* m_humanModel = nullptr;
  SceneModel* m_sceneModel = nullptr;
  int m_mode = 2;
  bool m_diagonalHanded = false;
  std::vector<cv::Point> m_mousePresses;
  std::vector<cv::Rect> m_mouseROIs;
  bool m_cascade = false;
  // Abstraction tasks whose empty log element has been written since the last Reset.
  std::vector<const GUITask*> m_loggedWithoutEvents;
};
