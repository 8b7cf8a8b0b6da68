/*
 * Drives the task tree as a state machine that advances one stage per Run call and does nothing
 * until its state is set to Running. One call selects a task, the next starts it and runs its
 * first step, further calls run it, and a call that finds it Succeeded releases it so that the
 * following one can search again. m_currentTask carries this progress between calls. A failed task
 * ends the whole run, while an empty search ends it successfully. The rest looks up, resets,
 * reports and removes tasks, rules and mouse paths.
 */
#include "InterfaceUse/GUITaskManager.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Foundation/KestrumObject.h"
#include "Foundation/SmallHelpers.h"
#include "InterfaceUse/GUIEvent.h"
#include "InterfaceUse/GUIInputService.h"
#include "InterfaceUse/GUITask.h"
#include "InterfaceUse/GUITaskRule.h"
#include "InterfaceUse/GUITaskRuleCondition.h"
#include "InterfaceUse/GUITaskRuleResult.h"
#include "Simulation/Simulation.h"

namespace {

// Registered during static initialisation, so the simulation can create the engine through the
// InterfaceUseEngine interface alone; the caller receives a plain new object.
InterfaceUseEngine* makeManager(int mode) { return new GUITaskManager(mode); }

// The simulation makes its interface-use engine through this factory.
const bool g_factoryInstalled = (InterfaceUseEngine::SetFactory(&makeManager), true);

// The position of each text is the state's number, so the order must match GUITask::State.
const std::string kStateTexts[4] = {"NotStarted", "Running", "Succeeded", "Failed"};

int stateFromText(const std::string& text, const char* code) {
  for (int i = 0; i < 4; ++i)
    if (kStateTexts[i] == text) return i;
  // No value is returned after this call, so it must not come back; the code tells task texts from
  // rule texts.
  KestrumObject::SimLogError(code);
}

}  // namespace

GUITaskManager::GUITaskManager(int mode) : KestrumNode(CT_GUITaskManager), m_mode(mode) {
  (void)g_factoryInstalled;
  GUIInputService::Current().GetScreenSize(m_resw, m_resh);
  KestrumObject::SetParam(KestrumObject::SP_TimeStep, 0.025);
}

GUITaskManager::~GUITaskManager() = default;

void GUITaskManager::SetHumanModel(HumanModel* human) {
  if (human != m_humanModel) m_cognitiveRunner = nullptr;
  m_humanModel = human;
}

void GUITaskManager::GetScreenSize(int& width, int& height) const {
  width = m_resw;
  height = m_resh;
}

void GUITaskManager::logTaskRecord(int kind, const GUITask* task) {
  Simulation* simulation = KestrumObject::GetSimulationPointer();
  if (!simulation) return;
  SimulationAction action;
  action.kind = kind;
  if (task) {
    action.ruleId = task->GetId();
    action.ruleName = task->GetName();
  }
  simulation->addSimulationAction(action);
}

void GUITaskManager::setAncestors(GUITask* task, int state) {
  // The task itself is left alone. An ancestor that is still NotStarted goes through the full
  // start when set to Running: it records its start time and sleeps for its own delay. Repeating
  // the call in later steps only stores the state again.
  for (GUITask* a = task->GetParentTask(); a; a = a->GetParentTask()) a->SetCurrentState(state);
}

