// Screenshots of a drawn frame; needs a display (the tests run under Xvfb).
#include "Foundation/AdvanceScreenShotCallback.h"

#include <filesystem>

#include <osg/Image>
#include <osg/RenderInfo>
#include <osgDB/ReadFile>

#include <gtest/gtest.h>

#include "Foundation/OSGShapeCreator.h"
#include "OsgOffscreen.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

const int kWidth = 64, kHeight = 48;

// Files in the working folder besides the linked Data folder.
int FilesWritten() {
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("."))
    count += entry.path().filename() != "Data";
  return count;
}

// A viewer showing, in pixel units, a quad from (10.5, 10.5) to (50.5, 40.5) in translucent red
// over black, with our camera and the screenshot callback on its master camera.
class Screenshot : public testing::Test {
 protected:
  void SetUp() override {
    viewer = vantor::test::MakeOffscreenViewer(kWidth, kHeight);
    ASSERT_TRUE(viewer.valid()) << "no graphics context (run under xvfb-run)";
    osg::Camera* osgCamera = viewer->getCamera();
    osgCamera->setProjectionMatrixAsOrtho2D(0, kWidth, 0, kHeight);
    osgCamera->setViewMatrix(osg::Matrix::identity());
    osgCamera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    viewer->setSceneData(OSGShapeCreator::CreateOSGQuad("quad", {10.5, 10.5, 0}, {50.5, 10.5, 0},
                                                        {50.5, 40.5, 0}, {10.5, 40.5, 0},
                                                        osg::Vec4d(1, 0, 0, 0.3))
                             .get());
    viewer->realize();
    camera.reset(new platform::Camera("editorCam", osgCamera));
    callback = new AdvanceScreenShotCallback;
    camera->AddPostDrawCallback(*callback);
  }

  void Arm(const std::string& name, int mode) {
    callback->SetNameToOutput(name);
    callback->SetArmed(true);
    callback->SetImageMode(mode);
  }

  vantor::test::ScopedWorkDir dir;
  osg::ref_ptr<osgViewer::Viewer> viewer;
  std::unique_ptr<platform::Camera> camera;
  osg::ref_ptr<AdvanceScreenShotCallback> callback;
};

TEST_F(Screenshot, ArmedCallbackWritesTheNextFrameOnce) {
  EXPECT_FALSE(callback->IsArmed());
  viewer->frame();
  EXPECT_EQ(FilesWritten(), 0);

  Arm("first.png", 0);
  Arm("shot.png", 0);  // the last name given before the frame wins
  viewer->frame();
  EXPECT_FALSE(callback->IsArmed());
  EXPECT_FALSE(fs::exists("first.png"));
  ASSERT_TRUE(fs::exists("shot.png"));

  osg::ref_ptr<osg::Image> image = osgDB::readRefImageFile("shot.png");
  ASSERT_TRUE(image.valid());
  EXPECT_EQ(image->s(), kWidth);
  EXPECT_EQ(image->t(), kHeight);
  EXPECT_EQ(image->getPixelFormat(), GLenum(GL_RGB));
  // The outline is opaque, the fill shows the black background through alpha 0.3.
  const osg::Vec4 background = image->getColor(2, 2);
  const osg::Vec4 outline = image->getColor(30, 10);
  const osg::Vec4 fill = image->getColor(30, 25);
  EXPECT_NEAR(background.r(), 0.0f, 0.01f);
  EXPECT_NEAR(outline.r(), 1.0f, 0.01f);
  EXPECT_NEAR(fill.r(), 0.3f, 0.02f);
  EXPECT_NEAR(fill.g(), 0.0f, 0.01f);

  // Not armed again: the next frames write nothing.
  fs::remove("shot.png");
  viewer->frame();
  viewer->frame();
  EXPECT_EQ(FilesWritten(), 0);
}

TEST_F(Screenshot, DepthModeWritesTheDepthBuffer) {
  Arm("depth.png", 1);
  viewer->frame();
  osg::ref_ptr<osg::Image> image = osgDB::readRefImageFile("depth.png");
  ASSERT_TRUE(image.valid());
  EXPECT_EQ(image->s(), kWidth);
  EXPECT_EQ(osg::Image::computeNumComponents(image->getPixelFormat()), 1u);
  // Cleared depth is the far plane; the quad lies halfway between near and far.
  EXPECT_EQ(*image->data(2, 2), 255);
  EXPECT_NEAR(*image->data(30, 25), 127, 2);
}

TEST_F(Screenshot, UnwritableFileIsAWarningAndDrawingGoesOn) {
  Arm("no/such/folder/shot.png", 0);
  testing::internal::CaptureStdout();
  viewer->frame();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING ERROR: cannot write screenshot \"no/such/folder/shot.png\""),
            std::string::npos)
      << out;
  EXPECT_FALSE(callback->IsArmed());

  // The process is still here and the next armed frame is written.
  Arm("shot.png", 0);
  viewer->frame();
  EXPECT_TRUE(fs::exists("shot.png"));
}

// A camera that has no viewport yet has nothing to read: the armed shot is reported, not lost
// in silence, and the callback is disarmed.
TEST(ScreenshotWithoutViewport, IsReportedAndDisarmed) {
  vantor::test::ScopedWorkDir dir;
  platform::Camera camera("bare");
  ASSERT_EQ(camera.GetOSGCamera()->getViewport(), nullptr);
  osg::ref_ptr<AdvanceScreenShotCallback> callback = new AdvanceScreenShotCallback;
  callback->SetNameToOutput("shot.png");
  callback->SetArmed(true);
  osg::RenderInfo renderInfo;
  testing::internal::CaptureStdout();
  (*callback)(camera, renderInfo);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING ERROR: cannot write screenshot \"shot.png\""), std::string::npos)
      << out;
  EXPECT_FALSE(callback->IsArmed());
  EXPECT_EQ(FilesWritten(), 0);
}

}  // namespace
