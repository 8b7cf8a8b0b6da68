#include "ModuleSpeechSynthesis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "AudioOutput/AudioOutput.h"
#include "AudioOutput/WaveFile.h"
#include "ModuleManager.h"
#include "ModuleSpeechRecognition.h"
#include "TestSupport.h"
#include "support/RavelinTestSupport.h"
#include "support/SpeechTestSupport.h"

using Ravelix::ModuleSpeechSynthesis;

namespace {

// Writes every sound played to "spoken-<n>.wav" instead of a sound card.
class WaveRecorder {
 public:
  WaveRecorder() {
    m_previous =
        platform::SetAudioPlayer([this](const std::vector<std::int16_t>& samples, unsigned rate) {
          std::lock_guard<std::mutex> lock(m_mutex);
          const std::string file = "spoken-" + std::to_string(files.size()) + ".wav";
          files.push_back(file);
          return platform::WriteWaveFile(file, samples, rate);
        });
  }
  ~WaveRecorder() { platform::SetAudioPlayer(m_previous); }
  // The installed player records into this object; a copy would restore the previous one twice.
  WaveRecorder(const WaveRecorder&) = delete;
  WaveRecorder& operator=(const WaveRecorder&) = delete;
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return files.size();
  }
  std::vector<std::string> files;

 private:
  std::mutex m_mutex;
  platform::AudioPlayer m_previous;
};

std::unique_ptr<ModuleSpeechSynthesis> Synthesis(ModuleSpeechSynthesis::SubType subType,
                                                 const std::string& dataDir) {
  auto module = std::make_unique<ModuleSpeechSynthesis>(subType);
  module->SetName(subType == ModuleSpeechSynthesis::Festival ? "Fest" : "Esp");
  module->SetDataDir(dataDir);
  module->Initialize();
  return module;
}

std::vector<std::string> VoiceNames(const ModuleSpeechSynthesis& module) {
  std::vector<std::string> names;
  for (const ModuleSpeechSynthesis::Voice* voice : module.GetVoiceList())
    names.push_back(voice->GetName());
  return names;
}

}  // namespace

// Festival: the voices it has are kept, others dropped; setting a voice logs its failures and
// raises the amplitude tenfold (normalised); the text is spoken to the player, not silent.
TEST(SpeechSynthesisFestival, SpeaksWithItsVoicesAndReportsVoiceErrors) {
  vantor::test::ScopedWorkDir dir;
  speechtest::MakeFestivalDataDir("festival");
  WaveRecorder recorder;
  auto module = Synthesis(ModuleSpeechSynthesis::Festival, "festival");
  EXPECT_EQ(module->GetSubTypeStr(), "Festival_v2.1");
  module->AddVoice(new ModuleSpeechSynthesis::Voice("kal_diphone", ""));
  module->AddVoice(new ModuleSpeechSynthesis::Voice("no_such_voice", ""));
  EXPECT_EQ(VoiceNames(*module), std::vector<std::string>{"kal_diphone"});

  module->SayText("go to the kitchen");
  testing::internal::CaptureStdout();
  module->SetVoice("kal_diphone");
  module->SayText("go to the kitchen");
  module->SetVoice("");
  const std::string emptyName = testing::internal::GetCapturedStdout();
  EXPECT_EQ(module->GetCurrentVoice(), "kal_diphone");
  EXPECT_NE(emptyName.find("changing voice in module \"Fest\", new voice: \"kal_diphone\"\n"),
            std::string::npos);
  EXPECT_NE(emptyName.find("ERROR 002: invalid Festival voice\n"), std::string::npos);
  EXPECT_EQ(emptyName.find("ERROR 003"), std::string::npos);

  ASSERT_EQ(recorder.files.size(), 2u);
  const double plain = speechtest::WaveRms(recorder.files[0]);
  const double loud = speechtest::WaveRms(recorder.files[1]);
  EXPECT_GT(plain, 500.0) << "the spoken text is not silent";
  EXPECT_GT(loud, 3 * plain) << "the amplitude is raised";

  testing::internal::CaptureStdout();
  module->SetVoice("no_such_voice");
  module->Terminate();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR 003: error while setting festival voice\n"), std::string::npos);
  EXPECT_EQ(module->GetCurrentVoice(), "no_such_voice");
  EXPECT_EQ(out.substr(out.find("Terminating")), "Terminating module \"Fest\"\n");

  EXPECT_EQ(ravelintest::ErrorBoxOf([&] { module->SayTextAsync("hello"); }), "ERROR M070\n");
}

