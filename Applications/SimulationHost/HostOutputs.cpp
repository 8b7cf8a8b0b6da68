#include "HostOutputs.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "Foundation/SimReadFiles.h"

namespace host {

namespace fs = std::filesystem;

const char* const kLibraryLog = "Kestrum.log";

namespace {

// The absolute path with every symbolic link on it followed; a dangling link is followed to the
// file that writing through it would make. Links that go round are given up after 40.
fs::path followed(const std::string& path, std::error_code& error) {
  fs::path place = fs::absolute(path, error);
  for (int links = 0; !error && links < 40; ++links) {
    place = fs::weakly_canonical(place, error);
    std::error_code missing;
    if (error || !fs::is_symlink(fs::symlink_status(place, missing))) break;
    const fs::path target = fs::read_symlink(place, error);
    place = target.is_absolute() ? target : place.parent_path() / target;
  }
  return place;
}

}  // namespace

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
  // Neither exists yet: the same place, however it is spelled or linked to.
  std::error_code error;
  std::error_code fileError;
  const fs::path a = followed(output, error);
  const fs::path b = followed(file, fileError);
  return !error && !fileError && a == b;
}

std::string OverwriteRefusal(const std::vector<RunFile>& outputs,
                             const std::vector<RunFile>& reads) {
  std::vector<RunFile> files = reads;
  for (const RunFile& output : outputs) {
    for (const RunFile& file : files) {
      if (!Overwrites(output.path, file.path)) continue;
      const std::string replaced =
          file.what.empty() ? file.path + ", a file the run reads" : file.what + " " + file.path;
      return "The " + output.what + " " + output.path + " would overwrite " + replaced +
             ": name another file.";
    }
    files.push_back({"the " + output.what, output.path});
  }
  return std::string();
}

std::vector<RunFile> LibraryReads() {
  std::vector<RunFile> files;
  for (const std::string& path : SimReadFiles::All()) files.push_back({std::string(), path});
  return files;
}

}  // namespace host
