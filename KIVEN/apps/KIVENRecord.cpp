// Plays a sign-sentence file with the sign-language player, off-line at 25 frames per second,
// and writes every frame as a PNG file, with the avatar's poses as a mesh animations file.
//
// Usage: KIVENRecord <sign-sentence file> <output folder> [base name]
// Runs in a working folder that holds the player's files (see KIVEN/CMakeLists.txt); needs an X
// display. Exits with 1 when the sentence cannot be played.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "KIVENPlayer.h"
#include "core/PelmoException.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "Usage: KIVENRecord <sign-sentence file> <output folder> [base name]\n";
    return 1;
  }
  const std::string sentence = argv[1];
  const std::string folder = argv[2];
  const std::string base = argc > 3 ? argv[3] : "frame";
  try {
    std::filesystem::create_directories(folder);
    KIVEN::KIVENPlayer player("");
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
