// Fuzz target of the ICF classification reader, with a few code searches over what it built.
#include <memory>

#include "ICFParser.h"
#include "RavelinFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ravelinfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "icf.xml");
  ravelinfuzz::Read([&] {
    Ravelix::ICFParser parser(file.Path());
    parser.PrintICFTree();
    for (const char* code : {"b210", "b2", "d", "s220x", ""}) parser.SearchICFElementByCode(code);
  });
  Ravelix::ICFParser::ReleaseKeptTrees();
  return 0;
}
