// Fuzz target of the interface-list reader.
#include "MInterfaceManager.h"
#include "RavelinFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ravelinfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "interfaces.xml");
  Ravelix::MInterfaceManager manager;
  // A fatal error or the parser's exception ends the run quietly; another exception type would
  // still escape and count.
  ravelinfuzz::Read([&] { manager.ParseXmlFile(file.Path()); });
  return 0;
}
