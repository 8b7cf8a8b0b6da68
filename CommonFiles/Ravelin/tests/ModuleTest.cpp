#include "Module.h"

#include <gtest/gtest.h>

#include <QGroupBox>

#include "ModuleBraille.h"
#include "ModuleGestureRecognition.h"
#include "ModuleTouchscreen.h"
#include "support/RavelinTestSupport.h"

using ravelintest::RecordingModule;
using Ravelix::Module;

TEST(RavelinModule, TypeTextsConvertByKeyOrDisplayTextExactly) {
  struct Case {
    const char* text;
    Module::Type type;
  };
  const Case cases[] = {
      {"Haptics", Module::Haptics},
      {"ScreenMagnifier", Module::ScreenMagnifier},
      {"Screen Magnifier", Module::ScreenMagnifier},
      {"Screen Reader", Module::ScreenReader},
      {"SignLanguageSynthesis", Module::SignLanguageSynthesis},
      {"Speech Recognition", Module::SpeechRecognition},
      {"SpeechSynthesis", Module::SpeechSynthesis},
      {"Symbolic", Module::Symbolic},
      {"Wii Head Tracker", Module::WiiHeadTracking},
      {"WiiHeadTracking", Module::WiiHeadTracking},
      {"screenmagnifier", Module::Unknown},
      {"", Module::Unknown},
      {"Braille", Module::Unknown},
      {"Touchscreen", Module::Unknown},
      {"Symbolic ", Module::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(Module::ConvertStr2Type(c.text), c.type) << c.text;
  EXPECT_EQ(Module::Unknown, 12);
  EXPECT_EQ(Module::WiiHeadTracking, 7);
  EXPECT_EQ(Module::Braille, 9);
}

TEST(RavelinModule, KeyTextsOfAllTypesStayInsideTheTables) {
  for (unsigned i = 0; i < Module::kNumNamedTypes; ++i)
    EXPECT_EQ(Module::GetTypeKeyText(static_cast<Module::Type>(i)), Module::s_vTypeToStr[i]);
  EXPECT_EQ(Module::GetTypeKeyText(Module::Braille), "Braille");
  EXPECT_EQ(Module::GetTypeKeyText(Module::GestureRecognition), "GestureRecognition");
  EXPECT_EQ(Module::GetTypeKeyText(Module::Touchscreen), "Touchscreen");
  EXPECT_EQ(Module::GetTypeKeyText(static_cast<Module::Type>(8)), "");
  EXPECT_EQ(Module::GetTypeKeyText(Module::Unknown), "");
}

namespace {

class TestGesture : public Ravelix::ModuleGestureRecognition {
 public:
  TestGesture() : ModuleGestureRecognition(Default) {}
  std::string GetSubTypeStr() const override { return s_vSubTypeToStr[GetSubType()]; }
};

class TestTouch : public Ravelix::ModuleTouchscreen {
 public:
  TestTouch() : ModuleTouchscreen(Default) {}
  std::string GetSubTypeStr() const override { return s_vSubTypeToStr[GetSubType()]; }
};

}  // namespace

TEST(RavelinModule, PlaceholdersCastOnlyToTheirOwnClassAndTitleTheirBox) {
  ravelintest::EnsureQtApplication();
  Ravelix::ModuleBraille braille(Ravelix::ModuleBraille::Default);
  TestGesture gesture;
  TestTouch touch;
  RecordingModule reader(Module::ScreenReader, 0, "NVDA_v20100219", nullptr);

  EXPECT_EQ(braille.GetType(), Module::Braille);
  EXPECT_EQ(braille.GetSubTypeStr(), "NVDA_v20100219");
  EXPECT_EQ(gesture.GetSubTypeStr(), "NULL");
  EXPECT_EQ(touch.GetSubTypeStr(), "NULL");
  EXPECT_EQ(braille.AsBrailleModule(), &braille);
  EXPECT_EQ(braille.AsTouchscreenModule(), nullptr);
  EXPECT_EQ(gesture.AsGestureRecognitionModule(), &gesture);
  EXPECT_EQ(gesture.AsBrailleModule(), nullptr);
  EXPECT_EQ(touch.AsTouchscreenModule(), &touch);
  EXPECT_EQ(reader.AsBrailleModule(), nullptr);
  EXPECT_EQ(reader.AsGestureRecognitionModule(), nullptr);

  EXPECT_EQ(reader.GetQtGroupBox()->title().toStdString(), "ScreenReader");
  EXPECT_EQ(braille.GetQtGroupBox()->title().toStdString(), "Braille");
  EXPECT_EQ(braille.GetName(), "");
  EXPECT_EQ(braille.GetDataDir(), "");
  EXPECT_EQ(braille.GetModuleManager(), nullptr);
}

TEST(RavelinModule, DestroyingWithoutManagerWritesTheTerminatingLineToStandardOutput) {
  ravelintest::EnsureQtApplication();
  auto* module = new RecordingModule(Module::Symbolic, 0, "", nullptr);
  module->SetName("My Module");
  testing::internal::CaptureStdout();
  module->Say("Warning 23: cannot recognize any word from the audio file\n");
  delete module;
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Warning 23: cannot recognize any word from the audio file\n"
            "Terminating Module \"My Module\"\n");
}

TEST(RavelinModule, CopiesShareManagerAndGroupBox) {
  ravelintest::EnsureQtApplication();
  RecordingModule original(Module::SpeechSynthesis, 1, "eSpeak_v1.45.04", nullptr);
  original.SetName("voice");
  original.SetDataDir("data/speech");
  RecordingModule copy(original);
  EXPECT_EQ(copy.GetName(), "voice");
  EXPECT_EQ(copy.GetDataDir(), "data/speech");
  EXPECT_EQ(copy.GetType(), Module::SpeechSynthesis);
  EXPECT_EQ(copy.GetQtGroupBox(), original.GetQtGroupBox());
  copy.SetName("other");
  EXPECT_EQ(original.GetName(), "voice");

  RecordingModule assigned(Module::Haptics, 0, "", nullptr);
  assigned = original;
  EXPECT_EQ(assigned.GetType(), Module::SpeechSynthesis);
  EXPECT_EQ(assigned.GetSubTypeStr(), "eSpeak_v1.45.04");
  EXPECT_EQ(assigned.GetQtGroupBox(), original.GetQtGroupBox());
}

TEST(RavelinModule, WithoutAGuiApplicationModulesWorkWithoutAGroupBox) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  Ravelix::ModuleBraille braille(Ravelix::ModuleBraille::Default);
  EXPECT_EQ(braille.GetQtGroupBox(), nullptr);
  EXPECT_EQ(braille.GetSubTypeStr(), "NVDA_v20100219");
}
