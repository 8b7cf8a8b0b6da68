/*
 * Plays sound files through one OpenAL source shared by the whole process. PlaySoundFile opens the
 * device on first use, stops and frees the previous sound, then loads the file into a new buffer
 * and starts it; the other functions act on the same source. Each access holds the mutex, but
 * waiting for the end does not, so another thread can stop or replace the sound meanwhile.
 */
#include "SoundFilePlayer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// The process's device, context and one source with the buffer it plays.
struct Output {
  std::mutex mutex;
  bool tried = false;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  ALuint source = 0;
  ALuint buffer = 0;

  // Opens the device once; false when there is none.
  bool ready() {
    if (tried) return source != 0;
    // Set before the attempt, so a missing device is not looked for again: source stays 0 and
    // later calls return false.
    tried = true;
    device = alcOpenDevice(nullptr);
    if (!device) return false;
    context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) return false;
    // ALUT makes no context of its own here and loads into the one made current above.
    alutInitWithoutContext(nullptr, nullptr);
    alGenSources(1, &source);
    return alGetError() == AL_NO_ERROR && source != 0;
  }

  void stop() {
    if (!source) return;
    alSourceStop(source);
    // OpenAL refuses to delete a buffer that is still attached to a source.
    alSourcei(source, AL_BUFFER, 0);
    if (buffer) alDeleteBuffers(1, &buffer);
    buffer = 0;
  }

  bool playing() {
    if (!source) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
};

Output& output() {
  static Output instance;
  return instance;
}

}  // namespace

bool PlaySoundFile(const std::string& path, bool wait) {
  Output& out = output();
  {
    std::lock_guard<std::mutex> lock(out.mutex);
    if (!out.ready()) return false;
    out.stop();
    // Clears an older error, which the check after alSourcePlay would otherwise take for its own.
    alGetError();
    const ALuint buffer = alutCreateBufferFromFile(path.c_str());
    if (buffer == AL_NONE) return false;
    // Recorded before playing, so the next stop() frees it even if the start fails.
    out.buffer = buffer;
    alSourcei(out.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(out.source);
    if (alGetError() != AL_NO_ERROR) return false;
  }
  if (!wait) return true;
  while (IsSoundFilePlaying()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return true;
}

void StopSoundFile() {
  Output& out = output();
  std::lock_guard<std::mutex> lock(out.mutex);
  out.stop();
}

bool IsSoundFilePlaying() {
  Output& out = output();
  std::lock_guard<std::mutex> lock(out.mutex);
  return out.playing();
}

}  // namespace platform
