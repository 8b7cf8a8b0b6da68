// vantor-toolset: the modality tools' own window.
//   vantor-toolset [configuration.xml]
// See ToolsetProgram.h.
#include <string>
#include <vector>

#include "CommandLineHelp.h"
#include "RunFolder/RunFolder.h"
#include "ToolsetProgram.h"

namespace {

const char* const kUsage =
    "usage: vantor-toolset [configuration.xml]\n"
    "Shows the modality tools' toolset dialog on the configuration (Data/Ravelin/\n"
    "ToolsetConfiguration.xml holds every module type). -h or --help prints this.\n";

}  // namespace

int main(int argc, char** argv) {
  if (platform::AnswerHelp(argc, argv, kUsage)) return 0;
  // The sign-language page plays in the player's run-time folder: started elsewhere, the
  // program runs in the build's; without one the other pages still work.
  std::vector<std::string> arguments = platform::ArgumentsOf(argc, argv);
  std::string message;
  if (!platform::EnterRunFolder("vantor-toolset",
                                {{"plugins.cfg", "ogre.cfg"}, "KIVEN/runtime", "../../../.."},
                                arguments, {}, message))
    std::cerr << message << " Only the sign-language page needs it.\n";
  std::vector<char*> args = platform::ArgvOver(argv[0], arguments);
  return RunToolset(static_cast<int>(args.size()) - 1, args.data());
}
