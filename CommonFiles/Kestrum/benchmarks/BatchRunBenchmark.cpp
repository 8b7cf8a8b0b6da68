// The batch run as the simulation host does it: the sample kitchen's look-at scenario for 1, 2, 4
// and 8 copies of the bundled user list (five users each), at the kinematic level, with each
// user's joint statistics going into a simulation report (report:1) or without a report
// (report:0). Counters: the wall time per user (flat
// when the batch grows linearly with its users) and the process's peak resident memory during the
// batch (flat when a user's run leaves nothing behind but its report entry). Runs in build/run,
// where Data/ is linked.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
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

// Starts a new peak at the current resident size.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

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
  double before = 0.0, peak = 0.0;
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
    resetPeakMemory();
    // The library's log goes to its file only, as in the host's batch run.
    std::streambuf* console = std::cout.rdbuf(nullptr);
    state.ResumeTiming();
    const SimulationCascade::RetVal result = cascade.Run();
    state.PauseTiming();
    std::cout.rdbuf(console);
    std::cout.clear();
    if (result != SimulationCascade::AllUsersRun) state.SkipWithError("scenario not loaded");
    peak = memoryMiB("VmHWM");
    state.ResumeTiming();
  }
  state.counters["users"] = static_cast<double>(numUsers);
  state.counters["s_per_user"] = benchmark::Counter(
      static_cast<double>(numUsers),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["rss_before_MiB"] = before;
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_BatchRun)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}})
    ->ArgNames({"copies", "report"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
