// vantor-toolset on the sample configuration (Data/Ravelin/ToolsetConfiguration.xml), on an X
// display of the test's own: run in-process through the program's own code, with every configured
// page checked and one button pressed on each page that needs no device; and run as the program
// itself, which must start quietly, write nothing into Data/ and close cleanly when its window is
// closed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "AudioOutput/AudioOutput.h"
#include "AudioSource/AudioSource.h"
#include "GuiMultimodalTool_ScreenMagnifier.h"
#include "GuiMultimodalTool_ScreenReader.h"
#include "GuiMultimodalTool_SignLanguageSynthesis.h"
#include "GuiMultimodalTool_SpeechRecognition.h"
#include "GuiMultimodalTool_SpeechSynthesis.h"
#include "GuiMultimodalToolsetDialog.h"
#include "HapticDevice/HapticDevice.h"
#include "ModuleManager.h"
#include "ModuleSignLanguageSynthesis.h"
#include "PrivateDisplay.h"
#include "ProgramStatusLabel.h"
#include "ToolsetProgram.h"
#include "TopLevelWindows.h"
#include "support/ProgramFiles.h"
#include "support/RavelinTestSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kConfiguration =
    std::string(RAVELIN_SOURCE_DIR) + "/Data/Ravelin/ToolsetConfiguration.xml";
const std::string kDataFolder = std::string(RAVELIN_SOURCE_DIR) + "/Data/Ravelin";
const char* const kTitle = "Zelvik - HALVORA Multimodal Interfaces Manager";

// Every file below a folder with its size and time of last change.
std::map<std::string, std::pair<std::uintmax_t, long long>> Snapshot(const std::string& folder) {
  std::map<std::string, std::pair<std::uintmax_t, long long>> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    struct stat status = {};
    if (lstat(entry.path().c_str(), &status) != 0 || S_ISDIR(status.st_mode)) continue;
    files[entry.path().string()] = {
        static_cast<std::uintmax_t>(status.st_size),
        static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
  }
  return files;
}

// The working folder while it lives.
class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const fs::path& folder) : m_previous(fs::current_path()) {
    fs::current_path(folder);
  }
  ~ScopedWorkingFolder() { fs::current_path(m_previous); }
  // A copy would go back to the previous working folder a second time.
  ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
  ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

 private:
  fs::path m_previous;
};

// An environment variable set while it lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : m_name(name) {
    if (const char* previous = std::getenv(name)) m_previous = previous, m_had = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (m_had)
      setenv(m_name, m_previous.c_str(), 1);
    else
      unsetenv(m_name);
  }
  // A copy would restore the variable a second time.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* m_name;
  std::string m_previous;
  bool m_had = false;
};

// The magnifier module's program finds our magnifier on the PATH.
std::string PathWithTheMagnifier() {
  return fs::path(RAVELIN_MAGNIFIER_PROGRAM).parent_path().string() + ":" + std::getenv("PATH");
}

// Lets the event loop run until the condition holds or a minute has passed (a loaded machine may
// take many seconds to start an outside program; the deadline only matters when it never comes).
template <typename Condition>
bool EventuallyWithEvents(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

template <typename Page>
Page* PageOf(GuiMultimodalToolsetDialog* dialog, Ravelix::Module::Type type, int tab = 0) {
  return qobject_cast<Page*>(dialog->GetTabWidgets()[type]->widget(tab));
}

class ToolsetProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display.Started()) GTEST_SKIP() << "the toolset needs an X display (Xvfb)";
  }
  vantortest::PrivateDisplay display;
};

