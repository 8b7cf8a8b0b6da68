#include "ModuleWiiHeadTracking.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "AudioSource/FileAudioSource.h"
#include "ModuleManager.h"
#include "ModuleSpeechRecognition.h"
#include "PrivateDisplay.h"
#include "SphinxVoiceCommandRecogniser.h"
#include "SyntheticInput/SyntheticInput.h"
#include "TestSupport.h"
#include "VoiceCommandRecogniser.h"
#include "WiiRemote/WiiRemote.h"
#include "XmlTools.h"
#include "support/ProgramFiles.h"
#include "support/RavelinTestSupport.h"
#include "support/SpeechTestSupport.h"

using Ravelix::ModuleWiiHeadTracking;

namespace {

// A module connected to a simulated remote whose camera sees what the test feeds it.
class HeadTrackingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ravelintest::EnsureQtApplication();
    platform::UnplugAllWiiRemotes();
    remote = platform::PlugInSimulatedWiiRemote();
    module.Initialize();
    testing::internal::CaptureStdout();
    module.TryToConnect();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(module.IsConnected());
  }
  void TearDown() override { module.Terminate(); }
  // The dot at (x, y), then a refresh, as the view's timer would do.
  void SeeDot(double x, double y) {
    remote->SetSingleDot(x, y, 3);
    module.Refresh();
  }
  void CalibrateAtCentre() {
    SeeDot(0.5, 0.5);
    ASSERT_TRUE(module.Calibrate(10));
    testing::internal::CaptureStdout();
    module.SetMouseLocked(true);
    testing::internal::GetCapturedStdout();
  }
  std::shared_ptr<platform::SimulatedWiiRemote> remote;
  ModuleWiiHeadTracking module;
};

TEST_F(HeadTrackingFixture, TheLargestDotWinsAndTheLaterOneOnTies) {
  platform::WiiIrDots dots;
  const int sizes[4] = {2, 5, 5, 3};
  for (int i = 0; i < 4; ++i) dots[i] = {true, 0.1 * (i + 1), 0.2 * (i + 1), sizes[i]};
  remote->SetDots(dots);
  module.Refresh();
  double out[2];
  EXPECT_EQ(module.GetDotPos(out), 5);
  EXPECT_DOUBLE_EQ(out[0], 0.3);
  EXPECT_DOUBLE_EQ(out[1], 0.6);
  EXPECT_EQ(module.GetDotPos(0u, out), 2);
  EXPECT_EQ(module.GetDotPos(4u, out), 0);
  EXPECT_FALSE(module.GetPos(out));  // four dots, not two
  EXPECT_EQ(out[0], 0.0);

  dots[2].visible = dots[3].visible = false;
  remote->SetDots(dots);
  module.Refresh();
  out[0] = 7;
  EXPECT_TRUE(module.GetPos(out));
  EXPECT_EQ(out[0], 7);  // left as it was

  EXPECT_FALSE(module.Calibrate(0));
  EXPECT_FALSE(module.IsCalibrated());
  remote->SetDots(platform::WiiIrDots());
  EXPECT_FALSE(module.Calibrate(5));
  SeeDot(0.4, 0.6);
  ASSERT_TRUE(module.Calibrate(5));
  EXPECT_EQ(module.GetDotPosCentered(out), 3);
  EXPECT_NEAR(out[0], 0.0, 1e-12);
  EXPECT_NEAR(out[1], 0.0, 1e-12);
}

TEST_F(HeadTrackingFixture, LockingNeedsACalibrationFirst) {
  ravelintest::BoxRecorder boxes;
  module.SetMouseLocked(true);
  EXPECT_FALSE(module.IsMouseLocked());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "WARNING M033: First callibrate the wii-remote\n");
  SeeDot(0.5, 0.5);
  ASSERT_TRUE(module.Calibrate(3));
  testing::internal::CaptureStdout();
  module.SetMouseLocked(true);
  module.SetMouseLocked(false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mouse: Locked!\nMouse: Unlocked\n");
}

// The pointer step for a dot at the angle (degrees) and distance 0.1 from the centre.
struct SectorCase {
  ModuleWiiHeadTracking::MouseMoveType type;
  double degrees;
  double dx, dy;  // in units of the speed, screen y growing downwards
};

