/*
 * The tests run the head tracking page against a simulated Wii remote on an X display of their
 * own. A test places infrared dots on the remote, lets Qt's timers run through RunEvents, and then
 * reads the module, the widgets or the drawn image. Standard output is captured from before the
 * page is built until TearDown, and gtest permits one capture at a time, so a test that checks
 * output closes the running capture first and leaves a new one open at its end.
 */
#include "GuiMultimodalTool_WiiHeadTracking.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "ModuleWiiHeadTracking.h"
#include "PrivateDisplay.h"
#include "WiiGlWidget.h"
#include "WiiRemote/WiiRemote.h"
#include "support/ProgramFiles.h"
#include "support/RavelinTestSupport.h"

using Ravelix::ModuleWiiHeadTracking;

namespace {

// The page needs OpenGL: these cases run on the X display (virtual in the test run).
class HeadTrackingPageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A display of its own: the page moves the pointer.
    if (!display.Started()) GTEST_SKIP() << "the infrared view needs an X display (Xvfb)";
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Qt picks its platform plugin when the application object is made, so QT_QPA_PLATFORM has to
    // be set before this call.
    ravelintest::EnsureQtApplication();
    // Plugged-in remotes are not tied to one fixture; this clears them so that the test sees just
    // the one added next.
    platform::UnplugAllWiiRemotes();
    remote = platform::PlugInSimulatedWiiRemote();
    module = std::make_unique<ModuleWiiHeadTracking>();
    module->Initialize();
    testing::internal::CaptureStdout();
    page = std::make_unique<GuiMultimodalTool_WiiHeadTracking>(module.get(), nullptr);
  }
  void TearDown() override {
    // TearDown also runs when SetUp skipped the test. Then there is no page, no module and no open
    // capture to end.
    if (!page) return;
    // The page was given a plain pointer to the module, so it goes before the module is
    // terminated.
    page.reset();
    module->Terminate();
    testing::internal::GetCapturedStdout();
  }
  // Lets the timers run for the milliseconds.
  static void RunEvents(int milliseconds) {
    // The single shot ends the event loop started below; until it fires, the page's own timers run
    // as they would in the program.
    QTimer::singleShot(milliseconds, [] { QApplication::exit(0); });
    QApplication::exec();
  }
  // Finds the button by its caption and gives null if there is none. The tests click the result
  // directly, so the caption here must match the page's.
  QPushButton* CalibrateButton() {
    for (QPushButton* button : page->findChildren<QPushButton*>())
      if (button->text() == "Calibrate") return button;
    return nullptr;
  }
  // Declared first so that it is destroyed last, after the members that may still use the display.
  vantortest::PrivateDisplay display;
  std::shared_ptr<platform::SimulatedWiiRemote> remote;
  std::unique_ptr<ModuleWiiHeadTracking> module;
  std::unique_ptr<GuiMultimodalTool_WiiHeadTracking> page;
};

