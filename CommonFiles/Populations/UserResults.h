#pragma once
// What the population analysis knows of one user of a batch: the user's result for the scenario
// as a whole and for each task, and the person the user model describes (PersonRecord.h). The host
// fills these from its users' runs; the analysis (shares, groups, exclusion, variants) reads them
// and nothing else, so that its tests and benchmarks need no simulation.
#include <string>
#include <vector>

#include "PersonRecord.h"

namespace populations {

// One task of a user's run: `seconds` is -1 for a task that never started; `reason` is why it
// failed as the terminal gives it ("not started" for a task that never started), empty when it
// succeeded.
struct TaskResult {
  std::string id;
  std::string name;
  bool succeeded = false;
  double seconds = -1.0;
  std::string reason;
};

// One user: the name the reports know the user by, the result of the scenario as a whole and why
// it failed (empty when it succeeded), each task in the order the run listed it, and the person.
struct UserResult {
  std::string name;
  bool succeeded = false;
  double seconds = 0.0;
  std::string reason;
  std::vector<TaskResult> tasks;
  PersonRecord person;
};

}  // namespace populations
