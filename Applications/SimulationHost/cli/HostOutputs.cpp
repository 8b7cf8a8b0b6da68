#include "cli/HostOutputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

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

// Why the output cannot be written; empty when it can.
std::string unwritable(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return "it is a folder";
    // A device is written directly.
    if (!S_ISREG(status.st_mode))
      return access(path.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
  }
  // A new file, or the file replaced, is made in the folder of the file the path leads to.
  std::error_code error;
  const fs::path file = followed(path, error);
  if (error) return error.message();
  const std::string folder = file.parent_path().string();
  if (stat(folder.c_str(), &status) != 0)
    return errno == ENOENT ? "its folder does not exist" : std::strerror(errno);
  if (!S_ISDIR(status.st_mode)) return "its folder " + folder + " is not a folder";
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return "its folder " + folder + " may not be written in (" + std::strerror(errno) + ")";
  return std::string();
}

}  // namespace

std::string UnwritableRefusal(const std::vector<RunFile>& outputs) {
  for (const RunFile& output : outputs) {
    const std::string why = unwritable(output.path);
    if (!why.empty())
      return "The " + output.what + " " + output.path + " cannot be written: " + why + ".";
  }
  return std::string();
}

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

std::string OverwriteRefusal(const std::vector<RunFile>& outputs, const std::vector<RunFile>& reads,
                             const std::vector<std::string>& userModels) {
  // The files read are looked at where they are: a copy of a large batch's user models at its end
  // would cost the host more than its users' outcomes.
  for (auto output = outputs.begin(); output != outputs.end(); ++output) {
    const auto refusal = [&output](const std::string& replaced) {
      return "The " + output->what + " " + output->path + " would overwrite " + replaced +
             ": name another file.";
    };
    for (const std::string& user : userModels) {
      if (Overwrites(output->path, user)) return refusal("the user model " + user);
    }
    for (const RunFile& file : reads) {
      if (Overwrites(output->path, file.path))
        return refusal(file.what.empty() ? file.path + ", a file the run reads"
                                         : file.what + " " + file.path);
    }
    for (auto before = outputs.begin(); before != output; ++before) {
      if (Overwrites(output->path, before->path))
        return refusal("the " + before->what + " " + before->path);
    }
  }
  return std::string();
}

int WriteLateOutputs(const std::vector<LateOutput>& outputs, const std::vector<RunFile>& reads,
                     std::ostream& terminal, std::ostream& errors,
                     const std::vector<std::string>& userModels) {
  std::vector<std::string> refusals;
  std::vector<std::string> failures;
  std::vector<bool> written;
  for (const LateOutput& output : outputs) {
    refusals.push_back(OverwriteRefusal({{output.what, output.path}}, reads, userModels));
    std::string reason;
    written.push_back(refusals.back().empty() && output.write(reason));
    failures.push_back(reason);
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (!written[i]) continue;
    std::string name = outputs[i].what;
    if (!name.empty())
      name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    terminal << name << ": " << outputs[i].path << "\n";
  }
  terminal.flush();
  // Found only once the users had run: the refused output alone is left unwritten.
  bool refused = false;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (refusals[i].empty()) continue;
    refused = true;
    errors << refusals[i] << " The users' runs read it: the " << outputs[i].what
           << " is not written.\n";
  }
  bool failed = false;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (!refusals[i].empty() || written[i]) continue;
    failed = true;
    errors << "The " << outputs[i].what << " " << outputs[i].path
           << " cannot be written: " << failures[i] << "\n";
  }
  return refused ? 2 : failed ? 1 : 0;
}

std::vector<RunFile> LibraryReads() {
  std::vector<std::string> paths = SimReadFiles::All();
  std::vector<RunFile> files;
  files.reserve(paths.size());
  for (std::string& path : paths) files.push_back({std::string(), std::move(path)});
  return files;
}

}  // namespace host
