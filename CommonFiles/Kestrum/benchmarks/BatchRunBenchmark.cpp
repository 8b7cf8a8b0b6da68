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
// It runs in a temporary folder of its own (BenchmarkFolder.h), where Data/ is linked and the
// library writes its log.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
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

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarksInTemporaryFolder("kestrum-batch-benchmark", argc, argv);
}
