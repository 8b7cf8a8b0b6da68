#pragma once
// Synthetic eye images for the vision model's tests: deterministic, made in memory.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace visiontest {

// A 200 x 160 scene: a colour gradient, a fine checkerboard patch, a dark area with a white
// lamp, and saturated colour patches.
inline cv::Mat Scene() {
  cv::Mat image(160, 200, CV_8UC3);
  for (int y = 0; y < image.rows; ++y)
    for (int x = 0; x < image.cols; ++x)
      image.at<cv::Vec3b>(y, x) =
          cv::Vec3b(static_cast<unsigned char>(x + 20), static_cast<unsigned char>(y + 40),
                    static_cast<unsigned char>(220 - x));
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 60; ++x)
      image.at<cv::Vec3b>(y, x) = ((x + y) % 2) ? cv::Vec3b(240, 240, 240) : cv::Vec3b(20, 20, 20);
  cv::rectangle(image, cv::Rect(110, 90, 80, 60), cv::Scalar(30, 30, 30), cv::FILLED);
  cv::rectangle(image, cv::Rect(140, 110, 20, 20), cv::Scalar(255, 255, 255), cv::FILLED);
  cv::rectangle(image, cv::Rect(10, 100, 20, 20), cv::Scalar(0, 0, 255), cv::FILLED);
  cv::rectangle(image, cv::Rect(40, 100, 20, 20), cv::Scalar(0, 255, 0), cv::FILLED);
  cv::rectangle(image, cv::Rect(70, 100, 20, 20), cv::Scalar(255, 0, 0), cv::FILLED);
  return image;
}

// A uniform image of the default field size.
inline cv::Mat Uniform(unsigned char b, unsigned char g, unsigned char r) {
  return cv::Mat(160, 200, CV_8UC3, cv::Scalar(b, g, r));
}

// The number of bytes that differ, per channel (blue, green, red).
inline cv::Vec3i ChangedPerChannel(const cv::Mat& a, const cv::Mat& b) {
  cv::Mat channelsA[3], channelsB[3];
  cv::split(a, channelsA);
  cv::split(b, channelsB);
  cv::Vec3i changed;
  for (int c = 0; c < 3; ++c) changed[c] = cv::countNonZero(channelsA[c] != channelsB[c]);
  return changed;
}

}  // namespace visiontest
