#include "RunFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

bool holdsAll(const fs::path& folder, const std::vector<std::string>& markers) {
  std::error_code error;
  return std::all_of(markers.begin(), markers.end(),
                     [&](const std::string& marker) { return fs::exists(folder / marker, error); });
}

std::string markerList(const std::vector<std::string>& markers) {
  std::string text;
  for (const std::string& marker : markers) text += (text.empty() ? "" : ", ") + marker;
  return text;
}

}  // namespace

std::string ExecutableFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : executable.parent_path().string();
}

std::string FindRunFolder(const RunFolderNeed& need) {
  std::error_code error;
  std::vector<fs::path> candidates = {fs::current_path(error)};
  if (const char* build = std::getenv("VANTOR_BUILD"))
    if (*build) candidates.push_back(fs::path(build) / need.inBuild);
  const std::string executable = ExecutableFolder();
  if (!executable.empty())
    candidates.push_back(fs::path(executable) / need.buildFromExecutable / need.inBuild);
  for (const fs::path& candidate : candidates) {
    if (candidate.empty() || !holdsAll(candidate, need.markers)) continue;
    const fs::path folder = fs::weakly_canonical(candidate, error);
    return error ? candidate.string() : folder.string();
  }
  return std::string();
}

bool EnterRunFolder(const std::string& program, const RunFolderNeed& need,
                    std::vector<std::string>& arguments, const std::vector<std::size_t>& outputs,
                    std::string& message) {
  std::error_code error;
  if (holdsAll(fs::current_path(error), need.markers)) return true;
  const std::string folder = FindRunFolder(need);
  if (folder.empty()) {
    message = program + " needs a folder that holds " + markerList(need.markers) +
              " (the build's " + need.inBuild +
              " folder): start it there, or set VANTOR_BUILD to the build folder.";
    return false;
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const bool output = std::find(outputs.begin(), outputs.end(), i) != outputs.end();
    if (arguments[i].empty() || (!output && !fs::exists(arguments[i], error))) continue;
    arguments[i] = fs::absolute(arguments[i], error).string();
  }
  fs::current_path(folder, error);
  if (error) {
    message = program + " cannot enter " + folder + ": " + error.message();
    return false;
  }
  return true;
}

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::vector<char*> ArgvOver(char* program, std::vector<std::string>& arguments) {
  std::vector<char*> argv = {program};
  for (std::string& argument : arguments) argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  return argv;
}

}  // namespace platform
