#pragma once
// Writes a short sound file for tests that play sound: a mono 16-bit PCM WAV file of a 440 Hz tone.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace vantortest {

inline void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Writes the tone of the given length to the path; returns the path.
inline std::string WriteTone(const std::string& path, double seconds) {
  const std::uint32_t rate = 22050;
  const auto count = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "RIFF";
  PutLittleEndian(out, 36 + count * 2, 4);
  out << "WAVEfmt ";
  PutLittleEndian(out, 16, 4);    // format chunk size
  PutLittleEndian(out, 1, 2);     // PCM
  PutLittleEndian(out, 1, 2);     // mono
  PutLittleEndian(out, rate, 4);  // frames per second
  PutLittleEndian(out, rate * 2, 4);
  PutLittleEndian(out, 2, 2);
  PutLittleEndian(out, 16, 2);
  out << "data";
  PutLittleEndian(out, count * 2, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const double sample = 8000 * std::sin(2 * 3.14159265358979 * 440 * i / rate);
    PutLittleEndian(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(sample)), 2);
  }
  return path;
}

}  // namespace vantortest
