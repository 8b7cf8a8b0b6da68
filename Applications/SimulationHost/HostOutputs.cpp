#include "HostOutputs.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

std::string OutputPath(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : (fs::path(folder) / name).string();
}

bool Overwrites(const std::string& output, const std::string& file) {
  struct stat written {};
  struct stat other {};
  const bool outputExists = stat(output.c_str(), &written) == 0;
  const bool fileExists = stat(file.c_str(), &other) == 0;
  if (outputExists && !S_ISREG(written.st_mode)) return false;
  if (outputExists || fileExists)
    return outputExists && fileExists && written.st_dev == other.st_dev &&
           written.st_ino == other.st_ino;
  // Neither exists yet: the same place, however it is spelled.
  std::error_code error;
  std::error_code fileError;
  const fs::path a = fs::weakly_canonical(fs::absolute(output, error), error);
  const fs::path b = fs::weakly_canonical(fs::absolute(file, fileError), fileError);
  return !error && !fileError && a == b;
}

}  // namespace host
