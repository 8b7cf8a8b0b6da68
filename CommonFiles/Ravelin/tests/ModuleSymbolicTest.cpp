#include "ModuleSymbolic.h"

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "PrivateDisplay.h"
#include "ToneFile.h"
#include "support/ProgramFiles.h"
#include "support/RavelinTestSupport.h"
#include "support/ScreenGrab.h"

using Ravelix::ModuleSymbolic;

namespace {

cv::Vec3b PixelAt(const ModuleSymbolic& module, int x, int y) {
  return module.GetImage().at<cv::Vec3b>(y, x);
}

// A symbolic module drawing into its image only (no display in these cases).
class SymbolicImageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("DISPLAY", ":-1", 1);  // the window cannot open: the image is still drawn
    ravelintest::EnsureQtApplication();
    module.Initialize();
  }
  ModuleSymbolic module;
};

TEST_F(SymbolicImageFixture, ImageIsGreyAndColoursAreClampedIntoIt) {
  EXPECT_EQ(module.GetWindowName().rfind("WIN_", 0), 0u);
  EXPECT_EQ(module.GetImage().rows, 800);
  EXPECT_EQ(module.GetImage().cols, 600);
  EXPECT_EQ(PixelAt(module, 599, 799), cv::Vec3b(128, 128, 128));
  EXPECT_EQ(module.GetSubTypeStr(), "");

  module.SetWindowColor(1.2, -0.1, 0.5);
  EXPECT_EQ(PixelAt(module, 10, 10), cv::Vec3b(127, 0, 255));  // blue, green, red
  EXPECT_FALSE(module.IsWindowDisplayed());
}

TEST_F(SymbolicImageFixture, TextAccumulatesUntilTheNextColourAndResizingScales) {
  module.SetWindowColor(0, 0, 0);
  module.DisplayText("HELLO", 20, 100, 2.0, 3.0, 1.0, 1.0, 0.0);
  module.DisplayText("WORLD", 20, 300, 2.0, 3.0, 0.0, 1.0, 1.0);
  const cv::Mat& image = module.GetImage();
  EXPECT_GT(cv::countNonZero(image.rowRange(40, 110).reshape(1)), 500);
  EXPECT_GT(cv::countNonZero(image.rowRange(240, 310).reshape(1)), 500);
  EXPECT_EQ(cv::countNonZero(image.rowRange(500, 800).reshape(1)), 0);

  // The left half white, then scaled to 300 wide and 400 high: still the left half.
  module.SetWindowColor(0, 0, 0);
  cv::Mat(module.GetImage(), cv::Rect(0, 0, 300, 800)).setTo(cv::Scalar(255, 255, 255));
  module.SetWindowSize(300, 400);
  EXPECT_EQ(module.GetImage().cols, 300);
  EXPECT_EQ(module.GetImage().rows, 400);
  EXPECT_EQ(PixelAt(module, 10, 200), cv::Vec3b(255, 255, 255));
  EXPECT_EQ(PixelAt(module, 290, 200), cv::Vec3b(0, 0, 0));

  module.SetWindowColor(0, 0, 1);
  EXPECT_EQ(cv::countNonZero(module.GetImage().reshape(1)), 300 * 400);
  EXPECT_EQ(PixelAt(module, 150, 40), cv::Vec3b(255, 0, 0));
}

TEST_F(SymbolicImageFixture, SoundsPlayFromTheDataDirectoryOrLogError021) {
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  ravelintest::TempFolder folder("symbolic-sound");
  module.SetDataDir(folder.path());
  vantortest::WriteTone(folder / "beep.wav", 0.3);

  auto seconds = [](const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  testing::internal::CaptureStdout();
  EXPECT_GE(seconds([&] { module.PlaySoundFromFile("beep.wav", true); }), 0.25);
  EXPECT_LT(seconds([&] { module.PlaySoundFromFile("beep.wav", false); }), 0.2);
  module.StopAllSounds();
  module.PlaySoundFromFile("missing.wav", false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR 021: cannot play back audio file");
}

// Under a display: the window opens on the first drawing and shows the image on the screen.
TEST(SymbolicWindow, DrawingOpensTheWindowAndTheScreenShowsIt) {
  vantortest::PrivateDisplay display;  // no other test's window in the screenshot
  if (!display.Started()) GTEST_SKIP() << "needs an X display (Xvfb)";
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ravelintest::EnsureQtApplication();
  ModuleSymbolic module;
  module.Initialize();
  module.SetWindowSize(400, 300);
  ASSERT_TRUE(module.IsWindowDisplayed());
  module.HideWindow();
  EXPECT_FALSE(module.IsWindowDisplayed());

  module.SetWindowName("Symbols");  // hidden: shown under its new name
  EXPECT_TRUE(module.IsWindowDisplayed());
  EXPECT_EQ(module.GetWindowName(), "Symbols");
  module.SetWindowLocation(100, 120);
  module.SetWindowColor(0.0, 0.0, 1.0);
  module.DisplayText("Press OK", 40, 150, 1.5, 2.0, 1.0, 1.0, 1.0);
  for (int i = 0; i < 20; ++i) module.Wait(10), module.SetWindowLocation(100, 120);

  const cv::Mat screen = ravelintest::GrabScreen();
  ASSERT_FALSE(screen.empty());
  cv::imwrite("symbolic-window.png", screen);
  // Blue fills the window; the white text is inside it.
  cv::Mat blue;
  cv::inRange(screen, cv::Scalar(255, 0, 0), cv::Scalar(255, 0, 0), blue);
  EXPECT_GT(cv::countNonZero(blue), 400 * 300 / 2);
  cv::Mat white;
  const cv::Rect window = cv::boundingRect(blue);  // the image: blue, with the white text
  EXPECT_EQ(window.size(), cv::Size(400, 300));
  cv::inRange(screen(window), cv::Scalar(200, 200, 200), cv::Scalar(255, 255, 255), white);
  EXPECT_GT(cv::countNonZero(white), 200);
  module.Terminate();
  EXPECT_FALSE(module.IsWindowDisplayed());
}

}  // namespace
