// A program built with the sanitizers by the log check's test, to write their reports as the
// runtime writes them: its argument picks what it does.
//   use-after-free, leak, overflow: the error of that name
//   trace: a stack trace and a normal end (output without a report)
//   maps: prints the process's memory map (the libraries it has loaded)
//   child: runs this program again with "trace" and ends with its status
#include <sanitizer/common_interface_defs.h>
#include <spawn.h>
#include <sys/wait.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
  const char* what = argc > 1 ? argv[1] : "";
  if (std::strcmp(what, "maps") == 0) {
    std::cout << std::ifstream("/proc/self/maps").rdbuf();
    return 0;
  }
  if (std::strcmp(what, "child") == 0) {
    char trace[] = "trace";
    char* const arguments[] = {argv[0], trace, nullptr};
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environ) != 0 ||
        waitpid(child, &status, 0) != child)
      return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
  }
  if (std::strcmp(what, "trace") == 0) {
    __sanitizer_print_stack_trace();
    return 0;
  }
  if (std::strcmp(what, "overflow") == 0) {
    volatile int largest = INT_MAX;
    int next = largest + 1;
    return next < 0 ? 3 : 0;
  }
  if (std::strcmp(what, "leak") == 0) {
    static void* volatile kept;
    kept = std::malloc(144);
    kept = nullptr;
    return 0;
  }
  int* values = new int[4];
  delete[] values;
  return values[argc];
}
