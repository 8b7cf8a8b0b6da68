#include "Foundation/SimPlotter.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "TestSupport.h"

namespace {

const osg::Vec4d kRed(1, 0, 0, 1);
const osg::Vec4d kGreen(0, 1, 0, 0.2);

cv::Vec3b pixel(const SimPlotter& p, int column, int row) { return p.GetImage().at<cv::Vec3b>(row, column); }

// Anti-aliased lines spread over neighbouring pixels: the row (or column) where a line crossing
// the given column (row) is brightest.
int brightestRow(const SimPlotter& p, int column) {
  cv::Point best;
  cv::Mat gray;
  cv::cvtColor(p.GetImage().col(column), gray, cv::COLOR_BGR2GRAY);
  cv::minMaxLoc(gray, nullptr, nullptr, nullptr, &best);
  return best.y;
}
int brightestColumn(const SimPlotter& p, int row) {
  cv::Point best;
  cv::Mat gray;
  cv::cvtColor(p.GetImage().row(row), gray, cv::COLOR_BGR2GRAY);
  cv::minMaxLoc(gray, nullptr, nullptr, nullptr, &best);
  return best.x;
}

// Each test case runs in its own process: without DISPLAY the plotter must not open a window
// (the image toolkit would end the process) but still draw.
class HeadlessPlotter : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("DISPLAY"); }
};

TEST_F(HeadlessPlotter, StartsBlackWithTheGivenSizeAndNoWindow) {
  SimPlotter p("plot", 400, 200, 0, 4, 0, 2);
  EXPECT_FALSE(p.HasWindow());
  EXPECT_EQ(p.GetImage().cols, 400);
  EXPECT_EQ(p.GetImage().rows, 200);
  EXPECT_EQ(p.GetImage().type(), CV_8UC3);
  EXPECT_EQ(cv::countNonZero(p.GetImage().reshape(1)), 0);
  p.Update();  // nothing to show, nothing happens
}

// Values map to (column, row) with y up: (1, 0.5) -> (100, 150), (4, 2) -> (400, 0), (0, 0) ->
// (0, 200). A point therefore lands on those pixels (inside the image) in pure colours.
TEST_F(HeadlessPlotter, ValuesMapToPixelsWithYUp) {
  SimPlotter p("plot", 400, 200, 0, 4, 0, 2);
  p.DrawPoint(1.0, 0.5, 0.025, kRed);  // radius 2.5 pixels, cut to 2
  EXPECT_EQ(pixel(p, 100, 150), cv::Vec3b(0, 0, 255));
  EXPECT_EQ(pixel(p, 102, 150), cv::Vec3b(0, 0, 255));
  EXPECT_EQ(pixel(p, 100, 148), cv::Vec3b(0, 0, 255));
  EXPECT_EQ(pixel(p, 104, 150), cv::Vec3b(0, 0, 0));
  EXPECT_EQ(pixel(p, 100, 153), cv::Vec3b(0, 0, 0));
  cv::Mat red;
  cv::inRange(p.GetImage(), cv::Scalar(0, 0, 1), cv::Scalar(0, 0, 255), red);
  const cv::Rect box = cv::boundingRect(red);
  EXPECT_GE(box.x, 97);
  EXPECT_LE(box.x + box.width, 104);

  // A line over the whole x range at y = 1.5 lies on row 50; the top right corner (4, 2) is
  // column 400, just outside the image.
  p.DrawLine(0.0, 1.5, 4.0, 1.5, kGreen);
  EXPECT_EQ(brightestRow(p, 10), 50);
  EXPECT_EQ(brightestRow(p, 399), 50);
  const cv::Vec3b line = pixel(p, 10, 50);  // green; the alpha of the colour is dropped
  EXPECT_TRUE(line[0] == 0 && line[1] > 200 && line[2] == 0) << line;
  EXPECT_EQ(pixel(p, 10, 47), cv::Vec3b(0, 0, 0));
  EXPECT_EQ(pixel(p, 10, 53), cv::Vec3b(0, 0, 0));
  // Ranges that do not start at 0: y in [-1, 1] puts y = 0 on the middle row.
  SimPlotter q("centred", 100, 100, -1, 1, -1, 1);
  q.DrawAxisX();
  q.DrawAxisY();
  EXPECT_EQ(brightestRow(q, 10), 50);
  EXPECT_EQ(brightestColumn(q, 10), 50);
  const cv::Vec3b axis = pixel(q, 10, 50);
  EXPECT_TRUE(axis[0] > 200 && axis[0] == axis[1] && axis[1] == axis[2]);  // white
  EXPECT_EQ(pixel(q, 10, 10), cv::Vec3b(0, 0, 0));
}

TEST_F(HeadlessPlotter, TextAndCopiesShareTheImage) {
  SimPlotter p("plot", 200, 100, 0, 2, 0, 1);
  SimPlotter copy(p);
  p.DrawTextW("Kestrum", 0.1, 0.5, 0.6, osg::Vec4d(1, 1, 1, 1));
  // The text sits above its baseline (row 50) and starts near column 10.
  cv::Mat gray;
  cv::cvtColor(copy.GetImage(), gray, cv::COLOR_BGR2GRAY);
  const cv::Rect box = cv::boundingRect(gray);
  EXPECT_GT(box.area(), 0);
  EXPECT_LE(box.y + box.height, 52);
  EXPECT_GE(box.x, 9);
  EXPECT_LE(box.x, 14);
}

// With a display the window opens and shows the image; nothing breaks on repeated updates.
TEST(SimPlotterWindow, OpensAWindowWhenADisplayIsThere) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display in this run";
  SimPlotter p("window plot", 120, 80, 0, 1, 0, 1);
  EXPECT_TRUE(p.HasWindow());
  p.DrawLine(0, 0, 1, 1, kRed);
  p.Update();
  p.Update();
}

}  // namespace
