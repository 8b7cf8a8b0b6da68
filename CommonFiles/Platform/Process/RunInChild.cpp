#include "RunInChild.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace platform {
namespace {

// The child's exit status when its call returned, and when a fatal signal stopped it.
constexpr int kFinished = 0;
constexpr int kCrashed = 86;

// Ends the child quietly: no core file, no report of a memory checker watching the signal.
void endCrashedChild(int) { _exit(kCrashed); }

[[noreturn]] void runChild(const std::function<void()>& call) {
  struct sigaction action = {};
  action.sa_handler = endCrashedChild;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
    sigaction(signal, &action, nullptr);
  // An exception must not carry the child back into the caller's code.
  try {
    call();
  } catch (...) {
    _exit(kCrashed);
  }
  _exit(kFinished);
}

}  // namespace

ChildOutcome RunInChild(const std::function<void()>& call, int milliseconds) {
  const pid_t child = fork();
  if (child < 0) return ChildOutcome::NotStarted;
  if (child == 0) runChild(call);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) return ChildOutcome::Crashed;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return ChildOutcome::TimedOut;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == kFinished ? ChildOutcome::Finished
                                                               : ChildOutcome::Crashed;
}

}  // namespace platform
