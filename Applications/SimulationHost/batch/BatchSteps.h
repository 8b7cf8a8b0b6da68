#pragma once
// The steps of a batch (BatchRun.h) in its host, one by one, for the batch itself and for a design
// sweep whose variants' users run in one pool of workers (SweepWorkers.h): the command line taken
// apart and checked, the library's console and start, the scene and the scenario loaded with the
// banner, one user's run in a worker, and the users' endings shown and kept up to the batch's end
// (UserRuns). Each step writes on the terminal and on standard error what the batch writes at
// that point, and the numbered errors of the library's readers end the process as in a batch.
// Internal to the host.
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "Human/UserModel/UserModelPerson.h"
#include "Simulation/SimulationCascade.h"
#include "batch/BatchWorkers.h"
#include "batch/UserEndings.h"
#include "cli/LibraryConsole.h"
#include "results/BatchPartial.h"
#include "results/JointStatsSpool.h"
#include "results/KeptResults.h"
#include "results/TextSpool.h"

class CVantorLibrary;

namespace host {

struct VariantRun;

namespace batch {

struct BatchOptions {
  std::string scene;
  std::string scenario;
  // What the outputs and the partial call them: the files themselves, or for a variant of a design
  // sweep (a copy of a file with one number changed) the files the sweep varies.
  std::string sceneName;
  std::string scenarioName;
  host::SweepVariant sweep;
  std::vector<std::string> users;
  double limit = 0.0;
  // The wall-clock seconds a user's run may take (0: from the scenario's time limit).
  double wallLimit = 0.0;
  int level = 1;
  bool avoidance = false;
  std::string reportFile;
  std::string designFile;
  std::string designName;
  std::string pageFile;
  std::string tableFile;
  bool verbose = false;
  // Worker processes (0: one per core the process may use, at most one per user).
  unsigned long jobs = 0;
  // The shard of the users this run runs, and the partial file it writes instead of the reports.
  unsigned long shard = 1;
  unsigned long shards = 1;
  std::string partialFile;
  // The partial files a merge reads.
  std::vector<std::string> partials;
  // For a variant of a design sweep, where its design report is written as well, in the sweep's
  // own folder (empty: nowhere).
  std::string designCopy;
};

// The batch's command line taken apart, the shard's log named and the outputs checked against
// one another and the files of the command line: -1 when the batch goes on, else its status (2)
// with the reason on standard error. `variant`: as RunBatch takes it.
int TakeCommandLine(int argc, char** argv, const std::string& outputFolder,
                    const host::VariantRun* variant, BatchOptions& options);
// The console a batch of these options shows the library's texts through.
std::unique_ptr<LibraryConsole> BatchConsole(const BatchOptions& options);
// Starts the library (its default human), as a batch's host does once its console is made.
void StartLibrary(CVantorLibrary& facade);
// False, with the refusal on standard error, when an output would overwrite another or a file the
// run has read so far, or cannot be written.
bool OutputsOverwriteNothing(const BatchOptions& options);
// Every user model read before the first user runs, in up to `jobs` processes; the persons of
// the users [first, last).
std::vector<UserModelPerson> ReadUserModels(CVantorLibrary& facade,
                                            const std::vector<std::string>& users,
                                            std::size_t first, std::size_t last, unsigned jobs);
// The processes that check the user models: --jobs, or one per core for `count` users.
unsigned CheckJobs(const BatchOptions& options, std::size_t count);
// The shard's users [first, last) of the options' users.
void ShardOf(const BatchOptions& options, std::size_t& first, std::size_t& last);

// What a batch knows once its scene and scenario are loaded.
struct LoadedBatch {
  double wallLimit = 0.0;
  std::vector<SimulationCascade::TaskOutcome> tasks;
};
// Loads the scene and the scenario (the files the library reads then named for its numbered
// errors), checks the outputs again and writes the banner: -1 when the batch goes on, else its
// status (1: the scenario did not load, 2: an output refused), the reason on standard error.
int LoadBatch(CVantorLibrary& facade, const BatchOptions& options, std::ostream& terminal,
              LoadedBatch& loaded);
// Loads the scene and the scenario alone, as LoadBatch does; false when the scenario does not
// load.
bool LoadSceneAndScenario(CVantorLibrary& facade, const BatchOptions& options);
// In a worker: runs user `user` of the options' users and writes its result to the file; the
// worker's status (BatchWorkers::Run).
int RunOneUser(CVantorLibrary& facade, const BatchOptions& options, std::size_t user,
               const std::string& resultFile);

// A batch's users in its host as their runs end, in the batch's order: each user's lines on the
// terminal, its result kept, its joint statistics spooled (for a shard, its whole record); then
// the batch's end: the last line, the outputs or the partial, and the status.
class UserRuns {
 public:
  // `personOf` gives the person read before the users ran of the shard's user (from 0), asked once
  // for each user as it is taken (Take), never after (Close): a batch hands its persons over and
  // lets each go as its user is taken, a sweep's variants copy theirs from one list.
  UserRuns(const BatchOptions& options, std::size_t first, std::size_t count,
           const LoadedBatch& loaded, std::function<UserModelPerson(std::size_t)> personOf);
  VANTOR_NO_COPY_NO_MOVE(UserRuns);

  // False, with the reason, when the spools could not be made.
  bool Ready(std::string& reason) const;
  // "[3/20] name": the user of the shard (from 0) as the terminal names it.
  std::string Tag(std::size_t user) const;
  // The user's ending (its user counted in the shard, from 0).
  void Take(const BatchWorkers::Ending& ending, std::ostream& terminal);
  // The batch's end once every user is taken, `stop` as BatchWorkers::Run returned it: the
  // outputs (or the partial) and the batch's status; a batch that a signal stopped ends the
  // process by it.
  int Close(const BatchWorkers::Stop& stop, std::ostream& terminal);

 private:
  const BatchOptions& m_options;
  std::size_t m_first;
  std::size_t m_count;
  LoadedBatch m_loaded;
  std::function<UserModelPerson(std::size_t)> m_personOf;
  host::KeptResults m_results;
  host::JointStatsSpool m_stats;
  host::TextSpool m_records;
  std::set<std::string> m_shownWarnings;
  // The users whose run ended.
  std::size_t m_kept = 0;
};

}  // namespace batch
}  // namespace host
