#include "Simulation/SimulationCascade.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Foundation/PrintableText.h"
#include "Foundation/SimRandom.h"
#include "Human/Model/DataUserStats.h"
#include "Human/Model/HumanModel.h"
#include "Simulation/Reports/SimulationReport.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"

namespace {

// The time a task without a time-out of its own may take.
const double kTaskWithoutTimeOut = 60.0;
// Time for a task to end once its time-out has passed.
const double kTaskEndSlack = 1.0;

// The longest "TimeSinceTaskStarted_GreaterThan" threshold among the task's rules; 0 for none.
double longestTimeOut(Task* task) {
  double longest = 0.0;
  for (unsigned r = 0; r < task->GetNumRules(); ++r) {
    TaskRule* rule = task->GetRule(r);
    for (unsigned c = 0; c < rule->GetNumConditions(); ++c) {
      TaskRuleCondition* condition = rule->GetCondition(c);
      if (condition->GetType() == TaskRuleCondition::TimeSinceTaskStarted_GreaterThan &&
          condition->GetNumParams() > 0)
        longest = std::max(longest, condition->GetParam(0));
    }
  }
  return longest;
}

SimulationCascade::State cascadeState(int taskState) {
  switch (taskState) {
    case TaskManager::Running:
      return SimulationCascade::Running;
    case TaskManager::Succeeded:
      return SimulationCascade::Succeeded;
    case TaskManager::Failed:
      return SimulationCascade::Failed;
    default:
      return SimulationCascade::Waiting;
  }
}

// The text on one line: line breaks become blanks, blanks at the ends go.
std::string oneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void appendPart(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (!text.empty()) text += "; ";
  text += part;
}

std::vector<std::string> activeJointNames(const HumanModel* human) {
  std::vector<std::string> names;
  const BoneJointManager* joints = human->GetJointManager();
  for (unsigned j = 0; j < joints->GetNumJointsActive(); ++j)
    names.push_back(joints->GetJointActive(j)->GetName());
  return names;
}

}  // namespace

SimulationCascade::SimulationCascade(Simulation* simulation) : m_simulation(simulation) {
  if (!simulation) KestrumObject::SimLogError("0578: null simulation pointer");
}

