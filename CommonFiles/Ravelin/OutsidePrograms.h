#pragma once
// What the screen-magnifier and screen-reader modules share about the outside programs they
// start: finding running copies under every name a copy can run as (a configured wrapper script
// that execs the real program runs as that program), starting a program and noticing when it
// ends at once (a wrapper that cannot find its program starts, and then fails), and the sentence
// a test page shows about a program that ended with a failure.
//
// Raises no numbered message: the modules report with their own numbers.
#include <sys/types.h>
#include <string>
#include <vector>

namespace platform {
class Process;
}  // namespace platform

namespace Ravelix {

// How long a start is watched for a program that fails at once.
constexpr int kProgramStartCheckMillis = 300;

// A running process of the program file (under its own name or its exec targets' names), or 0.
pid_t FindRunningCopy(const std::string& programPath);

// Starts the program with the arguments and watches it for kProgramStartCheckMillis. True when it
// runs (or has already ended successfully); otherwise problem tells why and the process holds
// nothing that runs.
bool StartOutsideProgram(platform::Process& process, const std::string& programPath,
                         const std::vector<std::string>& arguments, std::string& problem);

// "" while the program runs or ended successfully; otherwise the sentence about its end.
std::string ProblemOfProgram(platform::Process& process, const std::string& programPath);

// The sentence about a program that ended with the exit status (128 + n: ended by signal n).
std::string DescribeProgramEnd(const std::string& programPath, int exitStatus);

}  // namespace Ravelix
