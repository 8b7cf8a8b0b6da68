#pragma once
// The worker processes of a batch: each user's run happens in a process of its own, forked from
// the host once it has prepared what every run shares (the library holds one simulation per
// process, so a worker's library state is that of the prepared host, as for a user run alone).
// At most `jobs` workers run at a time. A worker's standard output and error go to files of a
// private temporary folder ("user-<n>.out", "user-<n>.err", its result "user-<n>.result", n
// counted from 1), which the host reads as soon as the worker ends; the host hands each user's
// ending to its caller in the batch's order, whatever order the workers end in, so that each
// user's lines are shown whole and in order.
//
// While the object lives, SIGINT, SIGTERM and SIGHUP end every worker (killed and waited for),
// remove the files of the folder and the temporary file of an output being written
// (WholeFile.h), then end the host by the same signal: no worker is left behind and no output is
// left half written. A worker also dies with the host (the parent-death signal). Workers start
// with the signals' default actions.
//
// One object per process, made and ended on the host's one thread. Raises no numbered message.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "CopyPolicy.h"

class BatchWorkers {
 public:
  // How one worker ended: its user (from 0), its wait status, and what it wrote.
  struct Ending {
    std::size_t user = 0;
    int status = 0;
    std::string out;
    std::string err;
    std::string result;
  };

  BatchWorkers(std::size_t users, unsigned jobs);
  // Puts the signals' actions back and removes the folder.
  ~BatchWorkers();
  // The signal actions and the folder are the process's: a copy would restore them twice.
  VANTOR_NO_COPY_NO_MOVE(BatchWorkers);

  // False, with the reason, when the temporary folder could not be made.
  bool Ready(std::string& reason) const;
  // Runs every user: `work(user, resultFile)` in a worker, its return value the worker's exit
  // status (the worker then ends at once, its standard streams flushed: `work` flushes what else
  // it keeps); `ended` in the host, once per user in the batch's order. A worker that cannot be
  // started ends as if it exited with status 127.
  void Run(const std::function<int(std::size_t user, const std::string& resultFile)>& work,
           const std::function<void(const Ending& ending)>& ended);

  // The default number of workers: the cores the process may use, at most one per user, at
  // least one.
  static unsigned DefaultJobs(std::size_t users);
  // "the signal 11 (Segmentation fault)".
  static std::string SignalText(int signal);

 private:
  std::string file(std::size_t user, const char* kind) const;
  // Starts the user's worker in the slot.
  void start(std::size_t slot, std::size_t user,
             const std::function<int(std::size_t, const std::string&)>& work);
  // The files of the user as they stand, then removed.
  Ending collect(std::size_t user, int status);

  std::size_t m_users;
  unsigned m_jobs;
  std::string m_folder;
  std::string m_error;
};
