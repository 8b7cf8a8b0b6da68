#include "MicrophoneAudioSource.h"

#include <ad.h>

namespace platform {

std::unique_ptr<MicrophoneAudioSource> MicrophoneAudioSource::Open(const std::string& device,
                                                                   unsigned sampleRate) {
  ad_rec_t* handle =
      ad_open_dev(device.empty() ? nullptr : device.c_str(), static_cast<int32>(sampleRate));
  if (!handle) return nullptr;
  return std::unique_ptr<MicrophoneAudioSource>(new MicrophoneAudioSource(handle, sampleRate));
}

MicrophoneAudioSource::MicrophoneAudioSource(ad_rec_s* device, unsigned sampleRate)
    : m_device(device), m_sampleRate(sampleRate) {}

MicrophoneAudioSource::~MicrophoneAudioSource() { ad_close(m_device); }

bool MicrophoneAudioSource::StartRecording() { return ad_start_rec(m_device) >= 0; }

bool MicrophoneAudioSource::StopRecording() { return ad_stop_rec(m_device) >= 0; }

int MicrophoneAudioSource::Read(std::int16_t* buffer, int max) {
  return ad_read(m_device, buffer, max);
}

}  // namespace platform