void GUITaskManager::Run() {
  Simulation* simulation = KestrumObject::GetSimulationPointer();
  // Done before the state check, so the diagonal is fetched even when the run is not active, and
  // once until the next Reset.
  if (!m_diagonalHanded) {
    if (simulation) m_screenDiagonal = static_cast<float>(simulation->getScreenDiagonal());
    m_diagonalHanded = true;
  }
  if (m_state != Running) return;
  if (!m_currentTask) {
    m_currentTask = GetNextFreeTask();
    if (m_currentTask) return;
    if (m_rootTask) m_rootTask->SetCurrentState(GUITask::Succeeded);
    m_state = Succeeded;
    m_feedback = "All tasks completed successfully!";
    KestrumObject::SimLog(m_feedback + "\n");
    return;
  }
  GUITask* task = m_currentTask;
  const bool immersive = m_mode == 3;
  switch (task->GetCurrentState()) {
    case GUITask::NotStarted: {
      logTaskRecord(SimulationAction::K_TaskStart, task);
      std::ostringstream line;
      line << task->GetName() << " cognitive delay is " << task->GetDelay() << "sec. from \n";
      KestrumObject::SimLog(line.str());
      task->SetCurrentState(GUITask::Running);
      // The cursor is read after the cognitive delay has passed, so the task begins from where the
      // pointer is then. In cascade mode the task keeps the position it already holds.
      if (!m_cascade) {
        int x = 0, y = 0;
        GUIInputService::Current().GetCursorPos(x, y);
        task->setCurrentMousePosition(x, y);
      }
      task->setLatestEvent(m_latestEvent);
      task->setLatestKeyPress(m_latestKeys);
      task->setCascadeMode(m_cascade);
      task->setImmersive(immersive);
      task->Run();
      break;
    }
    case GUITask::Running:
      task->setLatestKeyPress(m_latestKeys);
      task->setLatestEvent(m_latestEvent);
      task->setImmersive(immersive);
      task->setCascadeMode(m_cascade);
      task->Run();
      setAncestors(task, GUITask::Running);
      break;
    case GUITask::Succeeded:
      m_currentTask = nullptr;
      logTaskRecord(SimulationAction::K_TaskEnd, nullptr);
      break;
    case GUITask::Failed:
      setAncestors(task, GUITask::Failed);
      logTaskRecord(SimulationAction::K_TaskEnd, nullptr);
      // m_currentTask stays set, so the failed task can still be queried; later Run calls return
      // at the state check.
      m_state = Failed;
      break;
    default:
      break;
  }
}

GUITask* GUITaskManager::GetNextFreeTask() {
  for (GUITask* task : m_tasks) {
    if (task->GetType() != "abstraction" || task->GetCurrentState() != GUITask::NotStarted)
      continue;
    // One empty log element per waiting abstraction task, however often the search runs.
    if (std::find(m_loggedWithoutEvents.begin(), m_loggedWithoutEvents.end(), task) !=
        m_loggedWithoutEvents.end())
      continue;
    m_loggedWithoutEvents.push_back(task);
    logTaskRecord(SimulationAction::K_TaskWithoutEvents, task);
  }
  // Every chain that starts at a leaf without a predecessor, in task order: searching only the
  // first would leave the tasks of a later chain unrun.
  for (GUITask* start : m_tasks) {
    if (start->GetNumChildrenTasks() > 0 || start->GetPreviousTask()) continue;
    std::size_t steps = 0;
    // Returns the first NotStarted task of the chain: with A Succeeded and B NotStarted it is B.
    // The step count ends the walk if the next links form a loop; with 3 tasks at most 4 are
    // visited.
    for (GUITask* t = start; t && steps <= m_tasks.size(); t = t->GetNextTask(), ++steps)
      if (t->GetCurrentState() == GUITask::NotStarted) return t;
  }
  return nullptr;
}

void GUITaskManager::Reset() {
  m_state = NotStarted;
  m_currentTask = nullptr;
  for (GUITask* task : m_tasks) task->Reset();
  m_feedback.clear();
  m_computing = false;
  for (GUIEvent* event : m_mousePaths) event->Reset();
  // The root's rules apply their load-time results again, once the loop above has reset the tasks.
  if (m_rootTask)
    for (unsigned i = 0; i < m_rootTask->GetNumRules(); ++i)
      m_rootTask->GetRule(i)->ApplyResults_OnLoadScenario();
  m_diagonalHanded = false;
  m_loggedWithoutEvents.clear();
}

GUITask* GUITaskManager::getTaskById(const std::string& id) const {
  for (GUITask* task : m_tasks)
    if (task->GetId() == id) return task;
  return nullptr;
}

GUITaskRule* GUITaskManager::getTaskRuleByName(const std::string& name) const {
  for (GUITaskRule* rule : m_rules)
    if (rule->GetName() == name) return rule;
  return nullptr;
}

void GUITaskManager::removeTask_shallow(GUITask* task) {
  auto it = std::find(m_tasks.begin(), m_tasks.end(), task);
  if (it != m_tasks.end()) m_tasks.erase(it);
}

void GUITaskManager::removeRule_shallow(GUITaskRule* rule) {
  auto it = std::find(m_rules.begin(), m_rules.end(), rule);
  if (it != m_rules.end()) m_rules.erase(it);
}

