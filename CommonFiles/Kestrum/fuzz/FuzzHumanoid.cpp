// Fuzz target of the humanoid reader: a human is built from the data set's avatar, trainer and
// user model with the input as its humanoid file (skeleton, points of interest, IK chains,
// mapping sets and look-at set-up).
#include "HumanFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "humanoid.xml");
  kestrumfuzz::BuildHuman(file.Path(), kestrumfuzz::kDefaultUser);
  return 0;
}
