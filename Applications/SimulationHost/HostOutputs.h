#pragma once
// Where the hosts write their outputs, and which files an output would replace. An output that
// the command line names no path for goes to the folder the host was started in (the output
// folder); when the host runs where it was started, that folder is empty and names stand as they
// are, relative to the working folder. Raises no numbered message.
#include <string>

namespace host {

// The path of the output named `name` in the output folder (the name itself for an empty folder).
std::string OutputPath(const std::string& folder, const std::string& name);
// Whether writing the output would replace the file: both paths name one file (the same device and
// inode when both exist, else the same canonical path). An output that exists and is not a
// regular file (a device such as /dev/null) replaces nothing.
bool Overwrites(const std::string& output, const std::string& file);

}  // namespace host
