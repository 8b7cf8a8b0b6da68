// Fuzz target of the 3-D configuration file (what `vantor-sim --run` reads): each input is loaded
// by a simulation of its own, which then loads the avatar, user model, scene, wheelchair and
// scenario the input names. Lines and keys are what is fuzzed; the files named are the data set's
// own and have fuzz targets of their own. An input that names a wheelchair and a human at once is
// skipped: seating the human in the chair solves its IK for longer than the fuzzer's time limit
// under the sanitizers.
#include <memory>
#include <string>

#include "KestrumFuzzSupport.h"
#include "Simulation/Simulation.h"
#include "tests/support/DefaultHumanFiles.h"

namespace {

bool namesWheelchairAndHuman(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool human = text.find("Avatar") != std::string::npos ||
                     text.find("VirtualUserModel") != std::string::npos;
  return human && text.find("Wheelchair") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  if (namesWheelchairAndHuman(data, size)) return 0;
  vantor::fuzz::InputFile file(data, size, "run.cfg");
  // The default human's files, so that a configuration naming only a user model or an avatar
  // builds a whole human.
  std::unique_ptr<Simulation> simulation(new Simulation("FuzzConfiguration3D", 0));
  kestrumtest::UseDefaultHumanFiles(*simulation);
  try {
    simulation->LoadConfigurationFile3D(file.Path().c_str());
  } catch (const KestrumFatalError&) {
    // A malformed line, or a named file the readers refuse, ends with its numbered message.
  }
  return 0;
}
