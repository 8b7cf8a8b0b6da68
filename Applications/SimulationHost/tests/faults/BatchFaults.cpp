// Faults of the machine, injected into the simulation host by its tests: loaded ahead of the
// host's libraries (LD_PRELOAD), never linked into a program. Each fault is off unless its
// environment variable is set:
//
//   VANTOR_FAULT_FORK=first:count  fork fails with EAGAIN (the limit of processes) for `count`
//                                  calls from the `first`-th (counted from 1) of the process on
//   VANTOR_FAULT_FULL=text         writes to a file whose path holds the text fail with ENOSPC
//                                  (a full disk); with VANTOR_FAULT_ONCE=marker only the first
//                                  such write of all processes fails: the one that makes the
//                                  marker file
//   VANTOR_FAULT_STALL=text        a write to a file whose path holds the text waits for ever
//                                  (for a signal), as on a disk that does not answer
//   VANTOR_FAULT_DEFLATE=1         zlib's compress2 fails for want of memory (Z_MEM_ERROR)
//
// Only the calls that reach the C library through its entry points see the faults: the file
// streams of the C++ library do, the C library's own stdio does not.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Whether the path the descriptor is open on holds the text.
bool pathHolds(int fd, const char* text) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  return std::strstr(path, text) != nullptr;
}

// The error a write to the descriptor fails with, or 0; stalls when it should.
int writeFault(int fd) {
  const char* stall = std::getenv("VANTOR_FAULT_STALL");
  if (stall && *stall && pathHolds(fd, stall))
    for (;;) pause();
  const char* full = std::getenv("VANTOR_FAULT_FULL");
  if (!full || !*full || !pathHolds(fd, full)) return 0;
  const char* once = std::getenv("VANTOR_FAULT_ONCE");
  if (!once || !*once) return ENOSPC;
  const int marker = open(once, O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (marker < 0) return 0;
  close(marker);
  return ENOSPC;
}

}  // namespace

extern "C" {

pid_t fork(void) {
  static int calls = 0;
  ++calls;
  int first = 0, count = 0;
  const char* refused = std::getenv("VANTOR_FAULT_FORK");
  if (refused && std::sscanf(refused, "%d:%d", &first, &count) == 2 && calls >= first &&
      calls < first + count) {
    errno = EAGAIN;
    return -1;
  }
  static const auto real = next<pid_t (*)()>("fork");
  return real();
}

ssize_t write(int fd, const void* data, size_t size) {
  if (const int error = writeFault(fd)) {
    errno = error;
    return -1;
  }
  static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  return real(fd, data, size);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
  if (const int error = writeFault(fd)) {
    errno = error;
    return -1;
  }
  static const auto real = next<ssize_t (*)(int, const struct iovec*, int)>("writev");
  return real(fd, parts, count);
}

// zlib's, declared with its types spelled out: the faults link no zlib.
int compress2(unsigned char* packed, unsigned long* packedSize, const unsigned char* text,
              unsigned long size, int level) {
  const char* deflate = std::getenv("VANTOR_FAULT_DEFLATE");
  if (deflate && *deflate) return -4;  // Z_MEM_ERROR
  static const auto real =
      next<int (*)(unsigned char*, unsigned long*, const unsigned char*, unsigned long, int)>(
          "compress2");
  return real(packed, packedSize, text, size, level);
}

}  // extern "C"
