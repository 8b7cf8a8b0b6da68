// Stands in for an outside program in the tests: writes its arguments, one a line, to the file
// named by STANDIN_RECORD (when set), then waits until it is ended, or for the seconds of
// STANDIN_SECONDS. With STANDIN_KEEP=n and STANDIN_TARGET=program it is a nursery instead: for
// its seconds, or until it gets SIGTERM, it keeps n copies of the program running, starting a new
// one whenever one is ended, and then ends them. It never outlives the process that started it.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_stop = 0;
void stop(int) { g_stop = 1; }

void sleepMillis(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Starts a copy of the program at the priority given (the nursery's own runs ahead of it).
pid_t startCopy(const std::string& program, int priority) {
  std::string name = program;
  char* argv[] = {&name[0], nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    setpriority(PRIO_PROCESS, 0, priority);
    execve(program.c_str(), argv, environ);
    _exit(127);
  }
  return pid > 0 ? pid : 0;
}

void runNursery(const std::string& program, int count, Clock::time_point end) {
  // Ahead of the other processes where it may be (root): on a loaded machine a nursery that waits
  // for the processor lets the copies die out. Its copies run at the priority it was started
  // with, that of the test: a hundred program starts and ends a second ahead of everything else,
  // while a module ends them, starve the other tests on the machine (a program one of them ends
  // then takes seconds to go).
  errno = 0;
  int started = getpriority(PRIO_PROCESS, 0);
  if (errno != 0) started = 0;
  setpriority(PRIO_PROCESS, 0, -20);
  unsetenv("STANDIN_KEEP");
  unsetenv("STANDIN_RECORD");
  std::signal(SIGTERM, stop);
  std::vector<pid_t> copies(static_cast<std::size_t>(count), 0);
  while (!g_stop && Clock::now() < end) {
    for (pid_t& copy : copies)
      if (copy == 0 || waitpid(copy, nullptr, WNOHANG) == copy) copy = startCopy(program, started);
    sleepMillis(1);
  }
  for (pid_t copy : copies)
    if (copy > 0) kill(copy, SIGKILL), waitpid(copy, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  // Ends with the test that started it: a test that fails half-way, or dies, leaves no copy
  // running under a program's name for other tests on the machine to find.
  const pid_t starter = getppid();
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != starter) return 0;
  if (const char* record = std::getenv("STANDIN_RECORD")) {
    std::ofstream out(record, std::ios::app);
    for (int i = 1; i < argc; ++i) out << argv[i] << "\n";
    out << "--\n";
  }
  const char* seconds = std::getenv("STANDIN_SECONDS");
  const auto end = Clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 600);
  const char* keep = std::getenv("STANDIN_KEEP");
  const char* target = std::getenv("STANDIN_TARGET");
  if (keep && target) {
    runNursery(target, std::atoi(keep), end);
    return 0;
  }
  while (Clock::now() < end) sleepMillis(20);
  return 0;
}
