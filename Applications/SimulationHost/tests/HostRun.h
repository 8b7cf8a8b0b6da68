// Runs the simulation host as a user would, from a shell, and catches what it prints.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace vantor {
namespace test {

struct HostOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the host with the arguments (shell words) in the folder, its outputs caught in files of
// the folder `caught`; the environment assignments go in front.
inline HostOutcome RunHost(const std::string& arguments, const std::filesystem::path& folder,
                           const std::filesystem::path& caught,
                           const std::string& environment = "") {
  const std::filesystem::path out = caught / "host-out.txt";
  const std::filesystem::path err = caught / "host-err.txt";
  const std::string command = "cd '" + folder.string() + "' && " + environment + " '" +
                              SIMULATION_HOST + "' " + arguments + " > '" + out.string() +
                              "' 2> '" + err.string() + "'";
  const int status = std::system(command.c_str());
  HostOutcome outcome;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = ReadFile(out.string());
  outcome.err = ReadFile(err.string());
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return outcome;
}

// How often the part stands in the text.
inline int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

}  // namespace test
}  // namespace vantor
