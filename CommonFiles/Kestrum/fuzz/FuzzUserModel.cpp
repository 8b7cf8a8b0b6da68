// Fuzz target of the user-model reader: a human is built from the data set's files with the
// input as its current user model (motor table, strengths, gait values, senses, dexterity,
// Fitts values and disabilities).
#include "HumanFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "user.usi");
  kestrumfuzz::BuildHuman(kestrumfuzz::kHumanoid, file.Path());
  return 0;
}
