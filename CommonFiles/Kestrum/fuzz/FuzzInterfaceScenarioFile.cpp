// Fuzz target of the interface-use scenario file and the task model it names: the input is loaded
// by the process's mode-2 simulation (the default human with the steady-hand user model) as a
// scenario beside a copy of the sample form's task model, replacing the engine of the previous
// input; a scenario that loads is replayed in cascade mode for at most 400 steps.
#include <filesystem>

#include "KestrumFuzzSupport.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "scenario.xml");
  Simulation* simulation = formSimulation(file.Folder());
  simulation->SetScenarioFile(file.Path().c_str());
  try {
    if (simulation->LoadScenarioFile()) {
      InterfaceUseEngine* engine = simulation->GetInterfaceUseEngine();
      engine->SetRunState(1);
      for (int step = 0; step < 400 && engine->GetRunState() == 1; ++step) {
        simulation->Update();
        simulation->RunStep(false);
      }
    }
  } catch (const KestrumFatalError&) {
    // A malformed scenario ends with its numbered message; an empty engine stays.
  }
  return 0;
}