TEST_F(HeadTrackingFixture, SectorTablesMoveThePointerOnTheDisplay) {
  vantortest::PrivateDisplay privateDisplay;  // nobody else moves this pointer
  const bool display = privateDisplay.Started() && platform::SyntheticInputAvailable();
  CalibrateAtCentre();
  const double s = 1.0 / std::sqrt(2.0);
  const SectorCase cases[] = {
      {ModuleWiiHeadTracking::EightDirectional, 0, 1, 0},
      {ModuleWiiHeadTracking::EightDirectional, 22.5, 1, 0},  // bound: the first sector wins
      {ModuleWiiHeadTracking::EightDirectional, 45, s, -s},
      {ModuleWiiHeadTracking::EightDirectional, 90, 0, -1},
      {ModuleWiiHeadTracking::EightDirectional, 135, -s, -s},
      {ModuleWiiHeadTracking::EightDirectional, -45, s, s},
      {ModuleWiiHeadTracking::EightDirectional, -90, 0, 1},
      {ModuleWiiHeadTracking::EightDirectional, -135, -s, s},
      {ModuleWiiHeadTracking::EightDirectional, 180, -1, 0},
      {ModuleWiiHeadTracking::FourDirectional, 44, 1, 0},
      {ModuleWiiHeadTracking::FourDirectional, 100, 0, -1},
      {ModuleWiiHeadTracking::FourDirectional, -100, 0, 1},
      {ModuleWiiHeadTracking::FourDirectional, 170, -1, 0},
      {ModuleWiiHeadTracking::Free, 30, std::cos(0.5235987755982988),
       -std::sin(0.5235987755982988)},
  };
  module.SetMouseVelocity(100);
  const double elapsed = 0.5;
  const double speed = 0.1 * 0.1 * 300 * 100 * elapsed;  // r² × 300 × velocity × time = 150
  for (const SectorCase& c : cases) {
    module.SetMouseMoveType(c.type);
    module.CenterMouse();
    const double x0 = module.GetPointerX(), y0 = module.GetPointerY();
    const double a = c.degrees * 3.14159265358979323846 / 180;
    SeeDot(0.5 + 0.1 * std::cos(a), 0.5 + 0.1 * std::sin(a));
    module.MoveMouseIR(elapsed);
    EXPECT_NEAR(module.GetPointerX() - x0, c.dx * speed, 1e-6) << c.degrees;
    EXPECT_NEAR(module.GetPointerY() - y0, c.dy * speed, 1e-6) << c.degrees;
    if (!display) continue;
    module.UpdateMouse();
    int x = -1, y = -1;
    ASSERT_TRUE(platform::GetPointerPosition(x, y));
    EXPECT_NEAR(x, module.GetPointerX(), 1.0) << c.degrees;
    EXPECT_NEAR(y, module.GetPointerY(), 1.0) << c.degrees;
  }
}

TEST_F(HeadTrackingFixture, DeadZoneUnlockedMouseAndScreenEdgesHoldThePointer) {
  CalibrateAtCentre();
  module.CenterMouse();
  const double x0 = module.GetPointerX(), y0 = module.GetPointerY();
  SeeDot(0.505, 0.5);  // r = 0.005, inside the dead zone
  module.MoveMouseIR(1.0);
  EXPECT_EQ(module.GetPointerX(), x0);
  EXPECT_EQ(module.GetPointerY(), y0);

  module.MoveMouse(1e6, -1e6);
  EXPECT_EQ(module.GetPointerX(), module.GetScreenMaxX());
  EXPECT_EQ(module.GetPointerY(), module.GetScreenMaxY());
  module.MoveMouse(-1e6, 1e6);
  EXPECT_EQ(module.GetPointerX(), 0.0);
  EXPECT_EQ(module.GetPointerY(), 0.0);

  testing::internal::CaptureStdout();
  module.SetMouseLocked(false);
  testing::internal::GetCapturedStdout();
  SeeDot(0.9, 0.5);
  module.MoveMouseIR(1.0);
  EXPECT_EQ(module.GetPointerX(), 0.0);
}

TEST(HeadTrackingCommands, TextsConvertAndExcludedCommandsOnlyPrint) {
  ravelintest::EnsureQtApplication();
  EXPECT_EQ(ModuleWiiHeadTracking::ConvertStr2VoiceCommand("DoubleClick"),
            ModuleWiiHeadTracking::DoubleClick);
  EXPECT_EQ(ModuleWiiHeadTracking::ConvertStr2VoiceCommand("StopTracking"),
            ModuleWiiHeadTracking::StopTracking);
  EXPECT_EQ(ModuleWiiHeadTracking::ConvertStr2VoiceCommand("leftclick"), 10);
  ModuleWiiHeadTracking module;
  EXPECT_EQ(module.GetSubTypeStr(), "WiiYourself!_1.15");
  testing::internal::CaptureStdout();
  for (int c = 4; c <= 7; ++c)
    module.ExecuteCommand(static_cast<ModuleWiiHeadTracking::VoiceCommandType>(c));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\"Scroll up\" command is excluded!\n\"Scroll down\" command is excluded!\n"
            "\"Drag item\" command is excluded!\n\"Release item\" command is excluded!\n");
}