TEST_F(HeadTrackingPageFixture, ControlsStartAsTheModuleExpects) {
  EXPECT_EQ(page->GetMovementChooser()->currentText(), "4-Directional");
  EXPECT_EQ(module->GetMouseMoveType(), ModuleWiiHeadTracking::FourDirectional);
  EXPECT_EQ(page->GetVelocitySlider()->value(), 5);
  // The velocity is 20 times the slider value: 5 gives 100, and below 1 gives 20 and 10 gives 200.
  EXPECT_EQ(module->GetMouseVelocity(), 100.0);
  EXPECT_FALSE(page->GetTrackerBox()->isEnabled());
  EXPECT_EQ(page->GetPointerTimer()->interval(), 16);
  EXPECT_EQ(page->GetGLWidget()->sizeHint(), QSize(1000, 1000));

  // Drops what was printed while the page was built, so that the text compared below holds the two
  // slider messages alone.
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  page->GetVelocitySlider()->setValue(1);
  EXPECT_EQ(module->GetMouseVelocity(), 20.0);
  page->GetVelocitySlider()->setValue(10);
  EXPECT_EQ(module->GetMouseVelocity(), 200.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Mouse velocity changed to: 20\nMouse velocity changed to: 200\n");
  testing::internal::CaptureStdout();
  // QComboBox sends activated for a user's choice, not for setCurrentIndex, hence the direct
  // signal.
  emit page->GetMovementChooser()->activated(1);
  EXPECT_EQ(module->GetMouseMoveType(), ModuleWiiHeadTracking::EightDirectional);
}

TEST_F(HeadTrackingPageFixture, CalibrationEnablesTrackingAndTheTimerDrivesThePointer) {
  ravelintest::BoxRecorder boxes;
  RunEvents(100);  // the view connects the remote
  ASSERT_TRUE(module->IsConnected());
  CalibrateButton()->click();  // no dot yet
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "WARNING M074: Could not detect IR Led. Please point the wii-remote towards the IR "
            "Led and retry.\n");
  EXPECT_FALSE(page->GetTrackerBox()->isEnabled());

  remote->SetSingleDot(0.5, 0.5, 4);
  // Gives the new dot time to reach the module before the second calibration.
  RunEvents(50);
  CalibrateButton()->click();
  EXPECT_TRUE(page->GetTrackerBox()->isEnabled());
  page->GetTrackerBox()->setChecked(true);
  EXPECT_TRUE(module->IsMouseLocked());
  EXPECT_DOUBLE_EQ(module->GetPointerX(), module->GetScreenMaxX() * 0.5);

  // The head turns right: every 16 ms the pointer goes right.
  remote->SetSingleDot(0.7, 0.5, 4);
  // At 16 ms a step this allows about twelve steps. The dot's height stayed at 0.5, so the
  // vertical position must not move at all.
  RunEvents(200);
  EXPECT_GT(module->GetPointerX(), module->GetScreenMaxX() * 0.5 + 10);
  EXPECT_DOUBLE_EQ(module->GetPointerY(), module->GetScreenMaxY() * 0.5);

  // The module unlocks itself (the stop-tracking voice command): the box follows.
  module->ExecuteCommand(ModuleWiiHeadTracking::StopTracking);
  // The box changes only once the page's timers have run again after the command.
  RunEvents(50);
  EXPECT_FALSE(page->GetTrackerBox()->isChecked());
}

TEST_F(HeadTrackingPageFixture, ViewDrawsTheDotsAndTheTrackedPoint) {
  page->resize(500, 400);
  page->show();
  platform::WiiIrDots dots;
  dots[0] = {true, 0.2, 0.3, 2};
  dots[1] = {true, 0.7, 0.6, 5};
  dots[2] = {true, 0.5, 0.5, 0};  // size 0: not drawn
  remote->SetDots(dots);
  RunEvents(150);
  ASSERT_TRUE(module->Calibrate(5));  // centre at the larger dot
  remote->SetSingleDot(0.2, 0.3, 3);
  dots[3] = {true, 0.2, 0.3, 3};
  remote->SetDots(dots);
  RunEvents(150);

  const QImage image = page->GetGLWidget()->grabFrameBuffer();
  image.save("wii-view.png");
  ASSERT_FALSE(image.isNull());
  // The colours are counted within ranges, not matched exactly. No pixel counts as both purple and
  // red, since purple needs blue above 100 and red needs it below 50. Background accepts red and
  // green values from 24 to 28.
  int purple = 0, red = 0, background = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 100 && c.blue() > 100 && c.green() < 50) ++purple;
      if (c.red() > 200 && c.green() < 50 && c.blue() < 50) ++red;
      if (std::abs(c.red() - 26) < 3 && std::abs(c.green() - 26) < 3) ++background;
    }
  EXPECT_GT(purple, 20);
  EXPECT_GT(red, 20);
  EXPECT_GT(background, image.width() * image.height() / 2);
}

// Without a remote the view keeps trying on every idle pass, and writes nothing while it does;
// the one line comes when a remote answers.
TEST_F(HeadTrackingPageFixture, AnIdlePageWithoutARemoteWritesNothing) {
  // No events have run since SetUp, so the remote goes before the view has had a chance to connect
  // it.
  platform::UnplugAllWiiRemotes();
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  RunEvents(400);
  EXPECT_FALSE(module->IsConnected());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Opened before the remote is plugged in, so that the connection message cannot slip past the
  // capture.
  testing::internal::CaptureStdout();
  remote = platform::PlugInSimulatedWiiRemote();
  RunEvents(300);
  EXPECT_TRUE(module->IsConnected());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wii remote connected!\n");
  testing::internal::CaptureStdout();  // TearDown takes it
}

}  // namespace
