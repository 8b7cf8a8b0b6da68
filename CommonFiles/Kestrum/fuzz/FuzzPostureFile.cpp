// Fuzz target of the task manager's posture file reader: the input is read as a posture file for
// the default human, into a fresh task manager that is deleted with its poses afterwards.
#include "KestrumFuzzSupport.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/TaskManager.h"
#include "tests/support/DefaultHumanFiles.h"

namespace {

// The default human in an empty scene, built once per process from the linked Data folder.
Simulation* defaultHuman() {
  static Simulation* simulation = [] {
    Simulation* s = new Simulation("fuzz", 0);
    s->CreateSceneModel();
    kestrumtest::UseDefaultHumanFiles(*s);
    s->CreateHumanModel();
    return s;
  }();
  return simulation;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  Simulation* simulation = defaultHuman();
  vantor::fuzz::InputFile file(data, size, "postures.xml");
  TaskManager* manager = new TaskManager;
  manager->SetHumanModel(simulation->GetHumanModel());
  manager->SetSceneModel(simulation->GetSceneModel());
  try {
    manager->LoadPostureFile(file.Path().c_str());
    // Reading the same file again replaces its poses.
    manager->LoadPostureFile(file.Path().c_str());
  } catch (const KestrumFatalError&) {
    // Missing or malformed file, unknown joints, a name twice in one file: numbered messages.
  }
  KestrumNode::DeleteDetachedTree(manager);
  return 0;
}
