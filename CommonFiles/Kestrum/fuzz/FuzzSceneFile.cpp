// Fuzz target of the scene file: the input is loaded by the process's simulation as a scene file
// beside two graphics files it may name ("Kitchen.osg" and "RoomWithTable.obj", copied from
// Data/SceneModels/), replacing the scene of the previous input.
#include <filesystem>

#include "KestrumFuzzSupport.h"
#include "Scene/SceneModel.h"
#include "Simulation/Simulation.h"
#include "TestSupport.h"

namespace {

Simulation* TheSimulation(const std::string& folder) {
  static Simulation* simulation = [&folder] {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(vantor::test::SourceDir()) / "Data" / "SceneModels";
    for (const char* name : {"Kitchen.osg", "RoomWithTable.obj", "RoomWithTable.mtl"})
      fs::copy_file(data / name, fs::path(folder) / name, fs::copy_options::overwrite_existing);
    Simulation* created = new Simulation("FuzzSim", 0);
    KestrumObject::SetSimulationLevel(1);
    return created;
  }();
  return simulation;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "scene.xml");
  Simulation* simulation = TheSimulation(file.Folder());
  try {
    simulation->LoadSceneModel(file.Path().c_str());
  } catch (const KestrumFatalError&) {
    // A malformed scene file ends with its numbered message; the scene loaded before stays.
  }
  return 0;
}
