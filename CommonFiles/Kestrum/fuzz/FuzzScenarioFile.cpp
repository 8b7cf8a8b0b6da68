// Fuzz target of the 3-D scenario file: the input is loaded by the process's simulation (the
// default human in the sample kitchen) as a scenario beside copies of the sample task models,
// replacing the task manager of the previous input; a scenario that loads is saved again.
#include <filesystem>

#include "ScenarioFuzzSupport.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/TaskManager.h"
#include "TestSupport.h"
#include "tests/support/DefaultHumanFiles.h"

namespace {

Simulation* kitchenWithHuman(const std::string& folder) {
  static Simulation* simulation = [&folder] {
    namespace fs = std::filesystem;
    const fs::path scenarios = fs::path(vantor::test::SourceDir()) / "Data" / "Scenarios";
    for (const auto& entry : fs::directory_iterator(scenarios))
      if (entry.path().extension() == ".usi")
        fs::copy_file(entry.path(), fs::path(folder) / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    Simulation* s = new Simulation("FuzzSim", 0);
    kestrumtest::UseDefaultHumanFiles(*s);
    s->CreateHumanModel();
    s->LoadSceneModel("Data/SceneModels/Kitchen.xml");
    return s;
  }();
  return simulation;
}

void saveAgain(Simulation* simulation, const std::string& folder) {
  simulation->GetTaskManager()->SaveScenarioToXml((folder + "/saved.xml").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::LoadScenarioInput(data, size, &kitchenWithHuman, &saveAgain);
  return 0;
}
