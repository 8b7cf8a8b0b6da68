#include "TestSphinx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AudioSource/FileAudioSource.h"
#include "TestSupport.h"
#include "support/RavelinTestSupport.h"
#include "support/SpeechTestSupport.h"

namespace {

// A language model of a few words and their pronunciations where the test routine looks for its
// older ones; the acoustic model is Debian's (the older one is not there).
void writeLanguageModel() {
  std::filesystem::create_directories("Data_Sphinx-0.7/english_language_models");
  ravelintest::WriteFile("Data_Sphinx-0.7/english_language_models/language_model.arpaformat.DMP",
                         "\\data\\\nngram 1=5\n\n\\1-grams:\n-0.7 </s> 0\n-99 <s> 0\n"
                         "-0.7 stop 0\n-0.7 hello 0\n-0.7 kitchen 0\n\n\\end\\\n");
  ravelintest::WriteFile("Data_Sphinx-0.7/english_language_models/cmudict.0.7a",
                         "hello HH AH L OW\nkitchen K IH CH AH N\nstop S T AA P\n");
}

}  // namespace

// Each recording ends after three seconds without speech and is decoded; a phrase other than
// STOP starts a new recording, STOP ends the routine.
TEST(TestSphinx, RecordsUntilStopIsRecognised) {
  vantor::test::ScopedWorkDir dir;
  writeLanguageModel();
  ASSERT_TRUE(speechtest::MakeSpeechRaw("hello", "hello.raw", 0.3, 0.0));
  ASSERT_TRUE(speechtest::MakeSpeechRaw("stop", "stop.raw", 0.3, 0.0));
  std::vector<std::string> files = {"hello.raw", "stop.raw"};
  std::size_t opened = 0;
  speechtest::ScopedAudioSourceOpener opener(
      [&](const std::string&, unsigned rate) -> std::unique_ptr<platform::AudioSource> {
        if (opened >= files.size()) return nullptr;
        return platform::FileAudioSource::Open(files[opened++], rate);
      });
  testing::internal::CaptureStdout();
  Ravelix::TestSphinx();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(opened, 2u);
  const std::size_t hello = out.find("Recognized: hello\n");
  ASSERT_NE(hello, std::string::npos) << out;
  EXPECT_NE(out.find("Recognized: stop\n", hello), std::string::npos) << out;
  EXPECT_NE(out.find("READY!\n1\n"), std::string::npos) << out;
  // The last recording holds the word and then three seconds (48000 samples) of silence after
  // the decoder's end of speech.
  const std::uintmax_t recorded = speechtest::SampleCount("testAudioRec.raw");
  EXPECT_GT(recorded, speechtest::SampleCount("stop.raw") + 48000);
  EXPECT_LT(recorded, speechtest::SampleCount("stop.raw") + 48000 + 80000);
}

TEST(TestSphinxDeathTest, AMissingDeviceEndsTheProcessWithStatusOne) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  vantor::test::ScopedWorkDir dir;
  writeLanguageModel();
  speechtest::ScopedAudioSourceOpener opener(
      [](const std::string&, unsigned) -> std::unique_ptr<platform::AudioSource> {
        return nullptr;
      });
  EXPECT_EXIT(Ravelix::TestSphinx(), testing::ExitedWithCode(1), "Failed top open audio device");
}
