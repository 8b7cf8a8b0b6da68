#include "Foundation/SimPlotter.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "Foundation/SimPath.h"
#include "TestSupport.h"

namespace {

const osg::Vec4d kRed(1, 0, 0, 1);
const osg::Vec4d kGreen(0, 1, 0, 0.2);

cv::Vec3b pixel(const SimPlotter& p, int column, int row) {
  return p.GetImage().at<cv::Vec3b>(row, column);
}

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

SimPath* rawPath(const std::vector<osg::Vec3d>& points) {
  SimPath* path = new SimPath;
  for (const osg::Vec3d& p : points) {
    const double xyz[3] = {p.x(), p.y(), p.z()};
    path->AddRawPoint(xyz);
  }
  path->GeneratePath(SimPath::GM_RawPoints, 1.0, false);
  return path;
}

bool lit(const SimPlotter& p, int column, int row) {
  return pixel(p, column, row) != cv::Vec3b(0, 0, 0);
}

TEST_F(HeadlessPlotter, PathsAsLinesOrPoints) {
  // Over [0, 10] x [0, 10] on 100 by 100 pixels a value unit is ten pixels.
  std::unique_ptr<SimPath> none(rawPath({}));
  std::unique_ptr<SimPath> one(rawPath({{5, 5, 0}}));
  std::unique_ptr<SimPath> corner(rawPath({{1, 1, 7}, {8, 1, 7}, {8, 8, 7}}));
  SimPlotter p("path", 100, 100, 0, 10, 0, 10);
  p.DrawPath(none.get(), true, kRed);
  p.DrawPath(one.get(), true, kRed);
  EXPECT_EQ(cv::countNonZero(p.GetImage().reshape(1)), 0);

  // Segments 2 to 1 and 1 to 0 only: the bottom edge (row 90) and the right edge (column 80).
  p.DrawPath(corner.get(), true, kRed);
  EXPECT_TRUE(lit(p, 40, 90));
  EXPECT_TRUE(lit(p, 80, 50));
  EXPECT_FALSE(lit(p, 45, 45));  // no closing segment from 2 back to 0
  EXPECT_FALSE(lit(p, 40, 20));

  // As points: a disc of radius 0.01 (0.1 pixel, cut to 0) on each path point.
  SimPlotter q("points", 100, 100, 0, 10, 0, 10);
  q.DrawPath(corner.get(), false, kRed);
  EXPECT_TRUE(lit(q, 10, 90));
  EXPECT_TRUE(lit(q, 80, 90));
  EXPECT_TRUE(lit(q, 80, 20));
  EXPECT_FALSE(lit(q, 40, 90));
}

// The plot of a splined path with its axes, written as PNG and read back unchanged.
TEST_F(HeadlessPlotter, PlottedPathWritesToPng) {
  vantor::test::ScopedWorkDir dir;
  SimPath path;
  const double raw[4][3] = {{-2.5, -2.5, 0}, {-1, 2, 0}, {1, -2, 0}, {2.5, 2.5, 0}};
  for (const double* p : raw) path.AddRawPoint(p);
  path.GeneratePath(SimPath::GM_Spline, 1.0, false);
  ASSERT_GT(path.GetNumPoints(), 4u);

  const double pi = 3.141592653589793;
  SimPlotter plot("limits", 500, 500, -pi, pi, -pi, pi);
  plot.DrawAxisX();
  plot.DrawAxisY();
  plot.DrawPath(&path, true, osg::Vec4d(0, 0.5, 1, 1));
  plot.DrawTextW("swivel", -3.0, 2.8, 0.5, osg::Vec4d(1, 1, 0, 1));
  plot.Update();
  const std::string file = dir.File("path.png");
  ASSERT_TRUE(cv::imwrite(file, plot.GetImage()));

  const cv::Mat back = cv::imread(file, cv::IMREAD_COLOR);
  ASSERT_EQ(back.size(), plot.GetImage().size());
  EXPECT_EQ(cv::norm(back, plot.GetImage(), cv::NORM_INF), 0.0);
  // The path's pixels (blue, no red: the axes are white, the text yellow) cover the box of its
  // points, mapped with column = 500 (x + pi) / 2 pi and row = 500 - 500 (y + pi) / 2 pi.
  double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
  for (double* p : path.GetPointVector()) {
    xMin = std::min(xMin, p[0]);
    xMax = std::max(xMax, p[0]);
    yMin = std::min(yMin, p[1]);
    yMax = std::max(yMax, p[1]);
  }
  const double perUnit = 500 / (2 * pi);
  std::vector<cv::Mat> channels;
  cv::split(back, channels);
  const cv::Mat pathPixels = (channels[0] > 0) & (channels[2] == 0);
  const cv::Rect box = cv::boundingRect(pathPixels);
  EXPECT_NEAR(box.x, perUnit * (xMin + pi), 2);
  EXPECT_NEAR(box.x + box.width - 1, perUnit * (xMax + pi), 2);
  EXPECT_NEAR(box.y, 500 - perUnit * (yMax + pi), 2);
  EXPECT_NEAR(box.y + box.height - 1, 500 - perUnit * (yMin + pi), 2);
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
