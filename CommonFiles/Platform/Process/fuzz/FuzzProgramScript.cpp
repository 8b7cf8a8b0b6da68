// Fuzz target of the reading of a program file for the programs it execs: the input is written
// as the program file (a "#!" line first when it has none) and read with ProgramNames.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "Process/Process.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.compare(0, 2, "#!") != 0) text = "#!/bin/sh\n" + text;
  const std::string path = "fuzz-program-script";
  std::ofstream(path, std::ios::binary) << text;
  const std::vector<std::string> names = platform::Process::ProgramNames(path);
  // The file's own name always comes first; every other name is a bare file name.
  if (names.empty() || names.front() != path) __builtin_trap();
  for (const std::string& name : names)
    if (name.empty() || name.find('/') != std::string::npos) __builtin_trap();
  return 0;
}
