#pragma once
// A virtual X display of the test's own (Xvfb, 1280 x 1024): tests that move the pointer or read
// the screen back use one, so that other tests running at the same time on the shared display
// cannot move the pointer under them. The constructor points DISPLAY at it; the destructor ends it
// and restores DISPLAY. Started() is false when Xvfb cannot be run.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

extern char** environ;

namespace vantortest {

class PrivateDisplay {
 public:
  PrivateDisplay() {
    if (const char* previous = std::getenv("DISPLAY")) m_previous = previous;
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    char program[] = "Xvfb";
    char displayFd[] = "-displayfd";
    char screen[] = "-screen";
    char zero[] = "0";
    char geometry[] = "1280x1024x24";
    char noReset[] = "-noreset";
    char* argv[] = {program, displayFd, &fd[0], screen, zero, geometry, noReset, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const bool spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (spawned && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    m_started = true;
  }
  ~PrivateDisplay() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_previous.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", m_previous.c_str(), 1);
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool Started() const { return m_started; }
  // The Xvfb process (0 when none was started).
  pid_t Pid() const { return m_pid; }

 private:
  pid_t m_pid = 0;
  bool m_started = false;
  std::string m_previous;
};

}  // namespace vantortest
