// What a person's own body costs: building the human for the default user as the standard man
// (1.75 m, 75 kg) and as a person of 1.55 m and 52 kg, beside one whole run of that user on the
// main job (the kitchen's wall shelf, FetchFromShelf) at level 1, which builds its own human
// first. Rows:
//   BM_BuildHuman/stature_cm:175 and :155   Simulation::CreateHumanModel alone;
//   BM_MainJobUser/stature_cm:175 and :155  the cascade's run of that one user.
// It runs in a temporary folder (BenchmarkFolder.h), where the user models are written.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "BenchmarkMain.h"
#include "Foundation/KestrumObject.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"
#include "Simulation/SimulationCascade.h"

namespace {

// The default user as a person of this stature (cm); the standard man gets no "person".
std::string userOfStature(long centimetres) {
  if (centimetres == 175) return "Data/UserModels/UserModel6 - Default.usi";
  std::ifstream in("Data/UserModels/UserModel6 - Default.usi");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const double metres = static_cast<double>(centimetres) / 100.0;
  text.replace(text.find("<uiModel>"), 9,
               "<uiModel><person><stature value=\"" + std::to_string(metres) +
                   "\" unit=\"m\"/><mass value=\"" + std::to_string(21.6 * metres * metres) +
                   "\" unit=\"kg\"/></person>");
  const std::string name = "Person" + std::to_string(centimetres) + ".usi";
  std::ofstream(name) << text;
  return name;
}

Simulation* simulation() {
  static CVantorLibrary* facade = nullptr;
  if (!facade) {
    facade = &CVantorLibrary::Instance();
    facade->Init(0);
  }
  KestrumObject::SetSimulationLevel(1);
  return facade->GetSimulation();
}

void BM_BuildHuman(benchmark::State& state) {
  Simulation* sim = simulation();
  const std::string user = userOfStature(state.range(0));
  sim->SetHumanFile_UserModelCurrent(user.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(sim->CreateHumanModel());
}
BENCHMARK(BM_BuildHuman)->Arg(175)->Arg(155)->ArgName("stature_cm")->Unit(benchmark::kMillisecond);

void BM_MainJobUser(benchmark::State& state) {
  Simulation* sim = simulation();
  const std::string user = userOfStature(state.range(0));
  for (auto _ : state) {
    SimulationCascade cascade(sim);
    cascade.SetSimulationLevel(1);
    cascade.SetSceneModel("Data/SceneModels/Kitchen.xml");
    cascade.SetScenarioModel("Data/Scenarios/FetchFromShelf.xml");
    cascade.AddVirtualUserModel(user.c_str());
    if (cascade.Run() != SimulationCascade::AllUsersRun) state.SkipWithError("the run failed");
  }
}
BENCHMARK(BM_MainJobUser)
    ->Arg(175)
    ->Arg(155)
    ->ArgName("stature_cm")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarksInTemporaryFolder("kestrum-human-build-benchmark", argc, argv);
}
