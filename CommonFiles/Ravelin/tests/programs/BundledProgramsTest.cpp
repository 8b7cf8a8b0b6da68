// The bundled outside programs as the modules meet them: the sample configuration's magnifier and
// screen-reader wrappers (Data/Ravelin/), which exec the real program, so that a running copy
// shows under the real program's name. These tests run the real wrappers; the magnifier module
// ends every copy of its program, so they take turns with the other tests that run it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QPushButton>

#include "GuiMultimodalTool_ScreenMagnifier.h"
#include "GuiMultimodalTool_ScreenReader.h"
#include "ModuleScreenMagnifier.h"
#include "ModuleScreenReader.h"
#include "ProgramStatusLabel.h"
#include "VirtualMagnifyingGlassParameters.h"
#include "support/ProgramFiles.h"
#include "support/RavelinTestSupport.h"

namespace {

const std::string kMagnifierWrapper =
    std::string(RAVELIN_SOURCE_DIR) + "/Data/Ravelin/ScreenMagnifier/sample-magnifier";
const std::string kReaderWrapper =
    std::string(RAVELIN_SOURCE_DIR) + "/Data/Ravelin/ScreenReader/screen-reader";

// PATH set to the folders given while it lives.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& path) : m_previous(std::getenv("PATH")) {
    setenv("PATH", path.c_str(), 1);
  }
  ~ScopedPath() { setenv("PATH", m_previous.c_str(), 1); }
  // A copy would restore PATH a second time.
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::string m_previous;
};

// How many running processes run the program of that file name.
int CopiesOf(const std::string& fileName) {
  int copies = 0;
  for (pid_t pid : platform::Process::ListProcessIds())
    if (platform::Process::GetProgramFileName(pid) == fileName) ++copies;
  return copies;
}

// True once no program the screen-reader wrapper runs is left running on the machine, false when
// one keeps running for half a minute. The module will not start a reader while another runs, and
// tests run elsewhere on the machine may run one for a while.
bool NoScreenReaderRuns() {
  const std::vector<std::string> names = platform::Process::ProgramNames(kReaderWrapper);
  return ravelintest::Eventually([&] { return platform::Process::FindProcessId(names) == 0; });
}

// The page's status line once it has been refreshed with the events pending.
std::string StatusOf(ProgramStatusLabel* label) {
  QApplication::processEvents();
  label->slot_onRefresh();
  return label->text().toStdString();
}

// The page's status once it tells how the program ended: on a loaded machine a wrapper that
// cannot find its program may still run when the start is checked, and the page shows it running
// until it ends.
std::string EndStatusOf(ProgramStatusLabel* label, const std::string& running) {
  std::string status;
  ravelintest::Eventually([&] {
    status = StatusOf(label);
    return !status.empty() && status != running;
  });
  return status;
}

class MagnifierWrapper : public ::testing::Test {
 protected:
  MagnifierWrapper() : folder("magnifier-wrapper"), module(Module::VirtualMagnifyingGlass_v35) {
    ravelintest::EnsureQtApplication();
    Ravelix::VirtualMagnifyingGlassParameters().WriteToIniFile(folder / "lens.ini");
    module.SetParametersFilePath(folder / "lens.ini");
  }
  using Module = Ravelix::ModuleScreenMagnifier;

  ravelintest::TempFolder folder;
  Module module;
};

TEST_F(MagnifierWrapper, FindsTheBuiltMagnifierAndCopiesStartedThroughItAreEnded) {
  const std::filesystem::path built = RAVELIN_MAGNIFIER_PROGRAM;
  // Not on the PATH: a copy of the wrapper in a checkout finds the magnifier its build made.
  const std::string checkout = folder / "checkout";
  const std::string copiedWrapper = checkout + "/Data/Ravelin/ScreenMagnifier/sample-magnifier";
  const std::string buildFolder = checkout + "/build/CommonFiles/Ravelin/tools/magnifier";
  std::filesystem::create_directories(checkout + "/Data/Ravelin/ScreenMagnifier");
  std::filesystem::create_directories(buildFolder);
  std::filesystem::copy_file(kMagnifierWrapper, copiedWrapper);
  std::filesystem::create_symlink(built, buildFolder + "/vantor-magnifier");
  platform::Process outside;
  {
    ScopedPath path("/usr/bin:/bin");
    ASSERT_TRUE(outside.Start(copiedWrapper, {folder / "lens.ini"}));
  }
  ASSERT_TRUE(ravelintest::Eventually([] { return CopiesOf("vantor-magnifier") == 1; }));
  EXPECT_TRUE(outside.IsRunning());

  // The module runs the bundled wrapper, with the built magnifier on the PATH as a user has it,
  // wherever the build folder is.
  ScopedPath path(built.parent_path().string() + ":/usr/bin:/bin");
  // The copy runs as vantor-magnifier, not as the wrapper; starting up ends it all the same.
  module.SetExecutableFilePath(kMagnifierWrapper);
  module.Initialize();
  EXPECT_TRUE(ravelintest::Eventually([&] { return !outside.IsRunning(); }));

  module.Start();
  EXPECT_TRUE(module.IsRunning());
  EXPECT_EQ(module.GetProgramProblem(), "");
  ASSERT_TRUE(ravelintest::Eventually([] { return CopiesOf("vantor-magnifier") == 1; }));
  const pid_t first = platform::Process::FindProcessId("vantor-magnifier");
  // A second start replaces the first copy instead of adding one.
  module.Start();
  ASSERT_TRUE(ravelintest::Eventually([&] {
    return CopiesOf("vantor-magnifier") == 1 &&
           platform::Process::FindProcessId("vantor-magnifier") != first;
  }));
  module.Stop();
  EXPECT_EQ(CopiesOf("vantor-magnifier"), 0);
}

