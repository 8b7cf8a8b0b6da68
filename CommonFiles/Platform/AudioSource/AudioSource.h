#pragma once
// Audio capture of 16-bit mono samples, as the speech recogniser reads it: a device is opened by
// name at a sample rate, started, read in pieces as the samples arrive, stopped and closed
// (destroying the object closes it). The default opener opens the microphone
// (MicrophoneAudioSource); a host or a test installs another opener to feed recordings where a
// microphone would be (FileAudioSource), which is how everything above this layer is tested on a
// machine without audio capture.
//
// The caller owns what OpenAudioSource returns. Openers may be swapped at any time; a source
// already open is not affected. Raises no numbered message.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CopyPolicy.h"

namespace platform {

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(AudioSource);

  // Starts delivering samples; false when the device refuses.
  virtual bool StartRecording() = 0;
  // Stops delivering new samples; what was captured before can still be read.
  virtual bool StopRecording() = 0;
  // Copies up to max samples into buffer: the number copied, 0 when none is ready yet, negative
  // when the source is stopped and holds nothing more, or on a device error.
  virtual int Read(std::int16_t* buffer, int max) = 0;
  virtual unsigned GetSampleRate() const = 0;

 protected:
  AudioSource() = default;
};

// Opens the named device ("default" for the system's default input) at the rate; null on failure.
using AudioSourceOpener =
    std::function<std::unique_ptr<AudioSource>(const std::string& device, unsigned sampleRate)>;

// Opens a source through the installed opener; null when the device cannot be opened.
std::unique_ptr<AudioSource> OpenAudioSource(const std::string& device, unsigned sampleRate);

// Installs an opener (an empty one restores the microphone); returns the previous one.
AudioSourceOpener SetAudioSourceOpener(AudioSourceOpener opener);

}  // namespace platform