// What the in-process run presses: one button on every page that needs no device.
void PressTheDeviceFreeButtons(GuiMultimodalToolsetDialog* dialog, const std::string& folder,
                               const int& soundsPlayed) {
  using Ravelix::Module;
  Ravelix::ModuleManager* manager = dialog->GetModuleManager();
  ASSERT_NE(manager, nullptr);
  // Every configured module has its page, on the tab widget of its type.
  const std::string text = ravelintest::ReadFile(kConfiguration);
  unsigned configured = 0;
  for (std::size_t at = text.find("<module "); at != std::string::npos;
       at = text.find("<module ", at + 1))
    ++configured;
  EXPECT_EQ(manager->GetNumModules(), configured);
  unsigned pages = 0;
  for (QTabWidget* tabs : dialog->GetTabWidgets()) pages += static_cast<unsigned>(tabs->count());
  EXPECT_EQ(pages, configured);
  for (unsigned i = 0; i < manager->GetNumModules(); ++i) {
    Module* module = manager->GetModule(i);
    QTabWidget* tabs = dialog->GetTabWidgets()[module->GetType()];
    int found = 0;
    for (int t = 0; t < tabs->count(); ++t)
      if (static_cast<GuiMultimodalTool*>(tabs->widget(t))->GetModuleGeneric() == module) ++found;
    EXPECT_EQ(found, 1) << module->GetName();
  }

  // Speech synthesis, both back-ends: the text is spoken.
  for (int tab = 0; tab < dialog->GetTabWidgets()[Module::SpeechSynthesis]->count(); ++tab) {
    auto* page = PageOf<GuiMultimodalTool_SpeechSynthesis>(dialog, Module::SpeechSynthesis, tab);
    ASSERT_NE(page, nullptr);
    const int before = soundsPlayed;
    page->GetTextInput()->setText("hello");
    page->GetConvertButton()->click();
    EXPECT_GT(soundsPlayed, before) << tab;
  }
  // Speech recognition without a microphone: the error is on the page.
  auto* recognition =
      PageOf<GuiMultimodalTool_SpeechRecognition>(dialog, Module::SpeechRecognition);
  ASSERT_NE(recognition, nullptr);
  recognition->GetRecordButton()->click();
  EXPECT_EQ(recognition->GetStatusLabel()->text().toStdString(),
            "--Error 024: cannot open recording device--");
  // The screen magnifier runs through the sample's wrapper.
  auto* magnifier = PageOf<GuiMultimodalTool_ScreenMagnifier>(dialog, Module::ScreenMagnifier);
  ASSERT_NE(magnifier, nullptr);
  magnifier->GetStartButton()->click();
  EXPECT_TRUE(EventuallyWithEvents([&] {
    return magnifier->GetStatusLabel()->text() == "The magnifier is running." &&
           ravelintest::ProgramRuns("vantor-magnifier");
  })) << magnifier->GetStatusLabel()->text().toStdString();
  // The screen reader's page opens its sample text.
  auto* reader = PageOf<GuiMultimodalTool_ScreenReader>(dialog, Module::ScreenReader);
  ASSERT_NE(reader, nullptr);
  reader->GetSampleButton()->click();
  EXPECT_TRUE(ravelintest::Eventually([&] {
    return ravelintest::ReadFile(folder + "/editor.txt") ==
           "Data_MultimodalInterfaces/Penguin.txt\n--\n";
  }));
  // The sign-language page starts its player.
  auto* signs =
      PageOf<GuiMultimodalTool_SignLanguageSynthesis>(dialog, Module::SignLanguageSynthesis);
  ASSERT_NE(signs, nullptr);
  signs->GetStartButton()->click();
  EXPECT_TRUE(manager->GetSignLanguageSynthesisModule(0)->HasPlayer());
}

