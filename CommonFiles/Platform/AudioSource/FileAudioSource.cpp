#include "FileAudioSource.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace platform {
namespace {

std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void appendSamples(const unsigned char* data, std::size_t bytes, std::vector<std::int16_t>& out) {
  out.reserve(out.size() + bytes / 2);
  for (std::size_t i = 0; i + 1 < bytes; i += 2)
    out.push_back(static_cast<std::int16_t>(le16(data + i)));
}

// The samples of a RIFF WAVE file of 16-bit mono PCM at the rate; false for any other content.
bool parseWave(const std::vector<unsigned char>& file, unsigned sampleRate,
               std::vector<std::int16_t>& out) {
  bool formatOk = false;
  std::size_t pos = 12;
  while (pos + 8 <= file.size()) {
    const unsigned char* chunk = file.data() + pos;
    const std::size_t size = le32(chunk + 4);
    const std::size_t available = std::min(size, file.size() - pos - 8);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
      formatOk = le16(chunk + 8) == 1 && le16(chunk + 10) == 1 && le32(chunk + 12) == sampleRate &&
                 le16(chunk + 22) == 16;
      if (!formatOk) return false;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!formatOk) return false;
      appendSamples(chunk + 8, available, out);
      return true;
    }
    pos += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace

std::unique_ptr<FileAudioSource> FileAudioSource::Open(const std::string& path, unsigned sampleRate,
                                                       int period) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples;
  const bool isWave = file.size() >= 12 && std::memcmp(file.data(), "RIFF", 4) == 0 &&
                      std::memcmp(file.data() + 8, "WAVE", 4) == 0;
  if (isWave) {
    if (!parseWave(file, sampleRate, samples)) return nullptr;
  } else {
    appendSamples(file.data(), file.size(), samples);
  }
  return std::make_unique<FileAudioSource>(std::move(samples), sampleRate, period);
}

FileAudioSource::FileAudioSource(std::vector<std::int16_t> samples, unsigned sampleRate, int period)
    : m_samples(std::move(samples)), m_sampleRate(sampleRate), m_period(std::max(1, period)) {}

bool FileAudioSource::StartRecording() {
  m_recording = true;
  return true;
}

bool FileAudioSource::StopRecording() {
  const bool wasRecording = m_recording;
  m_recording = false;
  return wasRecording;
}

int FileAudioSource::Read(std::int16_t* buffer, int max) {
  if (!m_recording) return -1;
  const int count = std::max(0, std::min(max, m_period));
  for (int i = 0; i < count; ++i, ++m_position)
    buffer[i] = m_position < m_samples.size() ? m_samples[m_position] : 0;
  return count;
}

AudioSourceOpener FileAudioSource::MakeOpener(const std::string& path, int period) {
  return [path, period](const std::string&, unsigned sampleRate) -> std::unique_ptr<AudioSource> {
    return Open(path, sampleRate, period);
  };
}

}  // namespace platform
