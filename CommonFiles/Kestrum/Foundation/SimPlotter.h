#pragma once
// A 2-D plot in an image window: lines, filled points, paths and texts are drawn in value
// coordinates into a BGR image, which the window shows after each Update(). The value ranges of
// the two axes map onto the image's width and height, with y pointing up.
//
// Without a display the plotter still draws into its image; it only never opens the window.
#include "CopyPolicy.h"

#include <string>

#include <opencv2/core.hpp>
#include <osg/Vec4d>

class SimPath;

class SimPlotter {
 public:
  // Creates the black image of height rows and width columns and shows the window at once.
  SimPlotter(const char* name, unsigned int width, unsigned int height, double xMin, double xMax,
             double yMin, double yMax);
  // The window stays open.
  ~SimPlotter();
  // A copy shares the image buffer with the source (reference counted).
  VANTOR_DEFAULT_COPY_AND_MOVE(SimPlotter);

  void DrawLine(const double& x1, const double& y1, const double& x2, const double& y2,
                osg::Vec4d color);
  // A filled disc; the radius is a value-space length measured along x.
  void DrawPoint(const double& x, const double& y, const double& radius, osg::Vec4d color);
  void DrawAxisX();
  void DrawAxisY();
  // The path points (x and y only): as lines from the last point back to the first, or as points
  // of radius 0.01.
  void DrawPath(SimPath* path, bool asLines, osg::Vec4d color);
  // The text with its baseline origin at (x, y).
  void DrawTextW(const char* text, const double& x, const double& y, double scale,
                 osg::Vec4d color);
  // Shows the current image and lets the window process its events for 1 ms.
  void Update();

  // The image drawn so far (BGR, 8 bits per channel), e.g. to save it.
  const cv::Mat& GetImage() const { return m_image; }
  // Whether a window shows the image (false without a display).
  bool HasWindow() const { return m_hasWindow; }

 private:
  void updateWindow();
  void coordToMat(const double& x, const double& y, int& column, int& row);
  void scaleToMat(const double& length, int& pixels);
  cv::Scalar colorToScalar(const osg::Vec4d& color);

  std::string m_windowName;
  cv::Mat m_image;
  double m_xMin;
  double m_xMax;
  double m_yMin;
  double m_yMax;
  bool m_hasWindow;
};
