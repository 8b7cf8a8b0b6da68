#pragma once
// The name of the library's log file, which KestrumObject::Initialize opens (truncated):
// "Kestrum.log" in the working folder unless the host names another before, as a host whose
// processes share one folder does (each process names its own).
//
// Process-wide; set on the host's thread before the library starts. Raises no numbered message.
#include <string>

class LibraryLogFile {
 public:
  static void SetName(const std::string& name);
  static const std::string& GetName();
};
