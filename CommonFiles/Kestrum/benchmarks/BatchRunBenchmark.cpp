// The batch run as the simulation host does it: the sample kitchen's look-at scenario for 1, 10
// and 100 copies of the bundled user list (five users each), at the kinematic level, with each
// user's joint statistics going into a simulation report (report:1) or without a report
// (report:0). Counters: the wall time per user, the growth of the resident memory during the
// batch (its peak less the size before it), the heap still in use after the batch less before
// it, and, against the one-copy batch of the same report setting run before it, the wall time,
// the peak memory growth and the kept heap per added user: what one more user costs once what
// every user shares is built. Without a report the kept heap per added user is about nothing when
// a user's run leaves nothing behind (the cascade keeps each user's outcome, some hundred bytes);
// with one, each user keeps its report entry. Runs in build/run, where Data/ is linked.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Foundation/KestrumObject.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Reports/SimulationReport.h"
#include "Simulation/SimulationCascade.h"

namespace {

std::vector<std::string> bundledUsers() {
  std::vector<std::string> users;
  if (DIR* folder = opendir("Data/UserModels")) {
    while (dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".usi") == 0)
        users.push_back("Data/UserModels/" + name);
    }
    closedir(folder);
  }
  std::sort(users.begin(), users.end());
  return users;
}

// The one simulation of the process, started through the facade as the host starts it.
Simulation* simulation() {
  static CVantorLibrary* facade = nullptr;
  if (!facade) {
    if (chdir(VANTOR_RUN_DIR) != 0) return nullptr;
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
  const std::vector<std::string> users = bundledUsers();
  if (!sim || users.empty()) {
    state.SkipWithError("no run folder with Data/");
    return;
  }
  const long copies = state.range(0);
  const bool withReport = state.range(1) != 0;
  std::size_t numUsers = 0;
  double before = 0.0, peak = 0.0, seconds = 0.0, kept = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    SimulationReport report("batch");
    SimulationCascade cascade(sim);
    cascade.SetSceneModel("Data/SceneModels/Kitchen.xml");
    cascade.SetScenarioModel("Data/Scenarios/LookAtObject.xml");
    cascade.SetSimulationLevel(1);
    if (withReport) cascade.SetReport(&report, 0.1);
    for (long c = 0; c < copies; ++c)
      for (const std::string& user : users) cascade.AddVirtualUserModel(user.c_str());
    numUsers = cascade.GetVirtualUserModels().size();
    before = memoryMiB("VmRSS");
    const double heapBefore = heapInUseMiB();
    resetPeakMemory();
    // The library's log goes to its file only, as in the host's batch run.
    std::streambuf* console = std::cout.rdbuf(nullptr);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const SimulationCascade::RetVal result = cascade.Run();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    std::cout.rdbuf(console);
    std::cout.clear();
    if (result != SimulationCascade::AllUsersRun) state.SkipWithError("scenario not loaded");
    peak = memoryMiB("VmHWM");
    kept = heapInUseMiB() - heapBefore;
    state.ResumeTiming();
  }
  state.counters["users"] = static_cast<double>(numUsers);
  state.counters["s_per_user"] = benchmark::Counter(
      static_cast<double>(numUsers),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["rss_before_MiB"] = before;
  state.counters["peak_MiB"] = peak;
  state.counters["growth_MiB"] = peak - before;
  state.counters["kept_heap_MiB"] = kept;
  Baseline& base = g_baseline[withReport ? 1 : 0];
  if (copies == 1) {
    base.measured = true;
    base.users = numUsers;
    base.seconds = seconds;
    base.growthMiB = peak - before;
    base.keptMiB = kept;
  } else if (base.measured && numUsers > base.users) {
    const double added = static_cast<double>(numUsers - base.users);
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

}  // namespace

BENCHMARK_MAIN();