void GUITaskManager::clearRuleContentsAndPoses_manually() {
  for (GUITaskRule* rule : m_rules) {
    // The rule leaves every task's list before it is deleted, so none keeps a pointer to it there.
    // Conditions, results and events go before the rule because they are reached through it. Tasks
    // that run empty still log warning 0479.
    for (GUITask* task : m_tasks) task->RemoveRule(rule, true);
    for (unsigned i = 0; i < rule->GetNumConditions(); ++i) delete rule->GetCondition(i);
    for (unsigned i = 0; i < rule->GetNumResults(); ++i) delete rule->GetResult(i);
    // The events made for the rule go with it, each once.
    for (GUIEvent* event : rule->GetAdoptedEvents()) delete event;
    delete rule;
  }
  m_rules.clear();
  m_mousePaths.clear();
}

namespace {

template <class Value>
std::vector<Value> perTask(const std::vector<GUITask*>& tasks, Value (GUITask::*get)() const) {
  std::vector<Value> values;
  for (const GUITask* task : tasks) values.push_back((task->*get)());
  return values;
}

}  // namespace

std::vector<std::string> GUITaskManager::GetTaskNames() const {
  std::vector<std::string> names;
  // perTask does not fit here: GetName returns a reference, and a vector cannot hold references.
  for (const GUITask* task : m_tasks) names.push_back(task->GetName());
  return names;
}

std::vector<double> GUITaskManager::GetTaskDurations() const {
  return perTask(m_tasks, &GUITask::GetDuration);
}
std::vector<double> GUITaskManager::GetTaskActualDurations() const {
  return perTask(m_tasks, &GUITask::GetDurationActual);
}
std::vector<double> GUITaskManager::GetTaskOptimalDurations() const {
  return perTask(m_tasks, &GUITask::GetDurationOptimal);
}
std::vector<double> GUITaskManager::GetTaskDelays() const {
  return perTask(m_tasks, &GUITask::GetDelay);
}

void GUITaskManager::SaveTaskPathToFile(const std::string& path) {
  std::ofstream out(path, std::ios::out | std::ios::trunc);
  std::size_t steps = 0;
  // Starts at the next free task, so finished tasks before it are left out, and with none free the
  // file is empty. The search can also write log records for waiting abstraction tasks.
  for (GUITask* t = GetNextFreeTask(); t && steps <= m_tasks.size(); t = t->GetNextTask(), ++steps)
    out << "TASK: " << t->GetId() << "->" << t->GetName() << "\n";
}

int GUITaskManager::convertStrToTaskState(const std::string& text) {
  return stateFromText(text, "0357");
}

int GUITaskManager::convertStrToRuleState(const std::string& text) {
  return stateFromText(text, "0356");
}

std::vector<std::vector<cv::Point>> GUITaskManager::GetOptimalMousePaths() const {
  std::vector<std::vector<cv::Point>> paths;
  for (const GUIEvent* event : m_mousePaths) {
    const MousePath& optimal = event->GetOptimalMousePath();
    // The path may hold more points than the optimal step count: 500 points with 120 steps give
    // 120. A negative count becomes 0 first, since converted to size_t it would be huge and select
    // the whole path.
    const std::size_t n = std::min(
        optimal.size(), static_cast<std::size_t>(std::max(0, event->GetOptimalNumMouseSteps())));
    paths.emplace_back(optimal.begin(), optimal.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return paths;
}

void GUITaskManager::connectPersonal() {
  KestrumObject::SimLog("connectPersonal GUITaskManager");
  SetNodeName("GUITaskManager");
  // Only the root is attached here; the other tasks follow as each task attaches its own children.
  if (m_rootTask) m_rootTask->SetNodeParent(this);
}

void GUITaskManager::informRemovalOf(KestrumNode*& node) {
  if (node->GetNodeClassType() == CT_GUITask) {
    GUITask* task = node->AsGUITask();
    if (std::find(m_tasks.begin(), m_tasks.end(), task) == m_tasks.end()) return;
    if (m_rootTask == task) m_rootTask = nullptr;
    if (m_currentTask == task) m_currentTask = nullptr;
    // The whole subtree leaves the list with the task, gathered while its child links can still be
    // followed.
    std::vector<GUITask*> below;
    task->GatherTasksBelow(below);
    for (GUITask* t : below) removeTask_shallow(t);
  } else if (node->GetNodeClassType() == CT_GUITaskRule) {
    removeRule_shallow(node->AsGUITaskRule());
  } else if (node->GetNodeClassType() == CT_GUIEvent) {
    auto it = std::find(m_mousePaths.begin(), m_mousePaths.end(), node->AsGUIEvent());
    if (it != m_mousePaths.end()) m_mousePaths.erase(it);
  }
}
