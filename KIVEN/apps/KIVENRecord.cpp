// Plays a sign-sentence file with the sign-language player, off-line at 25 frames per second,
// and writes every frame as a PNG file, with the avatar's poses as a mesh animations file.
//
// Usage: KIVENRecord <sign-sentence file> <output folder> [base name]
// Runs in a working folder that holds the player's files (see KIVEN/CMakeLists.txt), started
// elsewhere in the build's (see RunFolder.h); needs an X display. It plays no sound: the engine
// starts without sound, so it records also where no sound output opens. Exits with 1 when the
// sentence cannot be played.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "CommandLineHelp.h"
#include "KIVENPlayer.h"
#include "RunFolder/RunFolder.h"
#include "core/PelmoException.h"

const char* const kUsage =
    "usage: KIVENRecord <sign-sentence file> <output folder> [base name]\n"
    "Plays the sign sentence off-line at 25 frames a second and writes each frame as\n"
    "<base name>_NNNNN.png (base name \"frame\" by default) into the output folder. Needs an X\n"
    "display and the player's run-time folder. -h or --help prints this.\n";

int main(int argc, char** argv) {
  if (platform::AnswerHelp(argc, argv, kUsage)) return 0;
  if (argc < 3) {
    std::cerr << kUsage;
    return 1;
  }
  // Started outside the player's run-time folder, the program runs in the build's.
  std::vector<std::string> arguments = platform::ArgumentsOf(argc, argv);
  std::string message;
  if (!platform::EnterRunFolder("KIVENRecord", {{"plugins.cfg", "ogre.cfg"}, "KIVEN/runtime", ".."},
                                arguments, {1}, message)) {
    std::cerr << message << "\n";
    return 1;
  }
  const std::string sentence = arguments[0];
  const std::string folder = arguments[1];
  const std::string base = argc > 3 ? arguments[2] : "frame";
  try {
    std::filesystem::create_directories(folder);
    std::cout << "KIVENRecord plays no sound: the engine starts without sound output." << std::endl;
    KIVEN::KIVENPlayer player("", false);
    player.layoutForPCPlayer();
    player.loadSingleSentence(sentence);
    player.startFrameRecording(folder, base);
    player.play(0);
    while (player.getPlayTime() != -1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    player.stopFrameRecording();
  } catch (const KIVEN::KIVENException& e) {
    std::cerr << e.getReason() << std::endl;
    return 1;
  } catch (const Pelmo::PelmoException& e) {
    std::cerr << e.getReason() << std::endl;
    return 1;
  }
  return 0;
}
