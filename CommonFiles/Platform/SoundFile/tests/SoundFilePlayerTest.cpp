#include "SoundFile/SoundFilePlayer.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM WAV file of a 440 Hz tone.
std::string WriteTone(const std::string& name, double seconds) {
  const std::uint32_t rate = 22050;
  const auto count = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream out(name, std::ios::binary);
  out << "RIFF";
  PutLittleEndian(out, 36 + count * 2, 4);
  out << "WAVEfmt ";
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, rate, 4);
  PutLittleEndian(out, rate * 2, 4);
  PutLittleEndian(out, 2, 2);
  PutLittleEndian(out, 16, 2);
  out << "data";
  PutLittleEndian(out, count * 2, 4);
  for (std::uint32_t i = 0; i < count; ++i)
    PutLittleEndian(out,
                    static_cast<std::uint16_t>(static_cast<std::int16_t>(
                        8000 * std::sin(2 * 3.14159265 * 440 * i / rate))),
                    2);
  return name;
}

double SecondsOf(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class SoundFilePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("ALSOFT_DRIVERS", "null", 0); }
  void TearDown() override { platform::StopSoundFile(); }
};

TEST_F(SoundFilePlayerTest, WaitingPlaysToTheEndAndBackgroundSoundsCanBeStopped) {
  const std::string tone = WriteTone("tone.wav", 0.4);
  const double waited = SecondsOf([&] { ASSERT_TRUE(platform::PlaySoundFile(tone, true)); });
  EXPECT_GE(waited, 0.3);
  EXPECT_FALSE(platform::IsSoundFilePlaying());

  const double started = SecondsOf([&] { ASSERT_TRUE(platform::PlaySoundFile(tone, false)); });
  EXPECT_LT(started, 0.3);
  EXPECT_TRUE(platform::IsSoundFilePlaying());
  platform::StopSoundFile();
  EXPECT_FALSE(platform::IsSoundFilePlaying());
}

TEST_F(SoundFilePlayerTest, FilesThatAreMissingOrNoSoundAreRefused) {
  EXPECT_FALSE(platform::PlaySoundFile("no-such-file.wav", true));
  std::ofstream("not-a-sound.wav") << "plain text";
  EXPECT_FALSE(platform::PlaySoundFile("not-a-sound.wav", false));
  EXPECT_FALSE(platform::IsSoundFilePlaying());
}

}  // namespace
