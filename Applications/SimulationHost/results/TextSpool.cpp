#include "results/TextSpool.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

namespace host {

TextSpool::TextSpool() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vantor-sim-spool-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  m_fd = mkostemp(name.data(), O_CLOEXEC);
  if (m_fd < 0) {
    m_error = "the temporary file " + pattern + " cannot be made: " + std::strerror(errno);
    return;
  }
  unlink(name.data());
}

TextSpool::~TextSpool() {
  if (m_fd >= 0) close(m_fd);
}

bool TextSpool::Ready(std::string& reason) const {
  reason = m_error;
  return m_error.empty();
}

void TextSpool::Append(const std::string& text) {
  m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef*>(text.data()), text.size());
  for (std::size_t done = 0; m_error.empty() && done < text.size();) {
    const ssize_t wrote = write(m_fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0)
      m_error = std::string("what the users gave cannot be kept in a temporary file: ") +
                std::strerror(wrote < 0 ? errno : ENOSPC);
    else
      done += static_cast<std::size_t>(wrote);
  }
  m_size += text.size();
}

void TextSpool::Fail(const std::string& reason) {
  if (m_error.empty()) m_error = reason;
}

bool TextSpool::CopyTo(std::ostream& out, std::string& reason) const {
  if (!m_error.empty()) {
    reason = m_error;
    return false;
  }
  std::vector<char> buffer(1 << 16);
  for (std::size_t at = 0; out && at < m_size;) {
    const ssize_t got =
        pread(m_fd, buffer.data(), std::min(buffer.size(), m_size - at), static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      reason = std::string("what the users gave cannot be read back from its temporary file: ") +
               std::strerror(got < 0 ? errno : EIO);
      return false;
    }
    out.write(buffer.data(), got);
    at += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace host
