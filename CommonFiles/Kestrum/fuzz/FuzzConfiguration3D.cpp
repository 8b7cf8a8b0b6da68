// Fuzz target of the 3-D configuration file (what `vantor-sim --run` reads): each input is loaded
// by a simulation of its own, which then loads the avatar, user model, scene, wheelchair and
// scenario the input names. Lines and keys are what is fuzzed; the files named are the data set's
// own and have fuzz targets of their own. Only an input that would seat a human in a wheelchair
// is left out after its reading (a wheelchair file and an avatar or user-model file that exist):
// seating solves five leg and arm chains to the chair, some 17 s of CPU under the sanitizers,
// beyond the fuzzer's time limit. Inputs that name both but fail before the seating still run.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "KestrumFuzzSupport.h"
#include "Simulation/Simulation.h"
#include "tests/support/DefaultHumanFiles.h"

namespace {

bool isFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Whether loading what the configuration names would seat a human in a wheelchair.
bool seatsAHuman(const Simulation::Configuration3D& named) {
  return isFile(named.wheelchair) && (isFile(named.avatar) || isFile(named.userModel));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "run.cfg");
  try {
    Simulation::Configuration3D named;
    if (!Simulation::ReadConfigurationFile3D(file.Path().c_str(), named) || seatsAHuman(named))
      return 0;
    // The default human's files, so that a configuration naming only a user model or an avatar
    // builds a whole human.
    std::unique_ptr<Simulation> simulation(new Simulation("FuzzConfiguration3D", 0));
    kestrumtest::UseDefaultHumanFiles(*simulation);
    simulation->LoadConfigurationFile3D(file.Path().c_str());
  } catch (const KestrumFatalError&) {
    // A malformed line, or a named file the readers refuse, ends with its numbered message.
  }
  return 0;
}