std::string SimulationCascade::UserName(const std::string& userModelPath) {
  std::string name = userModelPath.substr(userModelPath.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  // Reports, tables and pages know a user by this name: bytes of another encoding and control
  // characters are written out, so that the name is valid UTF-8 and XML can hold it, and two
  // files that differ in them keep names that differ.
  return PrintableText(name);
}

double SimulationCascade::GetScenarioTimeLimit(const TaskManager* manager) {
  double limit = 0.0;
  bool anyRules = false;
  for (unsigned i = 0; manager && i < manager->GetNumTasks(); ++i) {
    Task* task = manager->GetTask(i);
    if (task->GetNumRules() == 0) continue;
    anyRules = true;
    const double timeOut = longestTimeOut(task);
    limit += (timeOut > 0.0 ? timeOut : kTaskWithoutTimeOut) + kTaskEndSlack;
  }
  return anyRules ? limit : kTaskWithoutTimeOut;
}

void SimulationCascade::notify(unsigned code) {
  if (m_callback) m_callback(m_userData, code, m_progress, m_states);
}

SimulationCascade::RetVal SimulationCascade::Run() {
  m_progress = 0.0;
  m_states.assign(m_userModels.size(), Waiting);
  m_outcomes.clear();
  KestrumObject::SimLog("======================\nStarting cascading\n");
  if (m_userModels.empty()) {
    KestrumObject::SimLogWarning("0579: Virtual User Model vector is empty.");
    return NoVirtualUserModel;
  }
  if (m_sceneModelPath.empty()) {
    KestrumObject::SimLogWarning("0580: Scene model has not be set.");
    return NoSceneModel;
  }
  if (m_scenarioPath.empty()) KestrumObject::SimLogError("0581: Scenario model has not be set.");

  if (!m_sceneLoaded) {
    m_simulation->LoadSceneModel(m_sceneModelPath.c_str());
    m_simulation->SetScenarioFile(m_scenarioPath.c_str());
    if (!m_simulation->LoadScenarioFile()) {
      notify(CodeScenarioNotLoaded);
      return NoScenario;
    }
  }
  KestrumObject::SetSimulationLevel(m_level);
  KestrumObject::SetParam(KestrumObject::SP_CollisionAvoidance,
                          m_useCollisionAvoidance ? 1.0 : 0.0);

  const unsigned seed = SimRandom::GetSeed();
  for (std::size_t i = 0; i < m_userModels.size(); ++i) {
    m_states[i] = Running;
    notify(CodeProgress);
    runUser(i, seed);
    m_progress = static_cast<double>(i + 1) / static_cast<double>(m_userModels.size());
    notify(CodeProgress);
  }
  KestrumObject::SimLog("Cascading finished.\n======================\n");
  m_progress = 1.0;
  notify(CodeFinished);
  return AllUsersRun;
}

std::string SimulationCascade::failureReason(Task* task, const TaskManager* manager) {
  std::string reason;
  std::string ruleName;
  for (unsigned r = 0; r < task->GetNumRules(); ++r) {
    TaskRule* rule = task->GetRule(r);
    if (rule->GetNumTimesCalled() == 0 || !rule->IsATaskFailureStateRule()) continue;
    ruleName = rule->GetName();
    for (unsigned i = 0; i < rule->GetNumResults(); ++i) {
      TaskRuleResult* result = rule->GetResult(i);
      if (result->GetType() == TaskRuleResult::Type_DisplayMessage)
        appendPart(reason, oneLine(result->GetResultMessage()));
    }
  }
  if (manager) appendPart(reason, oneLine(manager->GetCurrentFeedback()));
  if (reason.empty())
    return ruleName.empty() ? "no reason recorded" : "rule \"" + ruleName + "\" failed the task";
  return ruleName.empty() ? reason : reason + " (rule \"" + ruleName + "\")";
}

void SimulationCascade::observeTasks(const std::vector<Task*>& leaves, const TaskManager* manager,
                                     UserOutcome& outcome) {
  for (std::size_t t = 0; t < leaves.size(); ++t) {
    TaskOutcome& task = outcome.tasks[t];
    if (leaves[t]->GetRoseOnToes()) task.onToes = true;
    const State state = cascadeState(leaves[t]->GetCurrentState());
    if (task.state == Succeeded || task.state == Failed || state == task.state) continue;
    task.state = state;
    if (state == Succeeded || state == Failed)
      task.duration = KestrumObject::GetGlobalTime() - leaves[t]->GetStartTime();
    if (state == Failed && task.reason.empty()) task.reason = failureReason(leaves[t], manager);
  }
}

void SimulationCascade::runUser(std::size_t i, unsigned seed) {
  m_outcomes.emplace_back(m_userModels[i]);
  UserOutcome& outcome = m_outcomes.back();
  // Every user draws the sequence the batch's seed starts, whatever the users before it drew.
  SimRandom::Seed(seed);
  m_simulation->SetHumanFile_UserModelCurrent(m_userModels[i].c_str());
  // A user without a human (or without the scenario that a new human reloads) has nothing to run
  // the tasks on: counted as failed.
  const bool built = m_simulation->CreateHumanModel();
  m_simulation->Reset();
  TaskManager* manager = m_simulation->GetTaskManager();
  HumanModel* human = m_simulation->GetHumanModel();
  if (!built || !manager || !human) {
    KestrumObject::SimLogWarning("0761: The human of the user model \"" + m_userModels[i] +
                                 "\" cannot be built: the user counts as failed.");
    outcome.reason = "the human of the user model cannot be built";
    m_states[i] = outcome.state = Failed;
    return;
  }
  outcome.person = human->GetPerson();

  std::vector<Task*> leaves;
  for (unsigned t = 0; t < manager->GetNumTasks(); ++t) {
    Task* task = manager->GetTask(t);
    if (task->GetNumChildrenTasks() > 0) continue;
    leaves.push_back(task);
    outcome.tasks.emplace_back(task->GetId(), task->GetName());
  }
  std::unique_ptr<DataUserStats> stats;
  if (m_report) stats.reset(new DataUserStats(UserName(m_userModels[i]), activeJointNames(human)));
  const double limit = m_userTimeLimit > 0.0 ? m_userTimeLimit : GetScenarioTimeLimit(manager);
  const double interval = std::max(m_sampleInterval, KestrumObject::GetGlobalTimeStep());
  double nextSample = 0.0;

  manager->SetCurrentState(TaskManager::Running);
  do {
    m_simulation->Update();
    // The run's time is that of the update in which the manager ended.
    outcome.duration = KestrumObject::GetGlobalTime();
    observeTasks(leaves, manager, outcome);
    if (stats && KestrumObject::GetGlobalTime() >= nextSample - 1e-9) {
      stats->AddCurrentStats(human);
      nextSample += interval;
    }
    m_simulation->RunStep(false);
  } while (manager->GetCurrentState() == TaskManager::Running &&
           KestrumObject::GetGlobalTime() < limit - 1e-9);

  if (manager->GetCurrentState() == TaskManager::Running) {
    outcome.duration = KestrumObject::GetGlobalTime();
    std::ostringstream text;
    text << "0760: The user model \"" << m_userModels[i] << "\" did not finish the scenario within "
         << limit << " s of simulated time: stopped, the user counts as failed.";
    KestrumObject::SimLogWarning(text.str());
    std::ostringstream reason;
    reason << "stopped at the time limit of " << limit << " s";
    for (TaskOutcome& task : outcome.tasks)
      if (task.state == Running) task.reason = reason.str();
    if (Task* current = manager->GetCurrentTask()) current->SetCurrentState(Task::Failed);
    manager->SetCurrentState(TaskManager::Failed);
    outcome.stoppedAtLimit = true;
    observeTasks(leaves, manager, outcome);
  }
  m_states[i] = outcome.state = cascadeState(manager->GetCurrentState());
  for (const TaskOutcome& task : outcome.tasks)
    if (task.state == Failed)
      KestrumObject::SimLog("User \"" + UserName(m_userModels[i]) + "\" failed task \"" + task.id +
                            "\": " + task.reason + "\n");
  if (stats) m_report->AddUserStats(stats.release());
}
