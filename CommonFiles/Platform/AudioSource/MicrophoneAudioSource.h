#pragma once
// The system's audio input through SphinxBase's audio functions (ad_open_dev, ad_start_rec,
// ad_read, ad_stop_rec, ad_close). Owns the device handle and closes it when destroyed.
// Raises no numbered message.
#include <memory>
#include <string>

#include "AudioSource.h"

struct ad_rec_s;

namespace platform {

class MicrophoneAudioSource : public AudioSource {
 public:
  // Opens the device ("default" or a device name of the sound system) at the rate; null on failure.
  static std::unique_ptr<MicrophoneAudioSource> Open(const std::string& device,
                                                     unsigned sampleRate);
  ~MicrophoneAudioSource() override;
  // A copy would close the recording device twice.
  VANTOR_NO_COPY_NO_MOVE(MicrophoneAudioSource);

  bool StartRecording() override;
  bool StopRecording() override;
  int Read(std::int16_t* buffer, int max) override;
  unsigned GetSampleRate() const override { return m_sampleRate; }

 private:
  MicrophoneAudioSource(ad_rec_s* device, unsigned sampleRate);

  ad_rec_s* m_device;
  unsigned m_sampleRate;
};

}  // namespace platform
