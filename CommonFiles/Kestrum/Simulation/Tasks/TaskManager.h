#pragma once
// The 3-D task engine of a simulation: the task tree read from a task model file, the task rules
// and predefined poses read from a scenario file or posture files, the links between bones of the
// virtual human and moveable objects that task results create, a scene-graph arrow that points at
// the current target and a feedback text for the host. Run, once per simulation update, picks the
// next free task of any chain, runs it and tracks the run state until every chain has succeeded
// or a task has failed.
//
// Ownership: the root task with the tasks below it, their rules and the poses are nodes of the
// manager's subtree (connectPersonal) and go through the node tree's deferred deletion; the
// destructor does not delete them. The links are owned and deleted by the manager. The human
// model, the scene model and the start configuration override are not owned. Node class: copies
// are refused.
//
// Numbered messages (all fatal unless said otherwise): task model file "0582" (empty path),
// "0583" (the manager already holds a model), "0350" (missing or malformed file), "0351" (an
// enabling relation names an unknown id), "0860" (the enabling relations form a cycle); poses
// "0480" (a second pose of one name), "0481" (removing a pose that is not listed), warning "0861"
// (a posture file replaces poses of its names); posture files "A584"/"0650" (empty path),
// "A329"/"0651" (no human or scene model), "A328" (missing or malformed file). A reader that stops
// leaves the manager as it was.
#include <sstream>
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>
#include <xercesc/util/XercesDefs.hpp>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class Bone;
class DataConfiguration;
class DataPredefined;
class HumanModel;
class MoveableObject;
class MoveableToHumanLink;
class SceneModel;
class Task;
class TaskRule;

class TaskManager : public KestrumObject, public KestrumNode {
 public:
  enum State : int { NotStarted = 0, Running = 1, Succeeded = 2, Failed = 3 };
  static const std::string s_vStateToStr[4];
  // The state whose text equals the text exactly; 5 for any other text.
  static int ConvertStrToState(const std::string& text);

  // Feedback "TODO"; the graphics group holds the hidden-when-idle target arrow.
  TaskManager();
  // Owns the links to the human: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(TaskManager);
  // Deletes the links; the node subtree is the node tree's.
  ~TaskManager() override;

  // --- Setup. -------------------------------------------------------------------------------
  void SetHumanModel(HumanModel* human) { m_humanModel = human; }
  void SetSceneModel(SceneModel* scene) { m_sceneModel = scene; }
  HumanModel* GetHumanModel() const { return m_humanModel; }
  SceneModel* GetSceneModel() const { return m_sceneModel; }
  // A pose given to the human by Reset; null for none.
  void SetStartConfigOverride(DataConfiguration* pose) { m_startConfigOverride = pose; }

  // --- Files. -------------------------------------------------------------------------------
  // Reads a task model file into the empty manager. Every failure is fatal (see above); the
  // tasks are installed only when the whole file was read and checked.
  void LoadTaskModelFile(const char* path);
  const std::string& GetTaskModelFile() const { return m_taskModelFile; }
  // The scenario file: reads the rules and poses it holds and the task model it names; false
  // when it names no task model; every other fault is fatal. Written back by SaveScenarioToXml.
  bool LoadScenarioFile(const char* path);
  bool SaveScenarioToXml(const char* path);
  const std::string& GetScenarioXml() const { return m_scenarioFile; }
  // Reads every "pose" element of a posture file; a pose of a name already listed is replaced
  // in place with the warning "0861", so what refers to it stays valid.
  void LoadPostureFile(const char* path);
  // Reads an experiment posture file into a new pose named after the file; the manager owns it.
  DataPredefined* LoadPostureFile_Exp(const char* path);
  const std::string& GetPostureFile() const { return m_postureFile; }

  // --- Poses. -------------------------------------------------------------------------------
  // A second pose of one name is fatal "0480".
  void AddPose(DataPredefined* pose);
  // Takes the pose out of the list (not deleted); a pose not listed is fatal "0481" unless quiet.
  void RemovePose(DataPredefined* pose, bool quiet);
  // The first pose of exactly that name, else null.
  DataPredefined* GetPose(const std::string& name) const;
  DataPredefined* GetPose(const unsigned& i) const { return m_poses[i]; }
  unsigned GetNumPoses() const { return static_cast<unsigned>(m_poses.size()); }

  // --- Run. ---------------------------------------------------------------------------------
  // One update: while Running, starts, runs or retires the current task, or takes the next free
  // one; Succeeded when no chain holds a task to run and every chain succeeded. The links are
  // updated in every state.
  void Run();
  // Back to NotStarted: tasks and rules reset, links deleted, the root task's load-time rules
  // applied again, the start configuration override given to the human.
  void Reset();
  // The first task along the chains (leaf tasks without a previous task, followed by their next
  // tasks), chain heads in task-list order, that has not had its turn: NotStarted, or Running
  // only because a task below it ran. Null when every chain has run.
  Task* GetNextFreeTask();
  // One line "TASK: id->name" per task from the next free task along its next links.
  void SaveTaskPathToFile(std::string path);

