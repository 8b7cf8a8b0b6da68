#include "sweep/SweepWorkers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>

#include "Foundation/SimRandom.h"
#include "Simulation/CVantorLibrary.h"
#include "batch/BatchSteps.h"
#include "batch/BatchWorkers.h"
#include "batch/EndingSignals.h"
#include "cli/HostErrors.h"

namespace host {

const int kRunAlone = 120;

namespace {

using batch::BatchOptions;

void flushAll(std::ostream& terminal) {
  terminal.flush();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
}

// What a step wrote on the terminal and on standard error.
struct Written {
  std::string out;
  std::string err;
};

// Catches what is written on the process's standard output and error, whoever writes it (the
// host's streams, the library's console, the fatal-error handler), from Start to Stop.
class Caught {
 public:
  Caught() : m_out(dup(1)), m_err(dup(2)) {}
  ~Caught() {
    restore();
    close(m_out);
    close(m_err);
  }
  VANTOR_NO_COPY_NO_MOVE(Caught);

  // False when the files to catch it in cannot be made.
  bool Start(std::ostream& terminal) {
    flushAll(terminal);
    m_caught[0] = memfd_create("vantor-sim-out", MFD_CLOEXEC);
    m_caught[1] = memfd_create("vantor-sim-err", MFD_CLOEXEC);
    if (m_caught[0] < 0 || m_caught[1] < 0 || m_out < 0 || m_err < 0) {
      restore();
      return false;
    }
    dup2(m_caught[0], 1);
    dup2(m_caught[1], 2);
    return true;
  }
  Written Stop(std::ostream& terminal) {
    flushAll(terminal);
    Written written;
    written.out = readBack(m_caught[0]);
    written.err = readBack(m_caught[1]);
    restore();
    return written;
  }

 private:
  static std::string readBack(int fd) {
    std::string text;
    if (fd < 0) return text;
    lseek(fd, 0, SEEK_SET);
    char block[1 << 14];
    for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;)
      text.append(block, static_cast<std::size_t>(got));
    return text;
  }
  void restore() {
    for (int k = 0; k < 2; ++k) {
      if (m_caught[k] < 0) continue;
      dup2(k == 0 ? m_out : m_err, k + 1);
      close(m_caught[k]);
      m_caught[k] = -1;
    }
  }

  int m_out;
  int m_err;
  int m_caught[2] = {-1, -1};
};

// Loads the variant's scene and scenario in a worker, what the library writes meanwhile left
// unshown (the variant's batch showed it once, before its first user); false when they do not
// load.
bool loadQuietly(CVantorLibrary& facade, const BatchOptions& options) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int out = dup(1);
  const int err = dup(2);
  if (nowhere >= 0) {
    dup2(nowhere, 1);
    dup2(nowhere, 2);
  }
  const bool loaded = batch::LoadSceneAndScenario(facade, options);
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  if (out >= 0) dup2(out, 1);
  if (err >= 0) dup2(err, 2);
  for (int fd : {nowhere, out, err})
    if (fd >= 0) close(fd);
  return loaded;
}

