// vantor-toolset: the modality tools' own window.
//   vantor-toolset [configuration.xml]
// See ToolsetProgram.h.
#include "CommandLineHelp.h"
#include "ToolsetProgram.h"

namespace {

const char* const kUsage =
    "usage: vantor-toolset [configuration.xml]\n"
    "Shows the modality tools' toolset dialog on the configuration (Data/Ravelin/\n"
    "ToolsetConfiguration.xml holds every module type); the sign-language page needs the\n"
    "player's run-time folder as the working folder (build/KIVEN/runtime). -h or --help prints\n"
    "this.\n";

}  // namespace

// Help is answered before RunToolset creates a Qt application, so printing the usage text does not
// depend on one. Otherwise the exit status is whatever RunToolset returns.
int main(int argc, char** argv) {
  if (platform::AnswerHelp(argc, argv, kUsage)) return 0;
  return RunToolset(argc, argv);
}
