// Fuzz target of the interface-use scenario file and the task model it names: the input is loaded
// by the process's mode-2 simulation (the default human with the steady-hand user model) as a
// scenario beside a copy of the sample form's task model, replacing the engine of the previous
// input; a scenario that loads is replayed in cascade mode for at most 400 steps.
#include <filesystem>

#include "ScenarioFuzzSupport.h"
#include "Simulation/InterfaceUseEngine.h"
#include "Simulation/Simulation.h"
#include "TestSupport.h"
#include "tests/support/DefaultHumanFiles.h"

namespace {

Simulation* formSimulation(const std::string& folder) {
  static Simulation* simulation = [&folder] {
    namespace fs = std::filesystem;
    const fs::path scenarios = fs::path(vantor::test::SourceDir()) / "Data" / "Scenarios";
    fs::copy_file(scenarios / "FormEntry.usi", fs::path(folder) / "FormEntry.usi",
                  fs::copy_options::overwrite_existing);
    Simulation* s = new Simulation("FuzzInterfaceUse", 2);
    kestrumtest::UseDefaultHumanFiles(*s);
    s->SetHumanFile_UserModelCurrent("Data/Scenarios/FormEntryUser.usi");
    s->CreateHumanModel();
    s->SetCascadeMode(true);
    return s;
  }();
  return simulation;
}

// Cascade mode, at most 400 steps.
void replay(Simulation* simulation, const std::string& /*folder*/) {
  InterfaceUseEngine* engine = simulation->GetGuiTaskManager();
  engine->SetRunState(1);
  for (int step = 0; step < 400 && engine->GetRunState() == 1; ++step) {
    simulation->Update();
    simulation->RunStep(false);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::LoadScenarioInput(data, size, &formSimulation, &replay);
  return 0;
}