// The arguments as a command line's argv.
std::vector<char*> argvOf(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

int RunSweepInWorkers(const std::vector<SweepBatch>& batches, const std::string& outputFolder) {
  const std::size_t variants = batches.size();
  if (variants == 0) return kRunAlone;
  // The users start from the seed, as in a batch's process of its own.
  SimRandom::Seed(SimRandom::GetSeed());
  std::ostream quiet(nullptr);
  Caught caught;
  // Whatever ends a variant's batch before its users run ends this run, having shown nothing: a
  // numbered error of the library's readers as well, once its message is caught.
  SetFatalErrorKeeper([](const std::string&) { _exit(kRunAlone); });

  // Each variant's command line, as its batch takes it apart and checks it.
  std::vector<BatchOptions> options(variants);
  std::vector<Written> taken(variants);
  for (std::size_t v = 0; v < variants; ++v) {
    if (!caught.Start(quiet)) return kRunAlone;
    std::vector<char*> argv = argvOf(batches[v].arguments);
    const int refused =
        batch::TakeCommandLine(static_cast<int>(batches[v].arguments.size()), argv.data(),
                               outputFolder, &batches[v].run, options[v]);
    taken[v] = caught.Stop(quiet);
    if (refused >= 0 || options[v].users != options[0].users ||
        options[v].jobs != options[0].jobs || options[v].verbose != options[0].verbose)
      return kRunAlone;
  }

  // The library starts and reads the user models once, as each variant's batch would.
  const std::unique_ptr<LibraryConsole> console = batch::BatchConsole(options[0]);
  std::ostream terminal(console->Terminal());
  if (!caught.Start(terminal)) return kRunAlone;
  CVantorLibrary facade;
  batch::StartLibrary(facade);
  for (const BatchOptions& variant : options)
    if (!batch::OutputsOverwriteNothing(variant)) return kRunAlone;
  std::size_t first = 0, last = 0;
  batch::ShardOf(options[0], first, last);
  const std::vector<UserModelPerson> persons = batch::ReadUserModels(
      facade, options[0].users, first, last, batch::CheckJobs(options[0], last - first));
  const Written started = caught.Stop(terminal);
  const std::size_t count = last - first;
  if (count == 0) return kRunAlone;

  // Each variant's scene and scenario loaded and checked as its batch does, the warnings shown
  // as they would be in a process of its own; the last loaded is the first variant's, which the
  // workers start with.
  const std::set<std::string> shownAtStart = console->Shown();
  std::vector<std::set<std::string>> shown(variants);
  std::vector<batch::LoadedBatch> loaded(variants);
  std::vector<Written> loading(variants);
  for (std::size_t v = variants; v-- > 0;) {
    console->SetShown(shownAtStart);
    if (!caught.Start(terminal)) return kRunAlone;
    const int unloaded = batch::LoadBatch(facade, options[v], terminal, loaded[v]);
    loading[v] = caught.Stop(terminal);
    if (unloaded >= 0) return kRunAlone;
    shown[v] = console->Shown();
  }
  // Once every scene is loaded: no variant's output overwrites a file another variant read.
  if (!caught.Start(terminal)) return kRunAlone;
  for (const BatchOptions& variant : options)
    if (!batch::OutputsOverwriteNothing(variant)) return kRunAlone;
  caught.Stop(terminal);
  SetFatalErrorKeeper(nullptr);

  // One pool of workers for every variant's users: item i is user i % count of variant i / count.
  int status = 0;
  // Ended before the variant being shown when the pool stopped is closed, as a batch's workers
  // are: that may end the process by the signal.
  std::unique_ptr<BatchWorkers> pool(new BatchWorkers(
      variants * count,
      options[0].jobs ? static_cast<unsigned>(options[0].jobs) : BatchWorkers::DefaultJobs(count),
      [&](std::size_t item) { return loaded[item / count].wallLimit; }));
  BatchWorkers& workers = *pool;
  std::string reason;
  if (!workers.Ready(reason)) return kRunAlone;
  // In a worker: the variant whose scene it holds, and whose warnings its console has shown.
  std::size_t held = 0;
  std::size_t console_of = variants;
  // In the host: the variant being shown (`variants`: none), its users, and whether it was left
  // out because its spools could not be made.
  std::size_t showing = variants;
  bool skipped = false;
  bool beganStopped = false;
  std::unique_ptr<batch::UserRuns> runs;
  const auto close = [&](const BatchWorkers::Stop& stop) {
    const int ended = runs->Close(stop, terminal);
    runs.reset();
    if (ended != 0) status = ended == 2 ? 2 : std::max(status, 1);
    if (ended == 2 && pool) pool->Abandon();
  };
  const BatchWorkers::Stop stop = workers.Run(
      [&](std::size_t item, const std::string& resultFile) {
        const std::size_t v = item / count;
        if (v != held) {
          if (!loadQuietly(facade, options[v])) return 1;
          held = v;
        }
        if (v != console_of) {
          console->SetShown(shown[v]);
          console_of = v;
        }
        return batch::RunOneUser(facade, options[v], first + item % count, resultFile);
      },
      [&](const BatchWorkers::Ending& ending) {
        const std::size_t v = ending.user / count;
        if (v != showing) {
          // After a stop, the first variant not closed yet is shown and closed as its batch would
          // be, stopped while it ran; the ones after it never are.
          if (workers.Stopping() && (runs || beganStopped)) return;
          beganStopped = workers.Stopping();
          showing = v;
          // The sweep showed the first variant's line before it started this process.
          if (v > 0) terminal << batches[v].line << std::endl;
          for (const Written* written :
               std::vector<const Written*>{&taken[v], &started, &loading[v]}) {
            std::cerr << written->err << std::flush;
            terminal << written->out << std::flush;
          }
          runs.reset(new batch::UserRuns(options[v], first, count, loaded[v],
                                         [&persons](std::size_t user) { return persons[user]; }));
          skipped = !runs->Ready(reason);
          if (skipped) {
            std::cerr << "vantor-sim: " << reason << "\n";
            runs.reset();
            status = std::max(status, 1);
          }
        }
        if (skipped) return;
        BatchWorkers::Ending own = ending;
        own.user = ending.user % count;
        runs->Take(own, terminal);
        if (own.user + 1 == count && !workers.Stopping()) close(BatchWorkers::Stop());
      },
      [&](std::size_t item) {
        const std::size_t user = first + item % count;
        return "[" + std::to_string(user + 1) + "/" + std::to_string(options[0].users.size()) +
               "] " + SimulationCascade::UserName(options[0].users[user]);
      });
  // The variant being shown when the pool stopped ends as its batch would: what its finished users
  // gave is written, then the process ends by the signal (also when every variant was closed).
  pool.reset();
  if (runs) close(stop);
  if (stop.signal != 0) {
    flushAll(terminal);
    EndBySignal(stop.signal);
  }
  if (!stop.error.empty()) status = std::max(status, 1);
  flushAll(terminal);
  return status;
}

}  // namespace host
