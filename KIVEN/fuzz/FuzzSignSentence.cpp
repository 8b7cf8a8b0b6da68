// Fuzz target of the sign-sentence reader: the input is written to a file and read as a sentence.
// The reader's own exceptions (KIVENException, and the engine's PelmoException for numbers) are
// the expected outcome of a malformed file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "KIVENException.h"
#include "ORVELT.h"
#include "core/PelmoException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string path = "fuzz_sentence_" + std::to_string(getpid()) + ".xml";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    KIVEN::ORVELT sentence;
    sentence.load(path);
    sentence.getDuration();
  } catch (const KIVEN::KIVENException&) {
  } catch (const Pelmo::PelmoException&) {
  }
  std::remove(path.c_str());
  return 0;
}
