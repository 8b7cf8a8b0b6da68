/*
 * Checks waiting, background playback, stopping and refusal of bad files, telling a waiting call
 * from a background one by the time it takes. TearDown stops the sound, since the player's state
 * outlasts each test.
 */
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

#include "ToneFile.h"

namespace {

double SecondsOf(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class SoundFilePlayerTest : public ::testing::Test {
 protected:
  // The null driver of OpenAL Soft needs no sound hardware. The final 0 keeps a driver already
  // chosen in the environment.
  void SetUp() override { setenv("ALSOFT_DRIVERS", "null", 0); }
  void TearDown() override { platform::StopSoundFile(); }
};

TEST_F(SoundFilePlayerTest, WaitingPlaysToTheEndAndBackgroundSoundsCanBeStopped) {
  const std::string tone = vantortest::WriteTone("tone.wav", 0.4);
  const double waited = SecondsOf([&] { ASSERT_TRUE(platform::PlaySoundFile(tone, true)); });
  // The tone lasts 0.4 s; 0.3 s leaves room for timing error yet still shows that the call waited.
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
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // player reads it.
  std::ofstream("not-a-sound.wav") << "plain text";
  EXPECT_FALSE(platform::PlaySoundFile("not-a-sound.wav", false));
  EXPECT_FALSE(platform::IsSoundFilePlaying());
}

}  // namespace
