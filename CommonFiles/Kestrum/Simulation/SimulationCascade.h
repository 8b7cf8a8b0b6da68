#pragma once
// Runs one scene and one 3-D scenario once for each of a list of virtual user models, one after
// the other, on an existing simulation in mode 0 or 1, and tells a host's progress display after
// each user starts and ends which users have succeeded or failed. It is the only code of the
// library that loops the simulation's update and step.
//
// A user's run ends when the task manager succeeds or fails, or when the user's simulated time
// reaches its limit: the limit set by SetUserTimeLimit or, by default, the one the scenario's own
// time-outs give (see GetScenarioTimeLimit); a user stopped there counts as failed and the batch
// goes on with the next user. After each user the cascade keeps what it observed: the end state
// and simulated time of the user and of each of the scenario's leaf tasks, and for each failed
// task the reason the task engine recorded (written to the log as well). When a report is set,
// each user also adds the joint statistics of the run to it, sampled at a fixed interval.
//
// Every user's run, from building its human on, starts the library's random generator from the
// seed it had when Run began (SimRandom::GetSeed: the host's seed): each user is a run of its
// own, and a user's results are the same alone as in any batch, at any place in the list.
//
// Ownership: the simulation and the report are not owned; the simulation keeps the last user's
// human, scene and scenario after Run. Copies share the simulation and the report.
//
// Numbered messages: fatal "0578: null simulation pointer" (construction) and "0581: Scenario
// model has not be set." (Run); warnings "0579: Virtual User Model vector is empty." and "0580:
// Scene model has not be set." (Run returns 1 and 3), "0760" (a user stopped at the time limit),
// "0761" (a user whose human cannot be built: counted as failed without running).
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "Foundation/KestrumObject.h"
#include "Human/UserModel/UserModelPerson.h"

class Simulation;
class SimulationReport;
class Task;
class TaskManager;

class SimulationCascade {
 public:
  enum State : int { Waiting = 0, Running = 1, Succeeded = 2, Failed = 3 };
  enum RetVal : int { AllUsersRun = 0, NoVirtualUserModel = 1, NoSceneModel = 3, NoScenario = 6 };
  // Codes given to the callback.
  enum CallbackCode : unsigned { CodeScenarioNotLoaded = 6, CodeProgress = 7, CodeFinished = 8 };
  typedef void (*GuiCallback)(void* userData, unsigned code, double progress,
                              std::vector<State>& states);

  // What one leaf task of the scenario came to in one user's run: its end state (a task still
  // running when the user was stopped counts as failed), its simulated time from start to end
  // (-1 for a task that never started) and, for a failed task, why: the messages of the rule
  // that failed it and the task manager's failure report, the time limit that stopped it, or the
  // name of that rule when it says nothing more; and whether the human rose on the toes to reach
  // in it.
  struct TaskOutcome {
    VANTOR_DEFAULT_COPY_AND_MOVE(TaskOutcome);
    TaskOutcome(const std::string& taskId, const std::string& taskName)
        : id(taskId), name(taskName) {}
    std::string id;
    std::string name;
    State state = Waiting;
    // Beside the state, in what would be padding: a batch keeps every user's outcomes.
    bool onToes = false;
    double duration = -1.0;
    std::string reason;
  };
  // One user's run: the user model path, its end state, the simulated time of the run, whether
  // the time limit stopped it, its leaf tasks in the task manager's order, and why a user that
  // ran no task failed, and the person the user model describes as the run read it for the
  // user's human (nothing given when no human was built).
  struct UserOutcome {
    VANTOR_DEFAULT_COPY_AND_MOVE(UserOutcome);
    explicit UserOutcome(const std::string& path) : userModel(path) {}
    std::string userModel;
    State state = Waiting;
    double duration = 0.0;
    bool stoppedAtLimit = false;
    std::vector<TaskOutcome> tasks;
    std::string reason;
    UserModelPerson person;
  };

