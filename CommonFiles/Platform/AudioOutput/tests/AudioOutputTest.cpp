#include "AudioOutput/AudioOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AudioOutput/WaveFile.h"

// An installed player receives the sound; removing it plays on the default device, here OpenAL
// Soft's null output, which takes the sound's duration.
TEST(AudioOutput, InstalledPlayerReceivesTheSoundAndDefaultDevicePlaysToTheEnd) {
  std::vector<std::int16_t> heard;
  unsigned heardRate = 0;
  platform::AudioPlayer previous =
      platform::SetAudioPlayer([&](const std::vector<std::int16_t>& s, unsigned rate) {
        heard = s;
        heardRate = rate;
        return true;
      });
  EXPECT_TRUE(platform::PlayAudio({1, 2, 3}, 22050));
  EXPECT_EQ(heard, (std::vector<std::int16_t>{1, 2, 3}));
  EXPECT_EQ(heardRate, 22050u);
  platform::SetAudioPlayer(previous);

  setenv("ALSOFT_DRIVERS", "null", 0);
  const std::vector<std::int16_t> tenthOfASecond(1600, 1000);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(platform::PlayAudio(tenthOfASecond, 16000));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
}

TEST(WaveFile, WritesAPcmMonoHeaderAndTheSamplesLittleEndian) {
  ASSERT_TRUE(platform::WriteWaveFile("out.wav", {1, -2}, 16000));
  std::ifstream in("out.wav", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string expected(
      "RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\x3e\0\0\0\x7d\0\0"
      "\x02\0\x10\0data\x04\0\0\0\x01\0\xfe\xff",
      48);
  EXPECT_EQ(bytes, expected);
  EXPECT_FALSE(platform::WriteWaveFile("no-such-folder/out.wav", {1}, 16000));
}
