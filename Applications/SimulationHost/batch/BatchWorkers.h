#pragma once
// The worker processes of a batch: workers forked from the host once it has prepared what every
// run shares (the library holds one simulation per process, and the scene, the scenario and the
// library's caches are read once), each running user after user as the host hands them out, so
// that a user costs its own run. At most `jobs` workers run at a time. A worker's standard output
// and error go, for each user, to files of a private temporary folder ("user-<n>.out",
// "user-<n>.err", its result "user-<n>.result", n counted from 1), which the host reads as soon
// as the worker says that the user's run has ended; the host hands each user's ending to its
// caller in the batch's order, whatever order the runs end in, so that each user's lines are
// shown whole and in order. A worker whose run did not end cleanly (`work` returned a status
// other than 0) ends with that status, and the next user gets a new worker; so does a worker that
// a signal or the wall-time limit ended: what ended it costs its user alone. A worker with no
// user left is ended, and so is one that has run 64 users, its place taken by a fresh worker, so
// that what the runs leave in a worker's memory does not grow with the batch.
//
// Each worker leads a process group of its own, and the processes it starts belong to it: when a
// worker ends, the host ends what is left of its group. A worker still running after its
// wall-time limit (counted from the start of its user's run) is ended so (SIGKILL), and its
// user ends "over the limit"; the other users run on.
//
// A worker that cannot be started (a refused fork: the limit of processes, or memory) or that
// cannot keep what it wrote (a full disk under the temporary folder) does not end its user: the
// user is started again once another worker has ended, or after a pause when none runs. When that
// keeps failing with no worker ending in between, the batch stops with the reason (an error of
// the run).
//
// While Run runs, the ending signals (EndingSignals.h) stop the batch: every worker's group is
// killed and waited for, every user is handed on, those whose run had not ended marked as not
// finished, and Run returns the signal; the caller keeps what the finished users gave, then ends
// by the signal. Otherwise, while the object lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT end every
// worker, remove the files of the folder and the temporary file of an output being written
// (WholeFile.h), then end the host by the same signal; SIGPIPE is ignored. A worker also dies
// with the host (the parent-death signal). Workers start with the signals' default actions, but
// for a signal the host was started with ignored: that one stays ignored in the host and in its
// workers (EndingSignals.h).
//
// One object per process, made and ended on the host's one thread. Raises no numbered message;
// writes what keeps a user from starting (and what the batch does about it) on standard error.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "CopyPolicy.h"

class BatchWorkers {
 public:
  // How one worker ended: its user (from 0), its wait status, and what it wrote. A user whose
  // worker passed its wall-time limit is `overLimit` (its status that of SIGKILL); one whose run
  // had not ended when the batch stopped has only `unfinished`: why (StopText).
  struct Ending {
    std::size_t user = 0;
    int status = 0;
    bool overLimit = false;
    std::string unfinished;
    std::string out;
    std::string err;
    std::string result;
  };
  // Why Run stopped before every user's run had ended: the ending signal, or what kept workers
  // from starting or from keeping their results. Both empty when every user ran.
  struct Stop {
    int signal = 0;
    std::string error;
  };

  // `wallLimit`: the wall-clock seconds a worker may run (above 0).
  BatchWorkers(std::size_t users, unsigned jobs, double wallLimit);
  // `wallLimit(user)`: the wall-clock seconds the user's run may take (above 0), for users whose
  // runs differ in their limit (the variants of a design sweep).
  BatchWorkers(std::size_t users, unsigned jobs, std::function<double(std::size_t user)> wallLimit);
  // Puts the signals' actions back and removes the folder.
  ~BatchWorkers();
  // The signal actions and the folder are the process's: a copy would restore them twice.
  VANTOR_NO_COPY_NO_MOVE(BatchWorkers);

  // False, with the reason, when the temporary folder could not be made.
  bool Ready(std::string& reason) const;
  // Runs every user: `work(user, resultFile)` in a worker, its return value the run's status (0:
  // the worker goes on with the next user; else the worker ends at once with it as its exit
  // status); the worker flushes its standard streams after each run, `work` flushes what else it
  // keeps and writes its result with Keep. `ended` in the host, once per user in the batch's
  // order; `name(user)` names the user in messages. A user whose run's worker ended some other
  // way than after its run carries the worker's wait status.
  Stop Run(const std::function<int(std::size_t user, const std::string& resultFile)>& work,
           const std::function<void(const Ending& ending)>& ended,
           const std::function<std::string(std::size_t user)>& name);

  // Why the runs that had not ended when the batch stopped did not end: "the interruption of the
  // batch by the signal 15 (Terminated)", or "the stop of the batch: " and the error.
  static std::string StopText(const Stop& stop);

  // In `ended`: the users not handed on yet are not needed. Run ends every worker and returns at
  // once (an empty Stop), handing on no other user.
  void Abandon() { m_abandoned = true; }
  // In `ended`: whether Run has stopped (a signal, or workers that cannot run) and is handing on
  // the users that were left, those whose run had not ended marked as not finished.
  bool Stopping() const { return m_stopping; }
  // The beginnings of those texts.
  static const char* const kInterruption;
  static const char* const kStop;

  // In a worker: writes the text whole into the file, or, when it cannot, tells the host why and
  // ends the worker (the user is run again or the batch stops, as above).
  static void Keep(const std::string& file, const std::string& text);

  // The default number of workers: the cores the process may use, at most one per user, at
  // least one.
  static unsigned DefaultJobs(std::size_t users);
  // "the signal 11 (Segmentation fault)".
  static std::string SignalText(int signal);

 private:
  std::string file(std::size_t user, const char* kind) const;
  // Starts a worker in the slot, waiting for its first user; false, with errno, when fork fails.
  bool start(std::size_t slot, const std::function<int(std::size_t, const std::string&)>& work);
  // In a worker: runs each user the host hands it on the channel, one after the other, until the
  // host closes it.
  [[noreturn]] void serve(int command,
                          const std::function<int(std::size_t, const std::string&)>& work);
  // Hands the user to the slot's waiting worker; false when the worker has ended.
  bool give(std::size_t slot, std::size_t user);
  // The files of the user as they stand, then removed.
  Ending collect(std::size_t user, int status);
  // Why the worker of the user could not keep what it wrote, as it told the host; empty when it
  // told nothing.
  std::string keepFailure(std::size_t user);
  // Ends every worker still running and removes its files.
  void endAll();

  std::size_t m_users;
  unsigned m_jobs;
  std::function<double(std::size_t)> m_wallLimit;
  bool m_abandoned = false;
  bool m_stopping = false;
  std::string m_folder;
  std::string m_error;
  // The read end of the pipe on which workers say why they could not keep what they wrote, and
  // what they said that is not yet asked for.
  int m_reasons = -1;
  std::string m_told;
  // The read end of the pipe on which workers say that a user's run has ended, and the signals
  // Run waits for, as a descriptor.
  int m_doneRead = -1;
  int m_signals = -1;
};
