// The image output layer: OpenCV's file and window modules stay out of the process until an image
// is first written, and then write as cv::imwrite writes.
#include "ImageOutput/ImageOutput.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

bool mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find(library) != std::string::npos;
}

TEST(ImageOutput, TheModulesLoadOnTheFirstWriteAndTheImageReadsBack) {
  EXPECT_FALSE(platform::ImageOutputLoaded());
  EXPECT_FALSE(mapped("libopencv_imgcodecs"));
  EXPECT_FALSE(mapped("libopencv_highgui"));

  const std::string file = "image-output-" + std::to_string(getpid()) + ".png";
  cv::Mat image(3, 4, CV_8UC3, cv::Scalar(10, 20, 30));
  image.at<cv::Vec3b>(1, 2) = cv::Vec3b(200, 100, 50);
  ASSERT_TRUE(platform::WriteImage(file, image));
  EXPECT_TRUE(platform::ImageOutputLoaded());
  EXPECT_TRUE(mapped("libopencv_imgcodecs"));

  // A PNG of 4 x 3 pixels: the signature, then the header's width and height.
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(file.c_str());
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_EQ(static_cast<unsigned char>(bytes[19]), 4u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[23]), 3u);

  // A file that cannot be written, or of a format OpenCV does not know, is refused.
  EXPECT_FALSE(platform::WriteImage("no-such-folder/image.png", image));
  EXPECT_FALSE(platform::WriteImage("image.not-a-format", image));
}

}  // namespace
