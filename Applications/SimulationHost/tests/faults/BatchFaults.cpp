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
// and one probe, off unless its variable is set:
//
//   VANTOR_PROBE_USER_MODELS=log   every opening of a file whose name ends in ".usi" (open,
//                                  openat, fopen) appends "<process id> open <path>" to the log,
//                                  and every fork "<process id> fork", in the order they happen
//
// Only the calls that reach the C library through its entry points see the faults: the file
// streams of the C++ library do, the C library's own stdio does not.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Appends one line to the probe's log, with the process's id in front, where the probe is on.
void probeLine(const std::string& what) {
  const char* log = std::getenv("VANTOR_PROBE_USER_MODELS");
  if (!log || !*log) return;
  static const auto realOpen = next<int (*)(const char*, int, ...)>("open");
  static const auto realWrite = next<ssize_t (*)(int, const void*, size_t)>("write");
  const int fd = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = std::to_string(getpid()) + " " + what + "\n";
  // One write of a line to a file opened to append: lines of several processes never mix.
  if (realWrite(fd, line.data(), line.size()) < 0) {
  }
  close(fd);
}

// Notes the opening of a user model's file.
void probeOpen(const char* path) {
  if (!path) return;
  const std::size_t size = std::strlen(path);
  if (size >= 4 && std::strcmp(path + size - 4, ".usi") == 0)
    probeLine(std::string("open ") + path);
}

// The mode an open call was given, where it creates the file.
mode_t modeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  probeOpen(path);
  static const auto real = next<int (*)(const char*, int, ...)>("open");
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  probeOpen(path);
  static const auto real = next<int (*)(const char*, int, ...)>("open64");
  return real(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  probeOpen(path);
  static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
  return real(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  probeOpen(path);
  static const auto real = next<int (*)(int, const char*, int, ...)>("openat64");
  return real(folder, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
  probeOpen(path);
  static const auto real = next<FILE* (*)(const char*, const char*)>("fopen");
  return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  probeOpen(path);
  static const auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
  return real(path, mode);
}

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
  probeLine("fork");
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