TEST_F(MagnifierWrapper, AMagnifierThatCannotBeFoundIsShownOnThePage) {
  // The real wrapper in a folder without a build beside it, and a PATH without the magnifier.
  const std::string wrapper = folder / "Data/Ravelin/ScreenMagnifier/sample-magnifier";
  std::filesystem::create_directories(folder / "Data/Ravelin/ScreenMagnifier");
  std::filesystem::copy_file(kMagnifierWrapper, wrapper);
  std::filesystem::create_directories(folder / "bin");
  std::filesystem::create_symlink("/usr/bin/dirname", folder / "bin/dirname");
  ScopedPath path(folder / "bin");
  module.SetExecutableFilePath(wrapper);
  module.Initialize();
  GuiMultimodalTool_ScreenMagnifier page(&module, nullptr);
  EXPECT_EQ(StatusOf(page.GetStatusLabel()), "");

  ravelintest::BoxRecorder boxes;
  page.GetStartButton()->click();
  EXPECT_EQ(EndStatusOf(page.GetStatusLabel(), "The magnifier is running."),
            wrapper + " ended: a program it runs was not found (exit status 127).");
  EXPECT_EQ(page.GetStatusLabel()->styleSheet().toStdString(), "QLabel { color : red; }");
  EXPECT_FALSE(module.IsRunning());
  // Seen at once, the failure is also the module's warning.
  for (const ravelintest::Box& box : boxes.boxes)
    EXPECT_EQ(box.text, "WARNING M0030: Could not start magnifier executable.\n");
  module.Stop();
  EXPECT_EQ(StatusOf(page.GetStatusLabel()), "");
}

TEST(ReaderWrapper, AScreenReaderRunningThroughTheRealWrapperIsFoundByTheProgramItRuns) {
  ravelintest::EnsureQtApplication();
  if (!NoScreenReaderRuns()) GTEST_SKIP() << "a screen reader runs on this machine";
  // The wrapper runs "orca" from the PATH: here a stand-in of that name.
  ravelintest::TempFolder folder("reader-wrapper");
  ravelintest::InstallStandIn(folder / "bin/orca");
  ScopedPath path(folder / "bin");
  Ravelix::ModuleScreenReader module(Ravelix::ModuleScreenReader::NVDA_v20100219);
  module.SetNVDAExecutablePath(kReaderWrapper);
  module.Initialize();
  ravelintest::BoxRecorder boxes;

  platform::Process outside;
  ASSERT_TRUE(outside.Start(kReaderWrapper));
  ASSERT_TRUE(ravelintest::Eventually([] { return ravelintest::ProgramRuns("orca"); }));
  module.StartReading();
  EXPECT_FALSE(module.IsReading());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "WARNING M0027: Screen reader is already running!\n");
  outside.Terminate();

  // The module's own reader is found the same way: a second start adds none.
  module.StartReading();
  EXPECT_TRUE(module.IsReading());
  ASSERT_TRUE(ravelintest::Eventually([] { return CopiesOf("orca") == 1; }));
  module.StartReading();
  EXPECT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(CopiesOf("orca"), 1);
  module.StopReading();
  EXPECT_FALSE(ravelintest::ProgramRuns("orca"));
}

TEST(ReaderWrapper, AMissingScreenReaderIsShownOnThePage) {
  ravelintest::EnsureQtApplication();
  ravelintest::TempFolder folder("reader-missing");
  std::filesystem::create_directories(folder / "bin");
  ScopedPath path(folder / "bin");  // no screen reader on it
  if (!NoScreenReaderRuns()) GTEST_SKIP() << "a screen reader runs on this machine";
  Ravelix::ModuleScreenReader module(Ravelix::ModuleScreenReader::NVDA_v20100219);
  module.SetNVDAExecutablePath(kReaderWrapper);
  module.Initialize();
  GuiMultimodalTool_ScreenReader page(&module, nullptr);
  ravelintest::BoxRecorder boxes;
  page.GetStartButton()->click();
  if (!boxes.boxes.empty() && boxes.boxes[0].text.find("M0027") != std::string::npos)
    GTEST_SKIP() << "a screen reader started elsewhere on this machine meanwhile";
  EXPECT_EQ(EndStatusOf(page.GetStatusLabel(), "The screen reader is running."),
            kReaderWrapper + " ended with an error (exit status 1).");
  for (const ravelintest::Box& box : boxes.boxes)
    EXPECT_EQ(box.text,
              "WARNING M0026: Failed to start the screen reader application. The NVDA process "
              "could not be started.\n");
}

}  // namespace
