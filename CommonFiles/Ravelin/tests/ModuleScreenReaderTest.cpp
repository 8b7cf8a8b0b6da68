#include "ModuleScreenReader.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>

#include "GuiMultimodalTool_ScreenReader.h"
#include "support/ProgramFiles.h"
#include "support/RavelinTestSupport.h"

using Ravelix::ModuleScreenReader;

namespace {

// A screen-reader module on a stand-in program.
class ScreenReaderFixture : public ::testing::Test {
 protected:
  ScreenReaderFixture()
      : folder("reader"),
        programName(ravelintest::UniqueProgramName("reader-standin")),
        program(ravelintest::InstallStandIn(folder / programName)),
        module(ModuleScreenReader::NVDA_v20100219) {
    ravelintest::EnsureQtApplication();
    module.SetNVDAExecutablePath(program);
  }
  // Runs even when an ASSERT ends a test early, so a reader the module started is stopped before
  // the members go. One test has already called Terminate by then, so a second call has to be
  // harmless.
  ~ScreenReaderFixture() override { module.Terminate(); }

  // Members are initialised in this order: program is built from folder and programName, so both
  // must stay above it.
  ravelintest::TempFolder folder;
  std::string programName;
  std::string program;
  ModuleScreenReader module;
  ravelintest::BoxRecorder boxes;
};

TEST_F(ScreenReaderFixture, StartsOneReaderAndStopsIt) {
  EXPECT_EQ(module.GetSubTypeStr(), "NVDA_v20100219");
  module.Initialize();
  EXPECT_FALSE(module.IsReading());
  module.StopReading();  // nothing started: nothing happens
  EXPECT_TRUE(boxes.boxes.empty());

  module.StartReading();
  EXPECT_TRUE(module.IsReading());
  EXPECT_TRUE(ravelintest::ProgramRuns(programName));
  // Kept to show that the refused second start leaves the same process in place; a replaced reader
  // would have another id.
  const pid_t first = platform::Process::FindProcessId(programName);

  // A second start finds the module's own reader running.
  module.StartReading();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "WARNING M0027: Screen reader is already running!\n");
  EXPECT_EQ(platform::Process::FindProcessId(programName), first);

  module.StopReading();
  EXPECT_FALSE(module.IsReading());
  EXPECT_FALSE(ravelintest::ProgramRuns(programName));
  module.StartReading();
  EXPECT_TRUE(module.IsReading());
  EXPECT_NE(platform::Process::FindProcessId(programName), 0);
  module.Terminate();
  EXPECT_FALSE(ravelintest::ProgramRuns(programName));
}

TEST_F(ScreenReaderFixture, AReaderStartedElsewhereIsLeftAloneAndFailuresAreReported) {
  platform::Process outside;
  ASSERT_TRUE(outside.Start(program));
  // The module must not be asked before the outside reader can be found by name, or it could start
  // one of its own.
  ASSERT_TRUE(ravelintest::Eventually([&] { return ravelintest::ProgramRuns(programName); }));
  module.StartReading();
  EXPECT_FALSE(module.IsReading());
  EXPECT_TRUE(outside.IsRunning());
  outside.Terminate();

  // The file exists, so Initialize has nothing to report, but it is no program, so the failure
  // shows only at StartReading.
  ravelintest::WriteFile(folder / "plain-file", "text");
  ModuleScreenReader plain(ModuleScreenReader::NVDA_v20100219);
  plain.SetNVDAExecutablePath(folder / "plain-file");
  plain.Initialize();  // the file opens
  plain.StartReading();
  EXPECT_FALSE(plain.IsReading());
  // The recorder collects over both modules: box 0 came from the fixture's module above, box 1
  // from this one.
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, "WARNING M0027: Screen reader is already running!\n");
  EXPECT_EQ(boxes.boxes[1].text,
            "WARNING M0026: Failed to start the screen reader application. The NVDA process could "
            "not be started.\n");

  ModuleScreenReader missing(ModuleScreenReader::NVDA_v20100219);
  missing.SetNVDAExecutablePath(folder / "no-such-reader");
  EXPECT_EQ(ravelintest::ErrorBoxOf([&] { missing.Initialize(); }),
            "ERROR M0023: Could find NVDA executable at the specified path! Please check the "
            "configuration of the Screen Reader module and restart the application.\n");
}

TEST_F(ScreenReaderFixture, PageStartsAndStopsTheReaderAndOpensTheSampleInAnEditor) {
  const std::string editorName = ravelintest::UniqueProgramName("editor-standin");
  GuiMultimodalTool_ScreenReader::SetTextEditorProgram(
      ravelintest::InstallStandIn(folder / editorName));
  module.Initialize();
  GuiMultimodalTool_ScreenReader page(&module, nullptr);
  EXPECT_EQ(page.GetStartButton()->text(), "Start Screen Reader");
  EXPECT_EQ(page.GetStopButton()->text(), "Stop Screen Reader");
  page.GetStartButton()->click();
  EXPECT_TRUE(module.IsReading());
  page.GetStopButton()->click();
  EXPECT_FALSE(module.IsReading());

  // Every press starts a new editor with the sample file.
  setenv("STANDIN_RECORD", (folder / "editor.txt").c_str(), 1);
  setenv("STANDIN_SECONDS", "0", 1);
  // The variables are set before the clicks because a started program takes its environment from
  // the test at that moment.
  page.GetSampleButton()->click();
  page.GetSampleButton()->click();
  // The editors run on their own, so the record is polled until both clicks have left their entry.
  EXPECT_TRUE(ravelintest::Eventually([&] {
    return ravelintest::ReadFile(folder / "editor.txt") ==
           "Data_MultimodalInterfaces/Penguin.txt\n--\n"
           "Data_MultimodalInterfaces/Penguin.txt\n--\n";
  }));
  unsetenv("STANDIN_RECORD");
  unsetenv("STANDIN_SECONDS");
}

}  // namespace
