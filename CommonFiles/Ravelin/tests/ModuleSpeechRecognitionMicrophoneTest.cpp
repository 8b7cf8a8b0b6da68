#include <gtest/gtest.h>

#include <string>

#include "AudioSource/FileAudioSource.h"
#include "ModuleSpeechRecognition.h"
#include "TestSupport.h"
#include "support/SpeechTestSupport.h"

using Ravelix::ModuleSpeechRecognition;

namespace {

// A grammar recogniser whose microphone is a recording (device periods of 1024 samples).
class SpeechFromMicrophone : public testing::Test {
 protected:
  void SetUp() override {
    speechtest::MakeRecogniserDataDir("sr", {"open the window", "go to the kitchen", "stop"});
    m_recogniser.SetName("Mic");
    m_recogniser.SetDataDir("sr");
    m_recogniser.SetLanguageModel("/commands.jsgf");
    m_recogniser.SetAcousticModel("/en-us");
    m_recogniser.SetDictionary("/cmudict-en-us.dict");
    m_recogniser.Initialize();
  }

  static void Ready(void* data) { ++*static_cast<int*>(data); }

  // Records from the file; the phrase, with the recording's length in samples and the number of
  // ready calls.
  std::string Record(const std::string& file, int stopType, double maxDuration,
                     std::uintmax_t& recorded, int& readyCalls, std::string* out = nullptr) {
    speechtest::ScopedAudioSourceOpener opener(platform::FileAudioSource::MakeOpener(file));
    std::string phrase = "stale";
    readyCalls = 0;
    testing::internal::CaptureStdout();
    m_recogniser.RecognizeFromMicrophone(
        static_cast<ModuleSpeechRecognition::MicrophoneStopRecordingType>(stopType), maxDuration,
        phrase, &Ready, &readyCalls);
    const std::string printed = testing::internal::GetCapturedStdout();
    if (out) *out = printed;
    recorded = speechtest::SampleCount("tmpAudio.raw");
    return phrase;
  }

  vantor::test::ScopedWorkDir m_dir;
  ModuleSpeechRecognition m_recogniser{ModuleSpeechRecognition::Sphinx_v08};
};

}  // namespace

// Stop type 0 ends one maximum duration after the start whatever is said, stop type 1 one
// maximum duration after the last speech, and any other type like 0 (it used to record forever).
// The recording lands in tmpAudio.raw and is decoded.
TEST_F(SpeechFromMicrophone, EachStopTypeEndsTheRecording) {
  ASSERT_TRUE(speechtest::MakeSpeechRaw("go to the kitchen", "kitchen.raw", 0.5, 0.0));
  speechtest::MakeSilenceRaw("silence.raw", 0.1);
  const std::uintmax_t speechEnd = speechtest::SampleCount("kitchen.raw");
  const std::uintmax_t period = platform::FileAudioSource::kDefaultPeriod;
  struct Case {
    const char* file;
    int stopType;
    double maxDuration;
    std::uintmax_t atLeast, atMost;
    const char* phrase;
  } cases[] = {
      // The speech lasts longer than half a second: type 0 cuts it off.
      {"kitchen.raw", 0, 0.5, 8000, 8000 + period, nullptr},
      {"kitchen.raw", 1, 1.0, speechEnd + 16000, speechEnd + 16000 + 16000, "go to the kitchen"},
      {"silence.raw", 1, 1.0, 16000, 16000 + period, ""},
      {"kitchen.raw", 7, 0.5, 8000, 8000 + period, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " stop type " + std::to_string(c.stopType));
    std::uintmax_t recorded = 0;
    int readyCalls = 0;
    std::string printed;
    const std::string phrase =
        Record(c.file, c.stopType, c.maxDuration, recorded, readyCalls, &printed);
    EXPECT_GE(recorded, c.atLeast);
    EXPECT_LE(recorded, c.atMost);
    EXPECT_EQ(readyCalls, 1);
    EXPECT_NE(printed.find("\n!!!SPEAK LOUDLY!!!\n\n"), std::string::npos);
    if (c.phrase) {
      EXPECT_EQ(phrase, c.phrase);
    }
  }
}

// Without a device, or with a rate the decoder does not use, nothing is recorded and the phrase
// stays empty; the callback is not called.
TEST_F(SpeechFromMicrophone, MissingDeviceOrWrongRateRecordsNothing) {
  struct Case {
    bool device;
    unsigned rate;
    const char* message;
  } cases[] = {
      {false, 16000, "Error 024: cannot open recording device\n"},
      {true, 8000, "Error 023: inconsistent sampling frequency\n"},
  };
  speechtest::MakeSilenceRaw("silence.raw", 0.1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    m_recogniser.SetSamplesPerSecond(c.rate);
    speechtest::ScopedAudioSourceOpener opener(
        c.device
            ? platform::FileAudioSource::MakeOpener("silence.raw")
            : platform::AudioSourceOpener([](const std::string&, unsigned) { return nullptr; }));
    std::string phrase = "stale";
    int readyCalls = 0;
    testing::internal::CaptureStdout();
    m_recogniser.RecognizeFromMicrophone(ModuleSpeechRecognition::StopAfterSilence, 1.0, phrase,
                                         &Ready, &readyCalls);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    EXPECT_EQ(phrase, "");
    EXPECT_EQ(readyCalls, 0);
  }
}
