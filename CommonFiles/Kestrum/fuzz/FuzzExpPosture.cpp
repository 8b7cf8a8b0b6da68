// Fuzz target of the experiment posture reader: the input is read as a posture file, its joints
// are drawn and its root is looked up.
#include "Body/ExpPosture.h"
#include "KestrumFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "posture.exp");
  try {
    ExpPosture posture(file.Path());
    posture.UpdateGraphics();
    posture.GetJointRoot();
  } catch (const KestrumFatalError&) {
    // A missing section or coordinate system ends with its numbered message.
  }
  return 0;
}
