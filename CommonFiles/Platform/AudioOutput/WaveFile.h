#pragma once
// Writes 16-bit mono samples as a RIFF WAVE file (PCM, little-endian).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Creates or truncates the file; false when it cannot be written completely.
bool WriteWaveFile(const std::string& path, const std::vector<std::int16_t>& samples,
                   unsigned sampleRate);

}  // namespace platform
