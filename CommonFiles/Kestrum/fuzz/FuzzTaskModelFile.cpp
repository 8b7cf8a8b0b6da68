// Fuzz target of the task manager's task model reader: the input is read as a task model file
// into a fresh, empty task manager, which is deleted with everything it holds afterwards.
#include "KestrumFuzzSupport.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "model.usi");
  TaskManager* manager = new TaskManager;
  try {
    manager->LoadTaskModelFile(file.Path().c_str());
    // The search for the next task must end on whatever chains were read.
    manager->GetNextFreeTask();
  } catch (const KestrumFatalError&) {
    // Missing or malformed file, unknown ids, enabling cycles: numbered fatal messages.
  }
  KestrumNode::DeleteDetachedTree(manager);
  return 0;
}