// eSpeak NG: language voices are accepted, old names refused; the text is spoken to the player,
// synchronously and from the helper thread.
TEST(SpeechSynthesisESpeak, SpeaksWithItsVoicesAndRefusesUnknownOnes) {
  vantor::test::ScopedWorkDir dir;
  speechtest::MakeESpeakDataDir("espeak");
  WaveRecorder recorder;
  auto module = Synthesis(ModuleSpeechSynthesis::ESpeak, "espeak");
  EXPECT_EQ(module->GetSubTypeStr(), "eSpeak_v1.45.04");
  for (const char* name : {"en", "english", "de", "no-such-voice"})
    module->AddVoice(new ModuleSpeechSynthesis::Voice(name, ""));
  EXPECT_EQ(VoiceNames(*module), (std::vector<std::string>{"en", "de"}));
  module->SetVoice("en-us");
  EXPECT_EQ(module->GetCurrentVoice(), "en-us");

  module->SayText("go to the kitchen");
  module->SayTextAsync("go to the bedroom");
  module->SayText("");
  ASSERT_EQ(recorder.files.size(), 2u);
  for (const std::string& file : recorder.files) EXPECT_GT(speechtest::WaveRms(file), 500.0);

  // A spoken sentence comes back at eSpeak's rate.
  unsigned rate = 0;
  EXPECT_GT(module->Synthesize("hello", rate).size(), 5000u);
  EXPECT_EQ(rate, 22050u);

  EXPECT_EQ(ravelintest::ErrorBoxOf([&] { module->SetVoice("no-such-voice"); }),
            "ERROR M009: invalid eSpeak voice\n");
  EXPECT_EQ(module->GetCurrentVoice(), "en-us");
  module->Terminate();
}

// Two eSpeak modules share the one engine: terminating the first leaves the second speaking; a
// terminated module speaks no more; a module made after all were terminated speaks again.
TEST(SpeechSynthesisESpeak, ModulesShareTheEngineUntilTheLastTerminates) {
  vantor::test::ScopedWorkDir dir;
  speechtest::MakeESpeakDataDir("espeak");
  WaveRecorder recorder;
  auto first = Synthesis(ModuleSpeechSynthesis::ESpeak, "espeak");
  auto second = Synthesis(ModuleSpeechSynthesis::ESpeak, "espeak");
  first->Terminate();
  first->SayText("not spoken");
  second->SayText("still spoken");
  second->Terminate();
  auto third = Synthesis(ModuleSpeechSynthesis::ESpeak, "espeak");
  third->SayText("spoken again");
  third->Terminate();
  ASSERT_EQ(recorder.Count(), 2u);
  for (const std::string& file : recorder.files) EXPECT_GT(speechtest::WaveRms(file), 500.0);
}

TEST(SpeechSynthesisESpeak, MissingDataIsFatal) {
  vantor::test::ScopedWorkDir dir;
  ModuleSpeechSynthesis module(ModuleSpeechSynthesis::ESpeak);
  std::filesystem::create_directories("empty");  // a folder without eSpeak NG's data
  module.SetDataDir("empty");
  EXPECT_EQ(ravelintest::ErrorBoxOf([&] { module.Initialize(); }),
            "ERROR M008: error while initializing eSpeak\n\n");
}

