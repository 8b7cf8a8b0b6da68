#include "WholeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace host {

namespace {

// The temporary file being written, for RemovePendingFile; empty when none is.
char g_pending[4096];

std::string failure(int error) { return error ? std::strerror(error) : "unknown error"; }

}  // namespace

bool WriteWhole(const std::string& path,
                const std::function<bool(const std::string& file, std::string& reason)>& write,
                std::string& reason) {
  struct stat status;
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return write(path, reason);
  const std::filesystem::path target(path);
  std::string temporary = (target.parent_path() / ("." + target.filename().string())).string();
  temporary += ".XXXXXX";
  if (temporary.size() >= sizeof g_pending) {
    reason = failure(ENAMETOOLONG);
    return false;
  }
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    reason = failure(errno);
    return false;
  }
  temporary = name.data();
  std::memcpy(g_pending, name.data(), name.size());
  // The file gets the permissions any new file of the process gets, not mkstemp's 0600.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  bool written = write(temporary, reason);
  if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
    reason = failure(errno);
    written = false;
  }
  if (!written) unlink(temporary.c_str());
  g_pending[0] = '\0';
  return written;
}

void RemovePendingFile() {
  if (g_pending[0]) unlink(g_pending);
}

bool WriteWholeFile(const std::string& path, const std::string& text, std::string& reason) {
  return WriteWhole(
      path,
      [&text](const std::string& file, std::string& why) {
        errno = 0;
        std::ofstream out(file.c_str(), std::ios::out | std::ios::trunc | std::ios::binary);
        if (out) {
          out << text;
          // A full disk shows only when the buffered text is written out.
          out.close();
          if (!out.fail()) return true;
        }
        why = errno ? std::strerror(errno) : "the text did not reach the file";
        return false;
      },
      reason);
}

}  // namespace host
