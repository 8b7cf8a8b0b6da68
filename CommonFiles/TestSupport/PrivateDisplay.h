#pragma once
// A virtual X display of the test's own (Xvfb, 1280 x 1024): tests that move the pointer or read
// the screen back use one, so that other tests running at the same time on the shared display
// cannot move the pointer under them. The constructor points DISPLAY at it; the destructor ends it
// and restores DISPLAY; the server also ends when the test process does, by whatever path.
// Started() is false when Xvfb cannot be run.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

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
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
      // The server ends with the test process however that ends (a fatal error's exit, a crash,
      // CTest's kill at its time-out), and never holds the test's output: a server left running
      // with it would keep CTest waiting for the output's end for ever.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
      const int null = open("/dev/null", O_RDWR);
      if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
      }
      close(fds[0]);
      execvp(program, argv);
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (m_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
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
  // A copy would end and reap the display server twice.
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