TEST_F(ToolsetProgramFixture, ShowsEveryConfiguredPageAndTheirButtonsWorkWithoutADevice) {
  ScopedVariable platformName("QT_QPA_PLATFORM", "xcb");
  ScopedVariable sound("ALSOFT_DRIVERS", "null");
  ScopedVariable path("PATH", PathWithTheMagnifier());
  ravelintest::EnsureQtApplication();
  ravelintest::TempFolder folder("toolset-program");
  const auto dataBefore = Snapshot(kDataFolder);
  // The sign player reads its scene from the working folder; the toolset's run-time files go there.
  ScopedWorkingFolder runtime(RAVELIN_KIVEN_RUNTIME_DIR);
  fs::remove("ToolsetConfiguration.log");
  ravelintest::RemoveMagnifierWorkingFiles(".", "magnifier");

  platform::DisconnectAllHapticDevices();
  GuiMultimodalTool_ScreenReader::SetTextEditorProgram(
      ravelintest::InstallStandIn(folder / ravelintest::UniqueProgramName("editor")));
  ScopedVariable record("STANDIN_RECORD", folder / "editor.txt");
  ScopedVariable editorSeconds("STANDIN_SECONDS", "0");
  int soundsPlayed = 0;
  const platform::AudioPlayer previousPlayer =
      platform::SetAudioPlayer([&](const std::vector<std::int16_t>& samples, unsigned) {
        if (!samples.empty()) ++soundsPlayed;
        return true;
      });
  const platform::AudioSourceOpener previousOpener = platform::SetAudioSourceOpener(
      [](const std::string&, unsigned) -> std::unique_ptr<platform::AudioSource> {
        return nullptr;
      });

  bool pressed = false;
  QTimer::singleShot(0, [&] {
    GuiMultimodalToolsetDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<GuiMultimodalToolsetDialog*>(widget)) dialog = found;
    if (!dialog) return QApplication::exit(3);
    ravelintest::BoxRecorder boxes;
    PressTheDeviceFreeButtons(dialog, folder.path(), soundsPlayed);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    pressed = true;
    dialog->close();
  });
  std::string program = "vantor-toolset";
  std::string configuration = kConfiguration;
  char* argv[] = {&program[0], &configuration[0], nullptr};
  testing::internal::CaptureStdout();
  const int status = RunToolset(2, argv);
  const std::string output = testing::internal::GetCapturedStdout();
  platform::SetAudioPlayer(previousPlayer);
  platform::SetAudioSourceOpener(previousOpener);

  EXPECT_TRUE(pressed);
  EXPECT_EQ(status, 0);
  // Closing the window stopped the magnifier and terminated every module.
  EXPECT_FALSE(ravelintest::ProgramRuns("vantor-magnifier"));
  // The haptics module found the simulated grip.
  const std::string log = ravelintest::ReadFile("ToolsetConfiguration.log");
  EXPECT_NE(log.find("#0 - simulated 3-dof grip"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR 032"), std::string::npos) << log;
  EXPECT_EQ(output.find('\b'), std::string::npos);
  // The magnifier's working copy of its parameters file, with the record of its source.
  EXPECT_EQ(ravelintest::MagnifierWorkingFiles(".", "magnifier").size(), 2u);
  EXPECT_EQ(Snapshot(kDataFolder), dataBefore);
  fs::remove("ToolsetConfiguration.log");
  ravelintest::RemoveMagnifierWorkingFiles(".", "magnifier");
}

TEST_F(ToolsetProgramFixture, TheProgramStartsQuietlyWritesNothingIntoDataAndClosesCleanly) {
  ScopedVariable platformName("QT_QPA_PLATFORM", "xcb");
  ScopedVariable sound("ALSOFT_DRIVERS", "null");
  ravelintest::TempFolder folder("toolset-run");
  const auto dataBefore = Snapshot(kDataFolder);
  platform::Process toolset;
  {
    ScopedWorkingFolder working(folder.path());
    ASSERT_TRUE(toolset.Start("/bin/sh", {"-c", "exec \"$0\" \"$1\" >output.txt 2>errors.txt",
                                          RAVELIN_TOOLSET_PROGRAM, kConfiguration}));
  }
  unsigned long window = 0;
  for (int i = 0; i < 600 && !window && toolset.IsRunning(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    window = ravelintest::FindWindowByTitle(kTitle);
  }
  ASSERT_NE(window, 0u) << ravelintest::ReadFile(folder / "errors.txt");

  // Idle, the program writes nothing.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::string started = ravelintest::ReadFile(folder / "output.txt");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(ravelintest::ReadFile(folder / "output.txt"), started);

  ASSERT_TRUE(ravelintest::AskWindowToClose(window));
  bool ended = false;
  for (int i = 0; i < 300 && !ended; ++i) {
    ended = !toolset.IsRunning();
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!ended) toolset.Terminate();
  ASSERT_TRUE(ended);
  EXPECT_EQ(toolset.WaitForExit(), 0) << ravelintest::ReadFile(folder / "errors.txt");

  const std::string output = ravelintest::ReadFile(folder / "output.txt");
  EXPECT_EQ(output.find('\b'), std::string::npos);
  EXPECT_EQ(output.find("ERROR 032"), std::string::npos) << output;
  EXPECT_NE(output.find("Terminating Module"), std::string::npos) << output;
  // Its log and the magnifier's parameters are in the working folder, and Data/ is unchanged.
  EXPECT_TRUE(fs::exists(folder / "ToolsetConfiguration.log"));
  EXPECT_EQ(ravelintest::MagnifierWorkingFiles(folder.path(), "magnifier").size(), 2u);
  EXPECT_EQ(Snapshot(kDataFolder), dataBefore);
}

}  // namespace
