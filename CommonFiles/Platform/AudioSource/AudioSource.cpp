#include "AudioSource.h"

#include <mutex>
#include <utility>

#include "MicrophoneAudioSource.h"

namespace platform {
namespace {

std::mutex& openerMutex() {
  static std::mutex mutex;
  return mutex;
}

AudioSourceOpener& installedOpener() {
  static AudioSourceOpener opener;
  return opener;
}

}  // namespace

std::unique_ptr<AudioSource> OpenAudioSource(const std::string& device, unsigned sampleRate) {
  AudioSourceOpener opener;
  {
    std::lock_guard<std::mutex> lock(openerMutex());
    opener = installedOpener();
  }
  if (opener) return opener(device, sampleRate);
  return MicrophoneAudioSource::Open(device, sampleRate);
}

AudioSourceOpener SetAudioSourceOpener(AudioSourceOpener opener) {
  std::lock_guard<std::mutex> lock(openerMutex());
  std::swap(installedOpener(), opener);
  return opener;
}

}  // namespace platform
