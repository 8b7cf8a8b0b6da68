// Stands in for an outside program in the tests: writes its arguments, one a line, to the file
// named by STANDIN_RECORD (when set), then waits until it is ended, or for the seconds of
// STANDIN_SECONDS. With STANDIN_RESPAWN set it runs as a pair of copies, each starting a new
// partner whenever its partner is ended, so that ending copies one by one never ends them all
// (until the seconds are up).
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void sleepMillis(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Parent and child of a pair: a parent restarts its child when the child is gone; a child whose
// parent is gone becomes a parent.
void runAsPair(Clock::time_point end) {
  pid_t child = fork();
  while (Clock::now() < end) {
    if (child == 0) {  // the child: watch the parent
      const pid_t parent = getppid();
      while (getppid() == parent && Clock::now() < end) sleepMillis(1);
      child = fork();  // the parent is gone: take its place
      continue;
    }
    if (waitpid(child, nullptr, WNOHANG) == child) child = fork();
    sleepMillis(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* record = std::getenv("STANDIN_RECORD")) {
    std::ofstream out(record, std::ios::app);
    for (int i = 1; i < argc; ++i) out << argv[i] << "\n";
    out << "--\n";
  }
  const char* seconds = std::getenv("STANDIN_SECONDS");
  const auto end = Clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 600);
  if (std::getenv("STANDIN_RESPAWN")) {
    runAsPair(end);
    return 0;
  }
  while (Clock::now() < end) sleepMillis(20);
  return 0;
}
