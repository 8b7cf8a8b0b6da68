// The batch run as the simulation host does it, in two parts.
//
// BatchRun: the sample kitchen's look-at scenario for 1, 10 and 100 copies of the bundled user
// list (five users each), at the kinematic level, with each user's joint statistics going into a
// simulation report (report:1) or without a report (report:0). Counters: the wall time per user,
// the growth of the resident memory during the batch (its peak less the size before it), the heap
// still in use after the batch less before it, and, against the one-copy batch of the same report
// setting, the wall time, the peak memory growth and the kept heap per added user: what one more
// user costs once what every user shares is built. The one-copy batch is measured warm, after an
// unmeasured one-copy batch of its own, so that the caches every later batch reuses are paid for
// before any row is measured, and the figures per added user do not depend on the order of the
// rows. Without a report the kept heap per added user is about nothing when a user's run leaves
// nothing behind (the cascade keeps each user's outcome, some hundred bytes); with one, each user
// keeps its report entry.
//
// MainJob: the main job (the kitchen's fetch-from-shelf scenario) for 100 users, 20 copies of the
// five bundled users written under new names, with a report, as the host's batch runs it. Each
// user is timed from its start to its end (wall and CPU time); the counters are the mean times of
// users 11-20 and 91-100 (the same five users twice over in each) and their ratio: a batch whose
// later users cost more than its earlier ones grows with the users already run.
//
// HostWorkers: the main job at the dynamic level (--level 2) for 40 users, the five bundled users
// eight times over under new names, run by the simulation host (vantor-sim --batch) with one
// worker (--jobs 1) and with a worker per core the process may use. Counters: the wall time of
// each, the speed-up of the workers over one, the peak resident memory of the largest of the
// host's processes (getrusage of the waited-for children: the host and each worker, which is
// forked from the host and holds what it holds) and the load average of the machine before
// the run. HostMerge: the same 40 users run as 8 shards into partial files (not timed), then the
// time of vantor-sim --merge writing both reports from the 8 partials.
//
// It runs in a temporary folder of its own (BenchmarkFolder.h), where Data/ is linked and the
// library writes its log.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "BenchmarkMain.h"
#include "Foundation/KestrumObject.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Reports/SimulationReport.h"
#include "Simulation/SimulationCascade.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> bundledUsers() {
  std::vector<std::string> users;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("Data/UserModels", error))
    if (entry.path().extension() == ".usi")
      users.push_back("Data/UserModels/" + entry.path().filename().string());
  std::sort(users.begin(), users.end());
  return users;
}

// `copies` copies of each bundled user, written under new names ("<name> copy <n>.usi") into the
// folder "Users": copy 1 of every user first, then copy 2, and so on.
std::vector<std::string> renamedCopies(long copies) {
  const std::vector<std::string> users = bundledUsers();
  std::vector<std::string> paths;
  fs::create_directories("Users");
  for (long c = 1; c <= copies; ++c)
    for (const std::string& user : users) {
      const std::string path =
          "Users/" + fs::path(user).stem().string() + " copy " + std::to_string(c) + ".usi";
      fs::copy_file(user, path, fs::copy_options::overwrite_existing);
      paths.push_back(path);
    }
  return paths;
}

// The one simulation of the process, started through the facade as the host starts it.
Simulation* simulation() {
  static CVantorLibrary* facade = nullptr;
  if (!facade) {
    facade = &CVantorLibrary::Instance();
    facade->Init(0);
  }
  return facade->GetSimulation();
}

// "VmHWM" (peak) or "VmRSS" (current) of this process, in MiB.
double memoryMiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, key.size() + 1, key + ":") == 0)
      return std::stod(line.substr(key.size() + 1)) / 1024.0;
  return 0.0;
}

// Bytes of heap in use, in MiB.
double heapInUseMiB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// Starts a new peak at the current resident size.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// CPU time of the process, in seconds.
double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The library's log goes to its file only while it lives, as in the host's batch run.
class QuietConsole {
 public:
  QuietConsole() : m_console(std::cout.rdbuf(nullptr)) {}
  ~QuietConsole() {
    std::cout.rdbuf(m_console);
    std::cout.clear();
  }
  // The destructor gives the console its buffer back: a copy would do it a second time.
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;

 private:
  std::streambuf* m_console;
};

