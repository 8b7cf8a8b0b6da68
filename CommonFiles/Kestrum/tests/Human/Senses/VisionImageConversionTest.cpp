// Scene-graph images into the vision model's blue-green-red, top-row-first images.
#include <gtest/gtest.h>

#include <osg/Image>
#include <osg/ref_ptr>

#include "Human/Senses/VisionModel.h"

namespace {

// A 2 x 2 image of the format whose byte k is first + k (rows bottom first, as the scene graph
// stores them).
osg::ref_ptr<osg::Image> Numbered(GLenum format, GLenum type, int bytesPerPixel) {
  osg::ref_ptr<osg::Image> image = new osg::Image;
  image->allocateImage(2, 2, 1, format, type, 1);
  for (int k = 0; k < 4 * bytesPerPixel; ++k) image->data()[k] = static_cast<unsigned char>(k + 1);
  return image;
}

TEST(VisionImageConversion, FormatsOfBytes) {
  struct Case {
    GLenum format;
    int bytesPerPixel;
    cv::Vec3b topLeft, bottomRight;  // blue, green, red
  };
  const Case cases[] = {
      {GL_RGB, 3, cv::Vec3b(9, 8, 7), cv::Vec3b(6, 5, 4)},
      {GL_RGBA, 4, cv::Vec3b(11, 10, 9), cv::Vec3b(7, 6, 5)},
      {GL_LUMINANCE, 1, cv::Vec3b(3, 3, 3), cv::Vec3b(2, 2, 2)},
  };
  for (const Case& c : cases) {
    const cv::Mat converted =
        VisionModel::convertOSGImageToOpenCV(Numbered(c.format, GL_UNSIGNED_BYTE, c.bytesPerPixel));
    ASSERT_EQ(converted.size(), cv::Size(2, 2)) << c.format;
    ASSERT_EQ(converted.type(), CV_8UC3);
    EXPECT_EQ(converted.at<cv::Vec3b>(0, 0), c.topLeft) << c.format;
    EXPECT_EQ(converted.at<cv::Vec3b>(1, 1), c.bottomRight) << c.format;
  }
}

TEST(VisionImageConversion, OtherImagesLeaveTheTarget) {
  cv::Mat target(3, 3, CV_8UC3, cv::Scalar::all(7));
  VisionModel::ConvertOSGImageToOpenCV(nullptr, target);
  EXPECT_TRUE(VisionModel::convertOSGImageToOpenCV(nullptr).empty());
  testing::internal::CaptureStdout();
  VisionModel::ConvertOSGImageToOpenCV(Numbered(GL_BGR, GL_UNSIGNED_BYTE, 3), target);
  // Pixels of floats would be misread as bytes: refused like an unknown format.
  VisionModel::ConvertOSGImageToOpenCV(Numbered(GL_RGB, GL_FLOAT, 12), target);
  const std::string notices = testing::internal::GetCapturedStdout();
  EXPECT_NE(notices.find("osgImage2IplImage: Error, unrecognized image depth."), std::string::npos);
  EXPECT_EQ(target.size(), cv::Size(3, 3));
  EXPECT_EQ(target.at<cv::Vec3b>(2, 2), cv::Vec3b(7, 7, 7));
}

TEST(VisionImageConversion, EyeTakesTheImageSize) {
  VisionModel model;
  model.SetInputImage(1, Numbered(GL_RGB, GL_UNSIGNED_BYTE, 3).get());
  EXPECT_EQ(model.GetVisionImage(1).size(), cv::Size(2, 2));
  model.Update(1);
  const unsigned char* raw = model.GetVisionData(1);
  ASSERT_NE(raw, nullptr);
  // Back in the host's layout: rows of 8 bytes (6 padded to 8), bottom row first.
  EXPECT_EQ(raw[0], 1);
  EXPECT_EQ(raw[8 + 5], 12);
}

}  // namespace
