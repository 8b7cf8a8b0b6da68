#include "results/ByteSource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "results/Unpacker.h"

namespace host {

ByteSource::~ByteSource() {
  if (m_fd >= 0) close(m_fd);
}

bool ByteSource::Open(const std::string& path, std::string& why) {
  m_fd = OpenUnpacked(path, why);
  if (m_fd < 0) return false;
  struct stat status {};
  if (fstat(m_fd, &status) != 0) {
    why = std::strerror(errno);
    return false;
  }
  m_size = static_cast<std::uint64_t>(status.st_size);
  return true;
}

std::size_t ByteSource::Read(std::uint64_t at, std::size_t count, std::string& out) const {
  if (at >= m_size) return 0;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_size - at));
  if (m_text) {
    out.append(*m_text, static_cast<std::size_t>(at), count);
    return count;
  }
  const std::size_t from = out.size();
  out.resize(from + count);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(m_fd, &out[from + done], count - done, static_cast<off_t>(at + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  out.resize(from + done);
  return done;
}

}  // namespace host
