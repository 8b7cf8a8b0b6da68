#include "Simulation/Tasks/TaskManager.h"

#include <algorithm>
#include <fstream>

#include <ode/ode.h>

#include "Body/Bone.h"
#include "Body/BoneManager.h"
#include "Body/DataPredefined.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"
#include "Human/Model/HumanModel.h"
#include "Scene/MoveableToHumanLink.h"
#include "Simulation/Tasks/NodeLists.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"

namespace {

// The arrow is drawn while the manager runs.
const unsigned kTaskArrowMask = 0x40000;

}  // namespace

const std::string TaskManager::s_vStateToStr[4] = {"NotStarted", "Running", "Succeeded", "Failed"};

int TaskManager::ConvertStrToState(const std::string& text) {
  for (int i = 0; i < 4; ++i)
    if (s_vStateToStr[i] == text) return i;
  return 5;
}

TaskManager::TaskManager()
    : KestrumNode(CT_TaskManager),
      m_state(NotStarted),
      m_rootTask(nullptr),
      m_currentTask(nullptr),
      m_feedback("TODO"),
      m_computing(false),
      m_humanModel(nullptr),
      m_sceneModel(nullptr),
      m_osgGraphics(new osg::Group),
      m_targetPoint{0.0, 0.0, 0.0},
      m_startConfigOverride(nullptr) {
  SetNodeName("TaskManager");
  m_osgTaskArrow = OSGShapeCreator::CreateOSGArrow("", osg::Vec3d(0.0, 0.0, 0.0), 0.02, 1.0,
                                                   osg::Vec4d(1.0, 1.0, 0.0, 0.8));
  m_osgTaskArrow->setNodeMask(kTaskArrowMask);
  m_osgGraphics->addChild(m_osgTaskArrow.get());
}

TaskManager::~TaskManager() {
  for (MoveableToHumanLink* link : m_links) delete link;
  m_links.clear();
}

// ---------------------------------------------------------------------------------------------
// Run

void TaskManager::Run() {
  if (m_state == Running) {
    m_osgTaskArrow->setNodeMask(kTaskArrowMask);
    if (!m_currentTask) {
      // A task found here starts in the next update.
      m_currentTask = GetNextFreeTask();
      if (m_currentTask) {
        tasks::EraseFirst(m_awaitingOwnTurn, m_currentTask);
      } else {
        if (allChainsSucceeded()) {
          if (m_rootTask) m_rootTask->SetCurrentState(Task::Succeeded);
          m_state = Succeeded;
          m_feedback = "All tasks completed successfully!";
        } else {
          m_state = Failed;
        }
      }
    } else {
      switch (m_currentTask->GetCurrentState()) {
        case Task::NotStarted:
          m_currentTask->SetCurrentState(Task::Running);
          m_currentTask->Run();
          break;
        case Task::Running:
          m_currentTask->Run();
          markAncestorsRunning();
          break;
        case Task::Succeeded:
          m_currentTask = nullptr;
          break;
        case Task::Failed:
          for (Task* t = m_currentTask->GetParentTask(); t; t = t->GetParentTask())
            t->SetCurrentState(Task::Failed);
          m_state = Failed;
          break;
      }
    }
  } else if (m_state == NotStarted) {
    m_osgTaskArrow->setNodeMask(0);
  }
  for (MoveableToHumanLink* link : m_links) link->Update();
}

// The ancestors run while a task below them runs. One that has already ended keeps its end: a
// parent task in an earlier chain that succeeded stays Succeeded while a child of a later chain
// runs. One that starts here has not yet had its own turn in a chain that passes through it.
void TaskManager::markAncestorsRunning() {
  for (Task* t = m_currentTask->GetParentTask(); t; t = t->GetParentTask()) {
    if (t->GetCurrentState() != Task::NotStarted) continue;
    t->SetCurrentState(Task::Running);
    m_awaitingOwnTurn.push_back(t);
  }
}

