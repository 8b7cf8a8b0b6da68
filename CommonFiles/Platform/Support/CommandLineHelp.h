#pragma once
// The help request every program of the suite answers the same way: "-h" or "--help" among its
// arguments prints the program's usage on standard output and ends the program with status 0,
// before it opens a display or a window, starts a library or reads a file. Each program calls
// AnswerHelp first thing in main.
#include <cstring>
#include <iostream>

namespace platform {

// Whether one of the arguments after the program's name is "-h" or "--help".
inline bool HelpRequested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) return true;
  return false;
}

// Prints the usage when help was asked for; true then, and the caller returns 0.
inline bool AnswerHelp(int argc, char** argv, const char* usage) {
  if (!HelpRequested(argc, argv)) return false;
  std::cout << usage;
  std::cout.flush();
  return true;
}

}  // namespace platform
