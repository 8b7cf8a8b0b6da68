#include "batch/UserEndings.h"

#include <sys/wait.h>

#include <locale>
#include <sstream>

#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"

namespace host {

namespace {

// What ended a user's run that reached the wall-time limit, before the limit.
const char* const kWallLimitEnd = "the wall-time limit of ";

bool startsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// ", 2 were ended by ..." for a count above 0.
std::string clause(long count, const char* what) {
  if (count <= 0) return std::string();
  return ", " + std::to_string(count) + (count == 1 ? " was " : " were ") + what;
}

}  // namespace

std::vector<SimulationCascade::TaskOutcome> ScenarioTasks(const TaskManager* manager) {
  std::vector<SimulationCascade::TaskOutcome> tasks;
  for (unsigned t = 0; manager && t < manager->GetNumTasks(); ++t) {
    Task* task = manager->GetTask(t);
    if (task->GetNumChildrenTasks() == 0) tasks.emplace_back(task->GetId(), task->GetName());
  }
  return tasks;
}

// Twenty times the simulated time, and a minute to build the human: the dynamic level runs about
// as fast as real time, and the margin covers a loaded machine and a build with sanitizers, so
// that only a run that hangs reaches it.
double DefaultWallLimit(double simulatedLimit) { return 60.0 + 20.0 * simulatedLimit; }

std::string WallSeconds(double seconds) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << seconds << " s";
  return text.str();
}

UserResult ResultOf(const BatchWorkers::Ending& ending, const std::string& userModel,
                    double wallLimit) {
  UserResult result;
  std::string why;
  const bool clean = WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0;
  if (!ending.unfinished.empty() || ending.overLimit) {
    result.outcome = SimulationCascade::UserOutcome(userModel);
    result.ended =
        ending.overLimit ? std::string(kWallLimitEnd) + WallSeconds(wallLimit) : ending.unfinished;
  } else if (!ReadUserResult(ending.result, result, why) || (!clean && result.ended.empty())) {
    result = UserResult();
    result.outcome = SimulationCascade::UserOutcome(userModel);
    if (WIFSIGNALED(ending.status))
      result.ended = BatchWorkers::SignalText(WTERMSIG(ending.status));
    else
      result.ended = "an exit with status " + std::to_string(WEXITSTATUS(ending.status)) +
                     " before its results were kept";
  }
  if (!result.ended.empty()) {
    result.outcome.state = SimulationCascade::Failed;
    result.outcome.reason = "ended by " + result.ended;
    result.stats.reset();
  }
  return result;
}

void EndTasksWithRun(UserResult& result, const std::vector<SimulationCascade::TaskOutcome>& tasks) {
  if (result.ended.empty()) return;
  SimulationCascade::UserOutcome& outcome = result.outcome;
  if (outcome.tasks.empty()) outcome.tasks = tasks;
  for (SimulationCascade::TaskOutcome& task : outcome.tasks) {
    if (task.state == SimulationCascade::Succeeded || task.state == SimulationCascade::Failed)
      continue;
    task.state = SimulationCascade::Failed;
    task.reason = "ended by " + result.ended;
  }
}

std::string FinishedLine(const KeptResults& results) {
  long succeeded = 0, ended = 0, overLimit = 0, stopped = 0;
  for (const SimulationCascade::UserOutcome& outcome : results.Outcomes())
    if (outcome.state == SimulationCascade::Succeeded) ++succeeded;
  for (const auto& run : results.Ended()) {
    if (startsWith(run.second, kWallLimitEnd))
      ++overLimit;
    else if (startsWith(run.second, BatchWorkers::kInterruption) ||
             startsWith(run.second, BatchWorkers::kStop))
      ++stopped;
    else
      ++ended;
  }
  return "Batch finished: " + std::to_string(succeeded) + " of " + std::to_string(results.Size()) +
         " users succeeded" + clause(ended, "ended by a fatal error or a signal") +
         clause(overLimit, "ended by the wall-time limit") +
         clause(stopped, "cut short by the batch's stop");
}

}  // namespace host