// The asynchronous form speaks on a helper thread while the caller goes on; while it speaks the
// module is busy and further texts are dropped; Terminate waits for it.
TEST(SpeechSynthesisESpeak, AsynchronousSpeakingIsBusyUntilPlayed) {
  vantor::test::ScopedWorkDir dir;
  speechtest::MakeESpeakDataDir("espeak");
  std::mutex mutex;
  std::condition_variable changed;
  bool release = false;
  std::vector<std::size_t> played;
  platform::AudioPlayer previous =
      platform::SetAudioPlayer([&](const std::vector<std::int16_t>& samples, unsigned) {
        std::unique_lock<std::mutex> lock(mutex);
        played.push_back(samples.size());
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        return true;
      });
  auto module = Synthesis(ModuleSpeechSynthesis::ESpeak, "espeak");
  EXPECT_FALSE(ModuleSpeechSynthesis::IsBusy());
  module->SayTextAsync_buggy("first text");
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return !played.empty(); }));
  }
  EXPECT_TRUE(ModuleSpeechSynthesis::IsBusy());
  module->SayTextAsync_buggy("dropped while busy");
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
    changed.notify_all();
  }
  module->Terminate();
  EXPECT_FALSE(ModuleSpeechSynthesis::IsBusy());
  EXPECT_EQ(played.size(), 1u);
  EXPECT_GT(played[0], 5000u);
  platform::SetAudioPlayer(previous);
  // Owns its voices: copying would share and double-delete them.
  static_assert(!std::is_copy_constructible<ModuleSpeechSynthesis>::value, "");
}

// The manager adds the configured voices (those the engine refuses are dropped) and selects the
// default voice.
TEST(SpeechSynthesisConfiguration, ManagerAddsTheVoicesAndSelectsTheDefault) {
  vantor::test::ScopedWorkDir dir;
  ravelintest::EnsureQtApplication();
  speechtest::MakeESpeakDataDir("espeak");
  ravelintest::WriteFile("config.xml",
                         "<toolset><module name='Voice'><type>SpeechSynthesis</type>"
                         "<subType>eSpeak_v1.45.04</subType><dataDirectory>espeak</dataDirectory>"
                         "<voices><voice name='en'/><voice name='english'/><voice name='de'/>"
                         "</voices><defaultVoice>de</defaultVoice></module></toolset>");
  Ravelix::ModuleManager manager("config.xml", "voice.log");
  ModuleSpeechSynthesis* module = manager.GetSpeechSynthesisModule(0);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(manager.GetSpeechRecognitionModule(0), nullptr);
  EXPECT_EQ(module->GetSubType(), ModuleSpeechSynthesis::ESpeak);
  EXPECT_EQ(VoiceNames(*module), (std::vector<std::string>{"en", "de"}));
  EXPECT_EQ(module->GetCurrentVoice(), "de");
  EXPECT_EQ(module->AsSpeechSynthesisModule(), module);
}

// The sample speech toolset starts working modules: eSpeak with its voice, and a recogniser on
// the sample grammar with Debian's model behind the older model names.
TEST(SpeechToolset, SampleConfigurationStartsWorkingSpeechModules) {
  vantor::test::ScopedWorkDir dir;
  ravelintest::EnsureQtApplication();
  ASSERT_TRUE(speechtest::MakeSpeechRaw("go to the bedroom", "bedroom.raw"));
  WaveRecorder recorder;
  Ravelix::ModuleManager manager("Data/Ravelin/SpeechToolset.xml", "speech-toolset.log");
  ASSERT_EQ(manager.GetNumModules(), 2u);
  ModuleSpeechSynthesis* synthesis = manager.GetSpeechSynthesisModule(0);
  ASSERT_NE(synthesis, nullptr);
  EXPECT_EQ(VoiceNames(*synthesis), std::vector<std::string>{"en"});
  synthesis->SayText("hello");
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_GT(speechtest::WaveRms(recorder.files[0]), 500.0);
  Ravelix::ModuleSpeechRecognition* recogniser = manager.GetSpeechRecognitionModule(0);
  ASSERT_NE(recogniser, nullptr);
  std::string phrase;
  recogniser->RecognizeRawDataFromFile("bedroom.raw", phrase);
  EXPECT_EQ(phrase, "go to the bedroom");
}
