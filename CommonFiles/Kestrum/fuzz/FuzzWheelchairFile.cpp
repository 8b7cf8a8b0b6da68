// Fuzz target of the wheelchair file: the input is read as a wheelchair file by a chair that is
// deleted with everything it read, whether the file is accepted or ends with its numbered
// message.
#include "Foundation/NodeUnderConstruction.h"
#include "KestrumFuzzSupport.h"
#include "Motion/Wheelchair/WheelchairModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kestrumfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "wheelchair.xml");
  NodeUnderConstruction<WheelchairModel> chair(new WheelchairModel());
  try {
    chair->CreateFromXmlFile(file.Path());
  } catch (const KestrumFatalError&) {
    // A malformed file ends with its numbered message.
  }
  return 0;
}