  // A null simulation is fatal "0578".
  explicit SimulationCascade(Simulation* simulation);
  VANTOR_DEFAULT_COPY_AND_MOVE(SimulationCascade);
  ~SimulationCascade() = default;

  void SetSceneModel(const char* path) { m_sceneModelPath = path; }
  void SetScenarioModel(const char* path) { m_scenarioPath = path; }
  // The simulation already holds the scene and the scenario as loaded from these paths (a host
  // that loaded them once for many runs): Run does not read them again. Each user's run resets
  // the scene and builds the user's human, which loads the scenario's tasks anew, as it does after
  // a load.
  void SetSceneLoaded(bool loaded) { m_sceneLoaded = loaded; }
  void AddVirtualUserModel(const char* path) { m_userModels.push_back(path); }
  void SetSimulationLevel(const KestrumObject::SimulationLevel& level) { m_level = level; }
  void SetUseCollisionAvoidance(bool on) { m_useCollisionAvoidance = on; }
  void SetGuiCallback(void* userData, GuiCallback callback) {
    m_userData = userData;
    m_callback = callback;
  }
  // The simulated seconds after which an unfinished user is stopped; 0 (the default) takes the
  // scenario's own limit.
  void SetUserTimeLimit(double seconds) { m_userTimeLimit = seconds; }
  // Each user's joint statistics go into the report (not owned; null for none), one sample of
  // every active joint per interval of simulated time (at least one step).
  void SetReport(SimulationReport* report, double sampleInterval) {
    m_report = report;
    m_sampleInterval = sampleInterval;
  }

  const std::string& GetSceneModel() const { return m_sceneModelPath; }
  const std::string& GetScenarioModel() const { return m_scenarioPath; }
  const std::vector<std::string>& GetVirtualUserModels() const { return m_userModels; }
  const KestrumObject::SimulationLevel& GetSimulationLevel() const { return m_level; }
  bool GetUseCollisionAvoidance() const { return m_useCollisionAvoidance; }
  double GetProgress() const { return m_progress; }
  const std::vector<State>& GetStates() const { return m_states; }
  // The outcome of every user run by the latest Run, in the order of the list.
  const std::vector<UserOutcome>& GetUserOutcomes() const { return m_outcomes; }

  // Runs every user; see the class comment and the return values above.
  RetVal Run();

  // The simulated time a scenario allows: over the tasks that hold rules, the longest time-out
  // of each ("TimeSinceTaskStarted_GreaterThan"), or 60 s for a task without one, plus one second
  // each for the task to end. 60 s for a manager without rules.
  static double GetScenarioTimeLimit(const TaskManager* manager);
  // The name a user model goes by in reports: its file name without folder and extension (only "/"
  // ends a folder: a backslash is a character of the name), as PrintableText shows it
  // ("caf\xe9" for a name in Latin-1).
  static std::string UserName(const std::string& userModelPath);

 private:
  void notify(unsigned code);
  // Runs user i on the loaded scene and scenario, its random draws starting from the seed; its
  // state is left in the state list.
  void runUser(std::size_t i, unsigned seed);
  // Records the leaf tasks that have ended since the last look, at the current time, with the
  // reason of each that failed.
  static void observeTasks(const std::vector<Task*>& leaves, const TaskManager* manager,
                           UserOutcome& outcome);
  // Why the task failed, as its rules and the manager recorded it (see TaskOutcome).
  static std::string failureReason(Task* task, const TaskManager* manager);

  Simulation* m_simulation;
  std::string m_sceneModelPath;
  std::string m_scenarioPath;
  std::vector<std::string> m_userModels;
  KestrumObject::SimulationLevel m_level = 0;
  bool m_useCollisionAvoidance = false;
  bool m_sceneLoaded = false;
  double m_progress = 0.0;
  void* m_userData = nullptr;
  GuiCallback m_callback = nullptr;
  double m_userTimeLimit = 0.0;
  SimulationReport* m_report = nullptr;
  double m_sampleInterval = 0.1;
  std::vector<State> m_states;
  std::vector<UserOutcome> m_outcomes;
};
