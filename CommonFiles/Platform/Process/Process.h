#pragma once
// A program started as a separate process with an argument list (no shell, so arguments reach it
// exactly as given), in the caller's environment and current folder; and the look-ups of running
// processes by program file name that the modality modules use to find, and end, copies of the
// outside programs they drive. Linux: posix_spawn, /proc, signals.
//
// A program file is often a small script (a "#!" line) that ends by exec'ing the real program:
// a copy started through it then runs under the real program's name. ProgramNames lists every
// name a copy started from a file can run under, so that such copies are found as well.
//
// A Process owns the child it started only in the sense that it reaps it: destroying the object
// neither stops nor waits for the program.
#include <sys/types.h>
#include <string>
#include <vector>

#include "CopyPolicy.h"

namespace platform {

class Process {
 public:
  Process() = default;
  ~Process();
  // A copy would share the child process, which only one object may reap.
  VANTOR_NO_COPY_NO_MOVE(Process);

  // Starts the program (a path, or a name looked up in PATH) with the arguments; false when it
  // cannot be started or this object already holds a running process.
  bool Start(const std::string& program, const std::vector<std::string>& arguments = {});
  // True while the started process has not ended.
  bool IsRunning();
  // Ends the process at once (like a forced kill) and reaps it; false when there is none.
  bool Terminate();
  // Waits up to the milliseconds for the process to end; true when it has ended by then.
  bool EndsWithin(int milliseconds);
  // Blocks until the process has ended; its exit status (128 + signal when a signal ended it),
  // or -1 when no process was started.
  int WaitForExit();
  // The system's identifier of the started process; 0 when none was started.
  pid_t GetId() const { return m_pid; }

  // Identifiers of all running processes.
  static std::vector<pid_t> ListProcessIds();
  // The executable file name (without folder) of a running process; "" when it cannot be read.
  static std::string GetExecutableFileName(pid_t pid);
  // The file name of the program a running process runs: for a script run by its interpreter
  // the script's, otherwise the executable's; "" when it cannot be read.
  static std::string GetProgramFileName(pid_t pid);
  // The identifier of a running process whose executable or program file name equals the name
  // exactly, or 0.
  static pid_t FindProcessId(const std::string& executableFileName);
  // The first running process found under any of the names, or 0.
  static pid_t FindProcessId(const std::vector<std::string>& fileNames);

  // The file names a copy started from the program file can run under: the file's own name and,
  // when the file is a script, the names of the programs its exec commands run (in the order
  // they appear, each once).
  static std::vector<std::string> ProgramNames(const std::string& programPath);
  // The file names of the programs that the exec commands of a script's text run: the word after
  // "exec" (options and redirections skipped, quotes removed, the part after its last '/');
  // words that name no program of their own (a variable, a shell or an interpreter such as sh,
  // env or python3, which would match every script they run) are left out.
  static std::vector<std::string> ExecTargetsOfScript(const std::string& scriptText);
  // Ends the process with that identifier at once; false when that is not allowed or it is gone.
  static bool TerminateProcessById(pid_t pid);

 private:
  void reap(int status);

  pid_t m_pid = 0;
  bool m_running = false;
  int m_exitStatus = -1;
};

}  // namespace platform
