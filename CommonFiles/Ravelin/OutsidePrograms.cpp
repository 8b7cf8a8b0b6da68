/*
 * Starts outside programs and puts their failures into words. StartOutsideProgram catches a
 * program that fails at once, ProblemOfProgram reports a later end, and both take the sentence
 * from DescribeProgramEnd.
 */
#include "OutsidePrograms.h"

#include "Process/Process.h"

namespace Ravelix {

pid_t FindRunningCopy(const std::string& programPath) {
  return platform::Process::FindProcessId(platform::Process::ProgramNames(programPath));
}

bool StartOutsideProgram(platform::Process& process, const std::string& programPath,
                         const std::vector<std::string>& arguments, std::string& problem) {
  problem.clear();
  if (!process.Start(programPath, arguments)) {
    problem = programPath + " could not be started.";
    return false;
  }
  // An early end with status 0 still counts as a successful start, and a failure after the watch
  // time shows up only in ProblemOfProgram.
  if (process.EndsWithin(kProgramStartCheckMillis) && process.WaitForExit() != 0) {
    problem = DescribeProgramEnd(programPath, process.WaitForExit());
    return false;
  }
  return true;
}

std::string ProblemOfProgram(platform::Process& process, const std::string& programPath) {
  // An id of 0 is taken as no program to report on.
  if (process.GetId() == 0 || process.IsRunning()) return "";
  const int status = process.WaitForExit();
  return status == 0 ? "" : DescribeProgramEnd(programPath, status);
}

std::string DescribeProgramEnd(const std::string& programPath, int exitStatus) {
  const std::string status = " (exit status " + std::to_string(exitStatus) + ")";
  // 126 and 127 are the shell's: a program it was to run cannot be run, or was not found.
  if (exitStatus == 127)
    return programPath + " ended: a program it runs was not found" + status + ".";
  if (exitStatus == 126)
    return programPath + " ended: a program it runs cannot be run" + status + ".";
  // Status 137 reads as signal 9, while 128 itself falls through to the general sentence.
  if (exitStatus > 128)
    return programPath + " was ended by signal " + std::to_string(exitStatus - 128) + ".";
  return programPath + " ended with an error" + status + ".";
}

}  // namespace Ravelix