void TaskManager::Reset() {
  m_state = NotStarted;
  m_currentTask = nullptr;
  m_awaitingOwnTurn.clear();
  for (Task* task : m_tasks) task->Reset();
  m_feedback.clear();
  m_computing = false;
  RemoveAllMoveableToHumanLinks();
  Bone* root = m_humanModel && m_humanModel->GetBoneManager()
                   ? m_humanModel->GetBoneManager()->GetBoneRoot()
                   : nullptr;
  if (root && root->GetOdeBody()) dBodySetKinematic(root->GetOdeBody());
  if (m_rootTask)
    for (unsigned i = 0; i < m_rootTask->GetNumRules(); ++i)
      m_rootTask->GetRule(i)->ApplyResults_OnLoadScenario();
  if (m_startConfigOverride && root)
    root->ApplyConfigurationRecursive(m_startConfigOverride, nullptr);
}

bool TaskManager::isFree(Task* task) const {
  if (task->GetCurrentState() == Task::NotStarted) return true;
  return task->GetCurrentState() == Task::Running &&
         std::find(m_awaitingOwnTurn.begin(), m_awaitingOwnTurn.end(), task) !=
             m_awaitingOwnTurn.end();
}

Task* TaskManager::firstFreeTaskOfChain(Task* head) const {
  // Bounded by the number of tasks: a chain edited into a loop after loading cannot hang.
  std::size_t steps = 0;
  for (Task* task = head; task && steps <= m_tasks.size(); task = task->GetNextTask(), ++steps)
    if (isFree(task)) return task;
  return nullptr;
}

namespace {

// A chain starts at a leaf task that no enabling relation leads to.
bool isChainHead(Task* task) {
  return task->GetNumChildrenTasks() == 0 && task->GetPreviousTask() == nullptr;
}

}  // namespace

// Every chain is searched, and success needs every chain: searching only the first would report
// success while the tasks of a later chain never ran.
Task* TaskManager::GetNextFreeTask() {
  for (Task* task : m_tasks)
    if (isChainHead(task))
      if (Task* free = firstFreeTaskOfChain(task)) return free;
  return nullptr;
}

bool TaskManager::allChainsSucceeded() const {
  for (Task* head : m_tasks) {
    if (!isChainHead(head)) continue;
    std::size_t steps = 0;
    for (Task* task = head; task && steps <= m_tasks.size(); task = task->GetNextTask(), ++steps)
      if (task->GetCurrentState() != Task::Succeeded) return false;
  }
  return true;
}

void TaskManager::SaveTaskPathToFile(std::string path) {
  std::ofstream out(path.c_str(), std::ios::out | std::ios::trunc);
  std::size_t steps = 0;
  for (Task* task = GetNextFreeTask(); task && steps <= m_tasks.size();
       task = task->GetNextTask(), ++steps)
    out << "TASK: " << task->GetId() << "->" << task->GetName() << "\n";
}

void TaskManager::SetTaskArrow(const double* from, const double* to) {
  if (!from || !to) {
    m_osgTaskArrow->setMatrix(osg::Matrixd::translate(-1000000.0, -100000.0, -1000000.0));
    return;
  }
  const osg::Vec3d start(from[0], from[1], from[2]);
  const osg::Vec3d end(to[0], to[1], to[2]);
  const double length = SimMath::GetDistance3D(from, to);
  m_osgTaskArrow->setMatrix(osg::Matrixd::scale(1.0, 1.0, length) *
                            osg::Matrixd::rotate(osg::Vec3d(0.0, 0.0, 1.0), end - start) *
                            osg::Matrixd::translate(start));
  std::copy(to, to + 3, m_targetPoint);
}

// ---------------------------------------------------------------------------------------------
// Links

void TaskManager::AddMoveableToHumanLink(MoveableToHumanLink* link) {
  m_links.push_back(link);
  m_osgGraphics->addChild(link->GetOsgForceArrow());
}

