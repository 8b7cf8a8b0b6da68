#include "results/Unpacker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace host {

namespace {

const std::size_t kChunk = 1 << 16;

// What kind of file that is not a regular one the mode names.
std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a file";
}

const char* nameOf(Packing packing) { return packing == Packing::Zstd ? "zstd" : "gzip"; }

// Writes the whole text to the descriptor; false, with errno, when it cannot.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t wrote = write(fd, data, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = ENOSPC;
      return false;
    }
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

// A temporary file removed from its folder at once; -1, with the reason, when none can be made.
int temporaryFile(std::string& why) {
  const char* base = std::getenv("TMPDIR");
  const std::string pattern =
      std::string(base && *base ? base : "/tmp") + "/vantor-sim-unpacked-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    why = "the temporary file " + pattern +
          " to unpack it into cannot be made: " + std::strerror(errno);
    return -1;
  }
  unlink(name.data());
  return fd;
}

// Unpacks the packed file `from` into `to`; false, with the reason.
bool unpackInto(int from, Packing packing, int to, std::string& why) {
  Unpacker unpacker(packing);
  int writeError = 0;
  const Unpacker::Sink sink = [&](const char* data, std::size_t size) {
    if (writeError == 0 && !writeAll(to, data, size)) writeError = errno;
  };
  std::vector<char> piece(kChunk);
  for (off_t at = 0;;) {
    const ssize_t got = pread(from, piece.data(), piece.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    at += got;
    std::string wrong;
    if (!unpacker.Add(piece.data(), static_cast<std::size_t>(got), sink, wrong)) {
      why = "damaged: " + wrong;
      return false;
    }
    if (writeError != 0) {
      why = std::string("its text cannot be unpacked into a temporary file: ") +
            std::strerror(writeError);
      return false;
    }
  }
  std::string wrong;
  if (!unpacker.End(wrong)) {
    why = "damaged: " + wrong;
    return false;
  }
  return true;
}

// The first bytes of the file (fewer for a shorter one).
std::string startOf(int fd) {
  char start[4];
  ssize_t got;
  do got = pread(fd, start, sizeof start, 0);
  while (got < 0 && errno == EINTR);
  return std::string(start, got > 0 ? static_cast<std::size_t>(got) : 0);
}

}  // namespace

Unpacker::Unpacker(Packing packing) : m_packing(packing) {
  if (m_packing == Packing::Zstd) {
    ZSTD_DCtx* context = ZSTD_createDCtx();
    if (!context) throw std::bad_alloc();
    m_state = context;
  } else if (m_packing == Packing::Gzip) {
    z_stream* stream = new z_stream();
    // 16 + 15 window bits: the gzip format alone, with any window deflate may have used.
    if (inflateInit2(stream, 16 + MAX_WBITS) != Z_OK) {
      delete stream;
      throw std::bad_alloc();
    }
    m_state = stream;
  }
}

Unpacker::~Unpacker() {
  if (m_packing == Packing::Zstd) ZSTD_freeDCtx(static_cast<ZSTD_DCtx*>(m_state));
  if (m_packing == Packing::Gzip) {
    z_stream* stream = static_cast<z_stream*>(m_state);
    inflateEnd(stream);
    delete stream;
  }
}

bool Unpacker::Add(const char* data, std::size_t size, const Sink& text, std::string& why) {
  if (m_packing == Packing::None) {
    if (size > 0) text(data, size);
    m_anyFrame = true;
    return true;
  }
  if (m_packing == Packing::Gzip) return addGzip(data, size, text, why);
  ZSTD_DCtx* context = static_cast<ZSTD_DCtx*>(m_state);
  if (size == 0) return true;
  ZSTD_inBuffer in{data, size, 0};
  std::vector<char> out(ZSTD_DStreamOutSize());
  m_anyFrame = true;
  for (;;) {
    ZSTD_outBuffer to{out.data(), out.size(), 0};
    const std::size_t left = ZSTD_decompressStream(context, &to, &in);
    if (ZSTD_isError(left)) {
      why = std::string("its zstd text is broken (") + ZSTD_getErrorName(left) + ")";
      return false;
    }
    if (to.pos > 0) text(out.data(), to.pos);
    m_inFrame = left != 0;
    // With the input used up and room left for more, all that it holds has been given.
    if (in.pos == in.size && to.pos < to.size) break;
  }
  return true;
}

bool Unpacker::addGzip(const char* data, std::size_t size, const Sink& text, std::string& why) {
  z_stream* stream = static_cast<z_stream*>(m_state);
  std::vector<char> out(kChunk);
  while (size > 0) {
    // inflate counts its input in 32 bits.
    const std::size_t piece = std::min<std::size_t>(size, 1u << 30);
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream->avail_in = static_cast<uInt>(piece);
    while (stream->avail_in > 0) {
      stream->next_out = reinterpret_cast<Bytef*>(out.data());
      stream->avail_out = static_cast<uInt>(out.size());
      m_anyFrame = true;
      m_inFrame = true;
      const int result = inflate(stream, Z_NO_FLUSH);
      const std::size_t got = out.size() - stream->avail_out;
      if (got > 0) text(out.data(), got);
      if (result == Z_STREAM_END) {
        // The member ended, its CRC-32 and length checked: what follows is the next member.
        m_inFrame = false;
        inflateReset(stream);
        continue;
      }
      if (result != Z_OK && !(result == Z_BUF_ERROR && got > 0)) {
        why = std::string("its gzip text is broken (") +
              (stream->msg ? stream->msg : "inflate failed") + ")";
        return false;
      }
    }
    data += piece;
    size -= piece;
  }
  return true;
}

bool Unpacker::End(std::string& why) const {
  if (m_packing == Packing::None) return true;
  if (!m_anyFrame) {
    why = std::string("it holds no ") + nameOf(m_packing) + " text";
    return false;
  }
  if (m_inFrame) {
    why = std::string("its ") + nameOf(m_packing) + " text is cut short";
    return false;
  }
  return true;
}

int OpenUnpacked(const std::string& path, std::string& why) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) {
    why = std::strerror(errno);
    if (fd >= 0) close(fd);
    return -1;
  }
  if (!S_ISREG(status.st_mode)) {
    why = "it is " + kindOf(status.st_mode) + ", not a regular file";
    close(fd);
    return -1;
  }
  const Packing packing = PackingOfStart(startOf(fd));
  if (packing == Packing::None) return fd;
  const int text = temporaryFile(why);
  if (text < 0 || !unpackInto(fd, packing, text, why)) {
    if (text >= 0) close(text);
    close(fd);
    return -1;
  }
  close(fd);
  // Read from its start, as a file opened anew.
  if (lseek(text, 0, SEEK_SET) != 0) {
    why = std::strerror(errno);
    close(text);
    return -1;
  }
  return text;
}

bool IsPacked(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  const bool packed = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                      PackingOfStart(startOf(fd)) != Packing::None;
  close(fd);
  return packed;
}

}  // namespace host
