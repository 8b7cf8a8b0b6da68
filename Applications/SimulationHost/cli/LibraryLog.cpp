#include "cli/LibraryLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "Foundation/LibraryLogFile.h"

namespace host {

namespace {

// The names claimed by this process (or by the one it was forked from), with the name each was
// claimed as.
std::map<std::string, std::string>& claims() {
  static std::map<std::string, std::string> names;
  return names;
}

// False only when another open description of the file holds its lock: another run's. The
// descriptor of a lock taken stays open, so the lock lasts as long as the run.
bool lockFree(const std::string& name) {
  const int file = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (file < 0) return true;
  if (flock(file, LOCK_EX | LOCK_NB) == 0) return true;
  const bool held = errno == EWOULDBLOCK;
  close(file);
  return !held;
}

}  // namespace

std::string ClaimLibraryLog(const std::string& name) {
  auto claimed = claims().find(name);
  if (claimed == claims().end()) {
    std::string chosen = name;
    if (!lockFree(name)) {
      const std::filesystem::path path(name);
      chosen = (path.parent_path() /
                (path.stem().string() + "-" + std::to_string(getpid()) + path.extension().string()))
                   .string();
      lockFree(chosen);
    }
    claimed = claims().emplace(name, chosen).first;
  }
  LibraryLogFile::SetName(claimed->second);
  return claimed->second;
}

}  // namespace host