  // --- Accessors. ---------------------------------------------------------------------------
  const State& GetCurrentState() const { return m_state; }
  void SetCurrentState(State state) { m_state = state; }
  Task* GetCurrentTask() const { return m_currentTask; }
  Task* GetRootTask() const { return m_rootTask; }
  unsigned GetNumTasks() const { return static_cast<unsigned>(m_tasks.size()); }
  Task* GetTask(unsigned i) const { return m_tasks[i]; }
  // By task id, not by name; null when absent.
  Task* GetTask(std::string id) const { return getTaskById(id); }
  unsigned GetNumTaskRules() const { return static_cast<unsigned>(m_rules.size()); }
  TaskRule* GetTaskRule(const unsigned& i) const { return m_rules[i]; }
  // By rule name; null when absent.
  TaskRule* GetTaskRule(const std::string& name) const { return getTaskRuleByName(name); }
  std::string GetCurrentFeedback() const { return m_feedback; }
  void SetCurrentFeedback(std::string text) { m_feedback = text; }
  bool IsComputing() const { return m_computing; }
  osg::Group* GetOsgGraphics() const { return m_osgGraphics.get(); }
  osg::MatrixTransform* GetOsgTaskArrow() const { return m_osgTaskArrow.get(); }
  // Points the arrow from one point to the other and keeps the target; with either point null
  // the arrow is moved out of sight and the target stays.
  void SetTaskArrow(const double* from, const double* to);
  const double* GetCurrentTaskTargetPoint() const { return m_targetPoint; }

  // --- Links between bones and moveable objects. ----------------------------------------------
  // The manager takes the link and shows its arrow.
  void AddMoveableToHumanLink(MoveableToHumanLink* link);
  // Deletes every link of that bone and object.
  void RemoveMoveableToHumanLink(Bone* bone, MoveableObject* moveable);
  MoveableToHumanLink* GetMoveableToHumanLink(Bone* bone, MoveableObject* moveable) const;
  unsigned GetNumMoveableToHumanLinks() const { return static_cast<unsigned>(m_links.size()); }
  // Whether a link holds the moveable to one of the human's bones.
  bool IsMoveableHeldBy(const HumanModel* human, const MoveableObject* moveable) const;
  void RemoveAllMoveableToHumanLinks();

 protected:
  friend class ScenarioFile;  // the reader and writer of scenario files
  // Node name "TaskManager"; the poses, then the root task become node children.
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  // A removed task leaves the task list with its subtree and is no longer current, next or
  // previous of any task; a removed rule or pose leaves its list.
  void informRemovalOf(KestrumNode*& removed) override;

  Task* getTaskById(const std::string& id) const;
  TaskRule* getTaskRuleByName(const std::string& name) const;
  void removeTask_shallow(Task* task);
  void removeRule_shallow(TaskRule* rule);
  // After a failed scenario: every rule leaves its task and is deleted with its conditions and
  // results; every pose is deleted; both lists are emptied.
  void clearRuleContentsAndPoses_manually();
  // Reads a "pose" element (readPoseElement) and lists the pose; a name already listed is fatal
  // "0480" and lists nothing.
  void parsePoseElement(XERCES_CPP_NAMESPACE::DOMElement* element);
  // A pose read from a "pose" element as a copy of the human's current pose, joints it does not
  // name flagged as ignored; the caller owns it until it is listed.
  DataPredefined* readPoseElement(XERCES_CPP_NAMESPACE::DOMElement* element);

 private:
  // Whether the task has yet to take its turn in its chain.
  bool isFree(Task* task) const;
  // Walks one chain from its head: the first free task, else null.
  Task* firstFreeTaskOfChain(Task* head) const;
  // Starts the current task's ancestors that have not started; ended ones keep their state.
  void markAncestorsRunning();
  // Whether every task along every chain has succeeded.
  bool allChainsSucceeded() const;
  void deleteLink(MoveableToHumanLink* link);

  std::string m_taskModelFile;
  std::string m_taskModelUsi;  // the scenario's reference to the task model, as read
  std::string m_scenarioFile;
  std::string m_postureFile;
  State m_state;
  Task* m_rootTask;
  Task* m_currentTask;
  std::string m_feedback;
  std::vector<Task*> m_tasks;
  // Parent tasks that run because a task below them ran, before their own turn in a chain.
  std::vector<Task*> m_awaitingOwnTurn;
  std::vector<TaskRule*> m_rules;
  bool m_computing;
  HumanModel* m_humanModel;
  SceneModel* m_sceneModel;
  osg::ref_ptr<osg::Group> m_osgGraphics;
  osg::ref_ptr<osg::MatrixTransform> m_osgTaskArrow;
  std::vector<MoveableToHumanLink*> m_links;
  std::vector<DataPredefined*> m_poses;
  double m_targetPoint[3];
  DataConfiguration* m_startConfigOverride;
};