// A recogniser that says the phrases the test gives it and stops when asked.
class ScriptedRecogniser : public Ravelix::VoiceCommandRecogniser {
 public:
  void RecognizeContinuous(PhraseCallback callback, void* userData) override {
    std::unique_lock<std::mutex> lock(mutex);
    ++loops;
    while (!stopRequested) {
      changed.wait(lock, [&] { return stopRequested || !phrases.empty(); });
      while (!phrases.empty()) {
        const std::string phrase = phrases.front();
        phrases.erase(phrases.begin());
        lock.unlock();
        callback(phrase, this, userData);
        lock.lock();
        ++heard;
      }
    }
    stopRequested = false;
  }
  void RequestStop() override {
    std::lock_guard<std::mutex> lock(mutex);
    stopRequested = true;
    changed.notify_all();
  }
  void Terminate() override { terminated = true; }
  void Say(const std::string& phrase) {
    std::lock_guard<std::mutex> lock(mutex);
    phrases.push_back(phrase);
    changed.notify_all();
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> phrases;
  bool stopRequested = false;
  std::atomic<int> heard{0};
  int loops = 0;
  bool terminated = false;
};

ScriptedRecogniser* g_recogniser = nullptr;
Ravelix::VoiceCommandRecogniser::Settings g_settings;

TEST_F(HeadTrackingFixture, VoiceCommandsFromTheConfigurationRunWhileTheMouseIsLocked) {
  const Ravelix::VoiceCommandRecogniser::Factory previous =
      Ravelix::VoiceCommandRecogniser::SetFactory([](const auto& settings) {
        g_settings = settings;
        return g_recogniser = new ScriptedRecogniser;
      });
  ravelintest::TempFolder folder("head-tracking");
  ravelintest::WriteFile(
      folder / "toolset.xml",
      "<toolset><module name=\"Head\"><type>WiiHeadTracking</type><dataDirectory>wii"
      "</dataDirectory><speechRecogniser><subType>Sphinx_v0.8</subType>"
      "<defaultDictionaryFile>cmd.dic</defaultDictionaryFile>"
      "<defaultLanguageModelFile>cmd.jsgf</defaultLanguageModelFile>"
      "<defaultAcousticModelDirectory>en-us</defaultAcousticModelDirectory><voiceCommands>"
      "<voiceCommand speech=\"stop tracking\" mouse=\"StopTracking\"/>"
      "<voiceCommand speech=\"click\" mouse=\"RightClick\"/>"
      "<voiceCommand speech=\"click\" mouse=\"LeftClick\"/>"
      "<voiceCommand speech=\"\" mouse=\"MiddleClick\"/>"
      "<voiceCommand speech=\"scroll\" mouse=\"Scroll\"/>"
      "</voiceCommands></speechRecogniser></module></toolset>");
  testing::internal::CaptureStdout();
  Ravelix::ModuleManager manager(folder / "toolset.xml", folder / "log.txt");
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Available voice command for WiiHeadTracker module:\n"
                         "========================\n\tclick\n\tstop tracking\n"),
            std::string::npos);
  ModuleWiiHeadTracking* head = manager.GetWiiHeadTrackingModule(0);
  ASSERT_NE(head, nullptr);
  ASSERT_EQ(head->GetSpeechRecogniser(), g_recogniser);
  EXPECT_EQ(g_settings.name, "HeadSphinx_v0.8");
  EXPECT_EQ(g_settings.dictionary, "cmd.dic");
  EXPECT_EQ(g_settings.acousticModel, "en-us");
  const std::map<std::string, ModuleWiiHeadTracking::VoiceCommandType> expected = {
      {"click", ModuleWiiHeadTracking::LeftClick},
      {"stop tracking", ModuleWiiHeadTracking::StopTracking}};
  EXPECT_EQ(head->GetVoiceCommands(), expected);

  head->TryToConnect();
  remote->SetSingleDot(0.5, 0.5, 2);
  head->Refresh();
  ASSERT_TRUE(head->Calibrate(1));
  testing::internal::CaptureStdout();
  head->SetMouseLocked(true);
  EXPECT_TRUE(head->IsSpeechRecogniserThreadRunning());
  g_recogniser->Say("unknown words");
  g_recogniser->Say("stop tracking");
  ASSERT_TRUE(ravelintest::Eventually([&] { return g_recogniser->heard == 2; }));
  EXPECT_FALSE(head->IsMouseLocked());
  // Unlocking stops the listening thread; it returns although nothing finished the recogniser.
  head->SetMouseLocked(false);
  EXPECT_FALSE(head->IsSpeechRecogniserThreadRunning());
  head->SetMouseLocked(true);
  EXPECT_TRUE(head->IsSpeechRecogniserThreadRunning());
  testing::internal::GetCapturedStdout();
  Ravelix::VoiceCommandRecogniser::SetFactory(previous);
}

