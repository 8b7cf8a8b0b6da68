#pragma once
// A recording played into the recogniser in place of a microphone: raw 16-bit little-endian mono
// samples (or a RIFF WAVE file of that format) read in pieces of at most one device period, the
// way a capture device hands them out, followed by silence without end, as from a microphone in
// a quiet room. Reads are not paced: the recording arrives as fast as it is read.
//
// Owns the samples it has loaded; a copy holds the samples and the read position as its own.
// Raises no numbered message.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AudioSource.h"

namespace platform {

class FileAudioSource : public AudioSource {
 public:
  // Samples per read when none is given: 64 ms at 16 kHz.
  static const int kDefaultPeriod = 1024;

  // Loads the file; null when it cannot be read or a WAVE file is not 16-bit mono PCM.
  static std::unique_ptr<FileAudioSource> Open(const std::string& path, unsigned sampleRate,
                                               int period = kDefaultPeriod);
  // A source over samples already in memory.
  FileAudioSource(std::vector<std::int16_t> samples, unsigned sampleRate,
                  int period = kDefaultPeriod);
  VANTOR_DEFAULT_COPY_AND_MOVE(FileAudioSource);

  bool StartRecording() override;
  bool StopRecording() override;
  int Read(std::int16_t* buffer, int max) override;
  unsigned GetSampleRate() const override { return m_sampleRate; }

  // Samples handed out so far, recording and silence after it together.
  std::uint64_t GetSamplesRead() const { return m_position; }

  // An opener that serves the file for every device name (see SetAudioSourceOpener).
  static AudioSourceOpener MakeOpener(const std::string& path, int period = kDefaultPeriod);

 private:
  std::vector<std::int16_t> m_samples;
  unsigned m_sampleRate;
  int m_period;
  bool m_recording = false;
  std::uint64_t m_position = 0;
};

}  // namespace platform