void TaskManager::deleteLink(MoveableToHumanLink* link) {
  m_osgGraphics->removeChild(link->GetOsgForceArrow());
  delete link;
}

void TaskManager::RemoveMoveableToHumanLink(Bone* bone, MoveableObject* moveable) {
  std::vector<MoveableToHumanLink*> kept;
  for (MoveableToHumanLink* link : m_links) {
    if (link->GetBone() == bone && link->GetMoveable() == moveable)
      deleteLink(link);
    else
      kept.push_back(link);
  }
  m_links.swap(kept);
}

MoveableToHumanLink* TaskManager::GetMoveableToHumanLink(Bone* bone,
                                                         MoveableObject* moveable) const {
  for (MoveableToHumanLink* link : m_links)
    if (link->GetBone() == bone && link->GetMoveable() == moveable) return link;
  return nullptr;
}

bool TaskManager::IsMoveableHeldBy(const HumanModel* human, const MoveableObject* moveable) const {
  for (MoveableToHumanLink* link : m_links) {
    Bone* bone = link->GetBone();
    if (link->GetMoveable() == moveable &&
        human->GetBoneManager()->GetBone(bone->GetName()) == bone)
      return true;
  }
  return false;
}

void TaskManager::RemoveAllMoveableToHumanLinks() {
  for (MoveableToHumanLink* link : m_links) deleteLink(link);
  m_links.clear();
}

// ---------------------------------------------------------------------------------------------
// Lists and the node tree

Task* TaskManager::getTaskById(const std::string& id) const {
  for (Task* task : m_tasks)
    if (task->GetId() == id) return task;
  return nullptr;
}

TaskRule* TaskManager::getTaskRuleByName(const std::string& name) const {
  for (TaskRule* rule : m_rules)
    if (rule->GetName() == name) return rule;
  return nullptr;
}

void TaskManager::removeTask_shallow(Task* task) { tasks::EraseFirst(m_tasks, task); }

void TaskManager::removeRule_shallow(TaskRule* rule) { tasks::EraseFirst(m_rules, rule); }

void TaskManager::clearRuleContentsAndPoses_manually() {
  for (TaskRule* rule : m_rules)
    for (Task* task : m_tasks) task->RemoveRule(rule, true);
  for (TaskRule* rule : m_rules) {
    for (unsigned i = 0; i < rule->GetNumConditions(); ++i) delete rule->GetCondition(i);
    for (unsigned i = 0; i < rule->GetNumResults(); ++i) delete rule->GetResult(i);
    delete rule;
  }
  m_rules.clear();
  for (DataPredefined* pose : m_poses) delete pose;
  m_poses.clear();
}

void TaskManager::connectPersonal() {
  SetNodeName("TaskManager");
  for (DataPredefined* pose : m_poses) pose->SetNodeParent(this);
  if (m_rootTask) m_rootTask->SetNodeParent(this);
}

void TaskManager::validatePersonal(std::stringstream&, std::stringstream&) {}

void TaskManager::informRemovalOf(KestrumNode*& removed) {
  if (!removed) return;
  if (Task* task = tasks::FindListed(m_tasks, removed)) {
    if (task == m_rootTask) m_rootTask = nullptr;
    std::vector<Task*> gone;
    task->GatherTasksBelow(gone);
    for (Task* g : gone) {
      removeTask_shallow(g);
      tasks::EraseFirst(m_awaitingOwnTurn, g);
      if (g == m_currentTask) m_currentTask = nullptr;
      // The tasks that stay forget the relations to a task that goes.
      for (Task* kept : m_tasks) {
        if (kept->GetNextTask() == g) kept->SetNextTask(nullptr);
        if (kept->GetPreviousTask() == g) kept->SetPreviousTask(nullptr);
      }
    }
  } else if (TaskRule* rule = tasks::FindListed(m_rules, removed)) {
    removeRule_shallow(rule);
  } else if (DataPredefined* pose = tasks::FindListed(m_poses, removed)) {
    RemovePose(pose, true);
  }
}
