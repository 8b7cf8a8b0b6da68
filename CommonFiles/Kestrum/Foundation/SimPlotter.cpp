#include "Foundation/SimPlotter.h"

#include <vector>

#include <opencv2/imgproc.hpp>

#include "Display/Display.h"
#include "Foundation/SimPath.h"
#include "ImageOutput/ImageOutput.h"

SimPlotter::SimPlotter(const char* name, unsigned int width, unsigned int height, double xMin,
                       double xMax, double yMin, double yMax)
    : m_windowName(name),
      m_image(static_cast<int>(height), static_cast<int>(width), CV_8UC3, cv::Scalar::all(0)),
      m_xMin(xMin),
      m_xMax(xMax),
      m_yMin(yMin),
      m_yMax(yMax),
      m_hasWindow(platform::CanOpenWindows()) {
  if (m_hasWindow) platform::NamedWindow(m_windowName, platform::kWindowAutoSize);
  updateWindow();
}

SimPlotter::~SimPlotter() {}

void SimPlotter::DrawLine(const double& x1, const double& y1, const double& x2, const double& y2,
                          osg::Vec4d color) {
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  coordToMat(x1, y1, c1, r1);
  coordToMat(x2, y2, c2, r2);
  cv::line(m_image, cv::Point(c1, r1), cv::Point(c2, r2), colorToScalar(color), 1, cv::LINE_AA, 0);
}

void SimPlotter::DrawPoint(const double& x, const double& y, const double& radius,
                           osg::Vec4d color) {
  int column = 0, row = 0, pixels = 0;
  coordToMat(x, y, column, row);
  scaleToMat(radius, pixels);
  cv::circle(m_image, cv::Point(column, row), pixels, colorToScalar(color), -1, cv::LINE_AA, 0);
}

void SimPlotter::DrawAxisX() { DrawLine(m_xMin, 0.0, m_xMax, 0.0, osg::Vec4d(1, 1, 1, 1)); }

void SimPlotter::DrawAxisY() { DrawLine(0.0, m_yMin, 0.0, m_yMax, osg::Vec4d(1, 1, 1, 1)); }

void SimPlotter::DrawPath(SimPath* path, bool asLines, osg::Vec4d color) {
  const std::vector<double*>& points = path->GetPointVector();
  if (asLines) {
    for (std::size_t i = points.size(); i > 1; --i)
      DrawLine(points[i - 1][0], points[i - 1][1], points[i - 2][0], points[i - 2][1], color);
  } else {
    for (double* p : points) DrawPoint(p[0], p[1], 0.01, color);
  }
}

void SimPlotter::DrawTextW(const char* text, const double& x, const double& y, double scale,
                           osg::Vec4d color) {
  int column = 0, row = 0;
  coordToMat(x, y, column, row);
  cv::putText(m_image, text, cv::Point(column, row), cv::FONT_HERSHEY_SIMPLEX, scale,
              colorToScalar(color), 1, cv::LINE_AA, false);
}

void SimPlotter::Update() { updateWindow(); }

void SimPlotter::updateWindow() {
  if (!m_hasWindow) return;
  platform::ShowImage(m_windowName, m_image);
  platform::WaitKey(1);
}

void SimPlotter::coordToMat(const double& x, const double& y, int& column, int& row) {
  const double width = m_image.cols;
  const double height = m_image.rows;
  column = static_cast<int>((width / (m_xMax - m_xMin)) * (x - m_xMin));
  row = static_cast<int>(height - (height / (m_yMax - m_yMin)) * (y - m_yMin));
}

void SimPlotter::scaleToMat(const double& length, int& pixels) {
  pixels = static_cast<int>(m_image.cols * length / (m_xMax - m_xMin));
}

cv::Scalar SimPlotter::colorToScalar(const osg::Vec4d& color) {
  return cv::Scalar(255.0 * color.b(), 255.0 * color.g(), 255.0 * color.r(), 0.0);
}