TEST(HeadTrackingCommands, WithoutARecogniserFactoryCommandsAreReadButNothingListens) {
  ravelintest::EnsureQtApplication();
  const Ravelix::VoiceCommandRecogniser::Factory previous =
      Ravelix::VoiceCommandRecogniser::SetFactory(nullptr);
  ModuleWiiHeadTracking module;
  XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize();
  {
    ravelintest::TempFolder folder("head-no-speech");
    ravelintest::WriteFile(folder / "r.xml",
                           "<speechRecogniser><subType>Sphinx_v0.8</subType><voiceCommands>"
                           "<voiceCommand speech=\"go\" mouse=\"DoubleClick\"/></voiceCommands>"
                           "</speechRecogniser>");
    XERCES_CPP_NAMESPACE::XercesDOMParser parser;
    testing::internal::CaptureStdout();
    module.SetupSpeechRecogniser(XmlTools::GetXmlFileRootElement(parser, folder / "r.xml", 0));
    module.SetupSpeechRecogniser(nullptr);  // nothing
    testing::internal::GetCapturedStdout();
  }
  XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate();
  EXPECT_EQ(module.GetSpeechRecogniser(), nullptr);
  EXPECT_EQ(module.GetVoiceCommands().size(), 1u);
  module.InitiateSpeechRecogniserThread();
  EXPECT_FALSE(module.IsSpeechRecogniserThreadRunning());
  Ravelix::VoiceCommandRecogniser::SetFactory(previous);
}

// The configured recogniser is PocketSphinx: a spoken "stop tracking", fed in place of the
// microphone, unlocks the mouse; unlocking stops the listening thread whatever state it is in.
TEST_F(HeadTrackingFixture, SpokenStopCommandUnlocksTheMouseThroughTheSpeechRecogniser) {
  vantor::test::ScopedWorkDir workDir;
  speechtest::MakeRecogniserDataDir("wii", {"left click", "stop tracking"});
  ASSERT_TRUE(speechtest::MakeSpeechRaw("stop tracking", "stop.raw", 0.5, 1.5));
  speechtest::ScopedAudioSourceOpener opener(platform::FileAudioSource::MakeOpener("stop.raw"));
  ravelintest::WriteFile(
      "toolset.xml",
      "<toolset><module name=\"Head\"><type>WiiHeadTracking</type><dataDirectory>wii"
      "</dataDirectory><speechRecogniser><subType>Sphinx_v0.8</subType>"
      "<defaultDictionaryFile>/cmudict-en-us.dict</defaultDictionaryFile>"
      "<defaultLanguageModelFile>/commands.jsgf</defaultLanguageModelFile>"
      "<defaultAcousticModelDirectory>/en-us</defaultAcousticModelDirectory><voiceCommands>"
      "<voiceCommand speech=\"stop tracking\" mouse=\"StopTracking\"/>"
      "</voiceCommands></speechRecogniser></module></toolset>");
  testing::internal::CaptureStdout();
  {
    Ravelix::ModuleManager manager("toolset.xml", "log.txt");
    ModuleWiiHeadTracking* head = manager.GetWiiHeadTrackingModule(0);
    ASSERT_NE(head, nullptr);
    auto* sphinx =
        dynamic_cast<Ravelix::SphinxVoiceCommandRecogniser*>(head->GetSpeechRecogniser());
    ASSERT_NE(sphinx, nullptr);
    EXPECT_EQ(sphinx->GetRecogniser()->GetName(), "HeadSphinx_v0.8");
    EXPECT_TRUE(sphinx->GetRecogniser()->HasDecoder());
    EXPECT_EQ(manager.GetNumModules(), 1u);  // the recogniser is not in the list

    head->TryToConnect();
    remote->SetSingleDot(0.5, 0.5, 2);
    head->Refresh();
    ASSERT_TRUE(head->Calibrate(1));
    head->SetMouseLocked(true);
    EXPECT_TRUE(ravelintest::Eventually([&] { return !head->IsMouseLocked(); }) ||
                ravelintest::Eventually([&] { return !head->IsMouseLocked(); }) ||
                ravelintest::Eventually([&] { return !head->IsMouseLocked(); }));
    head->SetMouseLocked(false);
    EXPECT_FALSE(head->IsSpeechRecogniserThreadRunning());

    // Locked and at once unlocked: the thread ends although it may not have opened the device.
    head->SetMouseLocked(true);
    head->SetMouseLocked(false);
    EXPECT_FALSE(head->IsSpeechRecogniserThreadRunning());
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Initializing Module \"HeadSphinx_v0.8\" ...\n"), std::string::npos);
}

}  // namespace