// A cascade of the kitchen with the scenario and users, at the kinematic level, its report
// (when given) sampled every 0.1 s as the host samples it.
void setUp(SimulationCascade& cascade, const char* scenario, const std::vector<std::string>& users,
           SimulationReport* report) {
  cascade.SetSceneModel("Data/SceneModels/Kitchen.xml");
  cascade.SetScenarioModel(scenario);
  cascade.SetSimulationLevel(1);
  if (report) cascade.SetReport(report, 0.1);
  for (const std::string& user : users) cascade.AddVirtualUserModel(user.c_str());
}

// Wall time and memory growth of the one-copy batch, per report setting, for the per-added-user
// figures of the larger batches.
struct Baseline {
  bool measured = false;
  std::size_t users = 0;
  double seconds = 0.0;
  double growthMiB = 0.0;
  double keptMiB = 0.0;
};
Baseline g_baseline[2];

void BM_BatchRun(benchmark::State& state) {
  Simulation* sim = simulation();
  const std::vector<std::string> bundled = bundledUsers();
  if (!sim || bundled.empty()) {
    state.SkipWithError("no Data/UserModels in the run folder");
    return;
  }
  const long copies = state.range(0);
  const bool withReport = state.range(1) != 0;
  std::vector<std::string> users;
  for (long c = 0; c < copies; ++c) users.insert(users.end(), bundled.begin(), bundled.end());
  if (copies == 1) {
    // The base is measured warm: this unmeasured batch (before the timed loop) builds what every
    // later batch reuses.
    SimulationReport report("warm-up");
    SimulationCascade cascade(sim);
    setUp(cascade, "Data/Scenarios/LookAtObject.xml", users, withReport ? &report : nullptr);
    QuietConsole quiet;
    cascade.Run();
  }
  double before = 0.0, peak = 0.0, seconds = 0.0, kept = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    SimulationReport report("batch");
    SimulationCascade cascade(sim);
    setUp(cascade, "Data/Scenarios/LookAtObject.xml", users, withReport ? &report : nullptr);
    before = memoryMiB("VmRSS");
    const double heapBefore = heapInUseMiB();
    resetPeakMemory();
    SimulationCascade::RetVal result;
    {
      QuietConsole quiet;
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      result = cascade.Run();
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.PauseTiming();
    }
    if (result != SimulationCascade::AllUsersRun) state.SkipWithError("scenario not loaded");
    peak = memoryMiB("VmHWM");
    kept = heapInUseMiB() - heapBefore;
    state.ResumeTiming();
  }
  state.counters["users"] = static_cast<double>(users.size());
  state.counters["s_per_user"] = benchmark::Counter(
      static_cast<double>(users.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["rss_before_MiB"] = before;
  state.counters["peak_MiB"] = peak;
  state.counters["growth_MiB"] = peak - before;
  state.counters["kept_heap_MiB"] = kept;
  Baseline& base = g_baseline[withReport ? 1 : 0];
  if (copies == 1) {
    base.measured = true;
    base.users = users.size();
    base.seconds = seconds;
    base.growthMiB = peak - before;
    base.keptMiB = kept;
  } else if (base.measured && users.size() > base.users) {
    const double added = static_cast<double>(users.size() - base.users);
    state.counters["s_per_added_user"] = (seconds - base.seconds) / added;
    state.counters["MiB_per_added_user"] = (peak - before - base.growthMiB) / added;
    state.counters["kept_KiB_per_added_user"] = (kept - base.keptMiB) * 1024.0 / added;
  }
}
BENCHMARK(BM_BatchRun)
    // The one-copy batch of each report setting runs first: the others are measured against it.
    ->ArgsProduct({{1, 10, 100}, {0, 1}})
    ->ArgNames({"copies", "report"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Wall and CPU time of each user of a cascade, from its start to its end (the progress callback).
struct UserTimes {
  std::vector<double> wall, cpu;
  std::chrono::steady_clock::time_point wallStart;
  double cpuStart = 0.0;
};

void timeUser(void* data, unsigned code, double, std::vector<SimulationCascade::State>& states) {
  if (code != SimulationCascade::CodeProgress) return;
  UserTimes& times = *static_cast<UserTimes*>(data);
  const std::size_t done = times.wall.size();
  if (done < states.size() && states[done] == SimulationCascade::Running) {
    times.wallStart = std::chrono::steady_clock::now();
    times.cpuStart = cpuSeconds();
  } else {
    times.wall.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - times.wallStart).count());
    times.cpu.push_back(cpuSeconds() - times.cpuStart);
  }
}

// The mean of users first to last (counted from 1).
double meanOfUsers(const std::vector<double>& times, std::size_t first, std::size_t last) {
  double sum = 0.0;
  for (std::size_t i = first; i <= last; ++i) sum += times.at(i - 1);
  return sum / static_cast<double>(last - first + 1);
}

void BM_MainJob(benchmark::State& state) {
  Simulation* sim = simulation();
  const std::vector<std::string> users = renamedCopies(20);
  if (!sim || users.size() < 100) {
    state.SkipWithError("no five users in Data/UserModels of the run folder");
    return;
  }
  UserTimes times;
  for (auto _ : state) {
    state.PauseTiming();
    SimulationReport report("FetchFromShelf");
    SimulationCascade cascade(sim);
    setUp(cascade, "Data/Scenarios/FetchFromShelf.xml", users, &report);
    times = UserTimes();
    cascade.SetGuiCallback(&times, timeUser);
    SimulationCascade::RetVal result;
    {
      QuietConsole quiet;
      state.ResumeTiming();
      result = cascade.Run();
      state.PauseTiming();
    }
    if (result != SimulationCascade::AllUsersRun) state.SkipWithError("scenario not loaded");
    state.ResumeTiming();
  }
  if (times.wall.size() < 100) return;
  const double early = meanOfUsers(times.wall, 11, 20), late = meanOfUsers(times.wall, 91, 100);
  state.counters["users"] = static_cast<double>(times.wall.size());
  state.counters["users_11_20_s"] = early;
  state.counters["users_91_100_s"] = late;
  state.counters["late_over_early"] = late / early;
  state.counters["cpu_users_11_20_s"] = meanOfUsers(times.cpu, 11, 20);
  state.counters["cpu_users_91_100_s"] = meanOfUsers(times.cpu, 91, 100);
}
BENCHMARK(BM_MainJob)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The host's main-job batch over the users with the extra arguments; its wall time in seconds,
// or -1 when it did not end with status 0 or 1.
double runHost(const std::vector<std::string>& users, const std::string& arguments) {
  std::string command = std::string("'") + SIMULATION_HOST +
                        "' --batch Data/SceneModels/Kitchen.xml Data/Scenarios/FetchFromShelf.xml";
  for (const std::string& user : users) command += " '" + user + "'";
  command += " --level 2 " + arguments + " > host-out.txt 2> host-err.txt";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? wall : -1.0;
}

long coresOfProcess() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

double loadAverage() {
  double load[1] = {0.0};
  return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// The wall time of the batch with one worker, for the speed-up of the next row.
double g_oneWorker = 0.0;

void BM_HostWorkers(benchmark::State& state) {
  const std::vector<std::string> users = renamedCopies(8);
  const long jobs = state.range(0) == 0 ? coresOfProcess() : state.range(0);
  const double load = loadAverage();
  double wall = 0.0;
  for (auto _ : state) {
    wall = runHost(users, "--jobs " + std::to_string(jobs) + " --report r.xml --design d.xml");
    if (wall < 0.0) {
      state.SkipWithError("the host's batch failed: see host-err.txt");
      return;
    }
    state.SetIterationTime(wall);
  }
  rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  if (jobs == 1) g_oneWorker = wall;
  state.counters["users"] = static_cast<double>(users.size());
  state.counters["workers"] = static_cast<double>(jobs);
  state.counters["wall_s"] = wall;
  state.counters["speed_up"] = g_oneWorker > 0.0 ? g_oneWorker / wall : 0.0;
  state.counters["peak_process_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["load_before"] = load;
}
// One worker, then one per core.
BENCHMARK(BM_HostWorkers)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();

void BM_HostMerge(benchmark::State& state) {
  const std::vector<std::string> users = renamedCopies(8);
  std::string partials;
  for (int shard = 1; shard <= 8; ++shard) {
    const std::string partial = "shard" + std::to_string(shard) + ".part";
    if (runHost(users, "--shard " + std::to_string(shard) + "/8 --partial " + partial) < 0.0) {
      state.SkipWithError("a shard's batch failed: see host-err.txt");
      return;
    }
    partials += " " + partial;
  }
  const std::string merge = std::string("'") + SIMULATION_HOST + "' --merge" + partials +
                            " --report m.xml --design md.xml > host-out.txt 2> host-err.txt";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(merge.c_str());
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
      state.SkipWithError("the merge failed: see host-err.txt");
      return;
    }
  }
  state.counters["users"] = static_cast<double>(users.size());
  state.counters["partials"] = 8;
}
BENCHMARK(BM_HostMerge)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarksInTemporaryFolder("kestrum-batch-benchmark", argc, argv);
}
