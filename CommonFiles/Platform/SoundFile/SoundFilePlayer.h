#pragma once
// Sound files played on the default output device: one sound at a time per process, played to
// the end before the call returns or in the background, and stopped on request. WAV files (the
// formats the sound-file loader knows: PCM WAV, AU, raw) through OpenAL and ALUT.
//
// The device is opened at the first sound and kept until the process ends. All functions are
// thread-safe. Raises no numbered message: failures are the functions' results.
#include <string>

namespace platform {

// Plays the file, replacing any sound still playing. With wait the call returns once the sound
// has played; otherwise at once. False when the file cannot be loaded or there is no device.
bool PlaySoundFile(const std::string& path, bool wait);
// Stops the sound being played (nothing when none plays).
void StopSoundFile();
// True while a sound started by PlaySoundFile is playing.
bool IsSoundFilePlaying();

}  // namespace platform
