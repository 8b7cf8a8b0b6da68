#pragma once
// Helpers of the speech tests and the speech benchmark: spoken test audio made with eSpeak NG and
// sox (deterministic: no dither), data folders that give the speech modules Debian's model files,
// Festival's library folder and eSpeak NG's data, and players and audio sources that stand in for
// the sound card and the microphone.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AudioSource/AudioSource.h"
#include "AudioSource/FileAudioSource.h"
#include "Process/Process.h"

namespace speechtest {

// Runs a program with arguments and waits; true when it exits with status 0.
inline bool Run(const std::string& program, const std::vector<std::string>& arguments) {
  platform::Process process;
  return process.Start(program, arguments) && process.WaitForExit() == 0;
}

// Writes text spoken by eSpeak NG (US English) as raw 16-bit mono samples at 16 kHz, with the
// given seconds of digital silence before and after; true on success.
inline bool MakeSpeechRaw(const std::string& text, const std::string& rawPath, double before = 0.5,
                          double after = 1.5) {
  const std::string wav = rawPath + ".espeak.wav";
  const bool ok =
      Run("espeak-ng", {"-v", "en-us", "-w", wav, text}) &&
      Run("sox", {"-D", wav, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", "-t",
                  "raw", rawPath, "pad", std::to_string(before), std::to_string(after)});
  std::error_code error;
  std::filesystem::remove(wav, error);
  return ok;
}

// Seconds of digital silence as raw 16-bit samples.
inline void MakeSilenceRaw(const std::string& rawPath, double seconds) {
  std::ofstream out(rawPath, std::ios::binary | std::ios::trunc);
  const std::vector<char> zeros(static_cast<std::size_t>(seconds * 16000) * 2, 0);
  out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

inline std::uintmax_t SampleCount(const std::string& rawPath) {
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(rawPath, error);
  return error ? 0 : bytes / 2;
}

inline const char* DebianModelDir() { return "/usr/share/pocketsphinx/model/en-us"; }

// A recogniser data folder: links to Debian's acoustic model ("en-us"), dictionary
// ("cmudict-en-us.dict") and language model ("en-us.lm.bin"), and a JSGF grammar
// "commands.jsgf" with the given alternatives.
inline void MakeRecogniserDataDir(const std::string& dir, const std::vector<std::string>& phrases) {
  namespace fs = std::filesystem;
  fs::create_directories(dir);
  for (const char* name : {"en-us", "cmudict-en-us.dict", "en-us.lm.bin"}) {
    std::error_code error;
    fs::create_symlink(fs::path(DebianModelDir()) / name, fs::path(dir) / name, error);
  }
  std::ofstream grammar(dir + "/commands.jsgf", std::ios::trunc);
  grammar << "#JSGF V1.0;\ngrammar commands;\npublic <command> = ";
  for (std::size_t i = 0; i < phrases.size(); ++i) grammar << (i ? " | " : "") << phrases[i];
  grammar << ";\n";
}

// Festival's library folder under another name, as a module's data directory.
inline void MakeFestivalDataDir(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directory_symlink("/usr/share/festival", dir, error);
}

// A folder holding (a link to) eSpeak NG's data, as a module's data directory.
inline void MakeESpeakDataDir(const std::string& dir) {
  std::filesystem::create_directories(dir);
  std::error_code error;
  std::filesystem::create_directory_symlink("/usr/lib/x86_64-linux-gnu/espeak-ng-data",
                                            dir + "/espeak-ng-data", error);
}

// Root mean square of the samples of a 16-bit mono wave file (0 when it cannot be read).
inline double WaveRms(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() <= 44) return 0;
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2, ++n) {
    const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  static_cast<unsigned char>(bytes[i + 1]) << 8);
    sum += double(sample) * sample;
  }
  return n ? std::sqrt(sum / double(n)) : 0;
}

// Installs an audio source opener for as long as it lives.
class ScopedAudioSourceOpener {
 public:
  explicit ScopedAudioSourceOpener(platform::AudioSourceOpener opener)
      : m_previous(platform::SetAudioSourceOpener(std::move(opener))) {}
  ~ScopedAudioSourceOpener() { platform::SetAudioSourceOpener(m_previous); }
  // A copy would install the previous opener a second time.
  ScopedAudioSourceOpener(const ScopedAudioSourceOpener&) = delete;
  ScopedAudioSourceOpener& operator=(const ScopedAudioSourceOpener&) = delete;

 private:
  platform::AudioSourceOpener m_previous;
};

}  // namespace speechtest
