#pragma once
// What a batch's host makes of how each user's worker ended (BatchWorkers.h): the user's result,
// what ended its run early (a fatal error, a signal, the wall-time limit, the batch's stop) as
// the outcome of each task the run had not ended, and the line that counts them. Raises no
// numbered message.
#include <string>
#include <vector>

#include "Simulation/SimulationCascade.h"
#include "batch/BatchWorkers.h"
#include "results/BatchPartial.h"
#include "results/KeptResults.h"

class TaskManager;

namespace host {

// The scenario's leaf tasks as a user's run lists them (SimulationCascade), none started.
std::vector<SimulationCascade::TaskOutcome> ScenarioTasks(const TaskManager* manager);
// The wall-clock seconds a user's run may take when no --wall-limit is given, from the simulated
// seconds it is given.
double DefaultWallLimit(double simulatedLimit);
// "12 s", "2.5 s".
std::string WallSeconds(double seconds);

// The user's result from how its worker ended: its record, or, for a worker that a signal or
// the wall-time limit ended or that ended without one, and for a run that had not ended when the
// batch stopped, a failed user with what ended it. A user that a fatal error, a signal, the limit
// or the stop ended keeps no joint statistics and carries what ended it as its reason.
UserResult ResultOf(const BatchWorkers::Ending& ending, const std::string& userModel,
                    double wallLimit);
// A user whose run ended early: each task of the scenario (`tasks`) that the run had not ended
// ends with it, failed with what ended the run as its reason, so that every task of both reports
// and of the shares holds the user with its own outcome, not as a task it never started.
void EndTasksWithRun(UserResult& result, const std::vector<SimulationCascade::TaskOutcome>& tasks);
// "Batch finished: 3 of 5 users succeeded", with the users that a fatal error or a signal ended,
// those the wall-time limit ended, and those whose run the batch's stop cut short.
std::string FinishedLine(const KeptResults& results);

}  // namespace host
