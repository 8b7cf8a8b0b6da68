#include "AudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {
namespace {

std::mutex& playerMutex() {
  static std::mutex mutex;
  return mutex;
}

AudioPlayer& installedPlayer() {
  static AudioPlayer player;
  return player;
}

// Plays on the default OpenAL device, opened for this sound only.
bool playOnDefaultDevice(const std::vector<std::int16_t>& samples, unsigned sampleRate) {
  static std::mutex playbackMutex;
  std::lock_guard<std::mutex> lock(playbackMutex);
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return false;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  ALuint buffer = 0, source = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
               static_cast<ALsizei>(sampleRate));
  alGenSources(1, &source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcePlay(source);
  bool ok = alGetError() == AL_NO_ERROR;
  ALint state = AL_PLAYING;
  while (ok && state == AL_PLAYING) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    alGetSourcei(source, AL_SOURCE_STATE, &state);
  }
  alDeleteSources(1, &source);
  alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
  return ok;
}

}  // namespace

bool PlayAudio(const std::vector<std::int16_t>& samples, unsigned sampleRate) {
  AudioPlayer player;
  {
    std::lock_guard<std::mutex> lock(playerMutex());
    player = installedPlayer();
  }
  if (player) return player(samples, sampleRate);
  if (samples.empty() || sampleRate == 0) return true;
  return playOnDefaultDevice(samples, sampleRate);
}

AudioPlayer SetAudioPlayer(AudioPlayer player) {
  std::lock_guard<std::mutex> lock(playerMutex());
  std::swap(installedPlayer(), player);
  return player;
}

}  // namespace platform
