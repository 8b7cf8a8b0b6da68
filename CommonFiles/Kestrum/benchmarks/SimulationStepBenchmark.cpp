// Steps of the default human standing in the sample kitchen, at simulation level 1 (kinematic)
// and level 2 (dynamic). Each iteration is one Update and one forced RunStep of 0.005 s; the
// counters give steps per second of wall time and the ratio of simulated to wall time. It runs in
// a temporary folder (BenchmarkFolder.h), where the library writes its log.
#include <benchmark/benchmark.h>

#include "BenchmarkMain.h"
#include "Foundation/KestrumObject.h"
#include "Simulation/CVantorLibrary.h"

namespace {

// The one simulation of the process, with the kitchen loaded; the human is rebuilt at each level.
Simulation* kitchenSimulation(KestrumObject::SimulationLevel level) {
  static CVantorLibrary* facade = nullptr;
  if (!facade) {
    facade = &CVantorLibrary::Instance();
    facade->Init(0);
    facade->LoadSceneModel("Data/SceneModels/Kitchen.xml");
  }
  Simulation* sim = facade->GetSimulation();
  KestrumObject::SetSimulationLevel(level);
  sim->CreateHumanModel();
  sim->Reset();
  return sim;
}

void BM_KitchenStep(benchmark::State& state) {
  Simulation* sim = kitchenSimulation(static_cast<KestrumObject::SimulationLevel>(state.range(0)));
  for (auto _ : state) {
    sim->Update();
    sim->RunStep(true);
  }
  const double step = KestrumObject::GetGlobalTimeStep();
  state.counters["steps_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(state.iterations()) * step,
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KitchenStep)->Arg(1)->Arg(2)->ArgName("level")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarksInTemporaryFolder("kestrum-step-benchmark", argc, argv);
}
