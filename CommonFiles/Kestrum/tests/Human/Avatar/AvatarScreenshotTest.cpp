// The skinned avatar drawn by the scene graph: a frame of the standing standard man seen from the
// front, under the virtual display the tests run on.
#include <gtest/gtest.h>

#include <osg/Camera>
#include <osg/Image>

#include "AvatarTestSupport.h"
#include "OsgOffscreen.h"

using namespace avatartest;

namespace {

// Reads the frame into the image after each draw.
struct ReadBack : public osg::Camera::DrawCallback {
  explicit ReadBack(osg::Image* target) : image(target) {}
  void operator()(osg::RenderInfo& info) const override {
    const osg::Viewport* vp = info.getCurrentCamera()->getViewport();
    image->readPixels(static_cast<int>(vp->x()), static_cast<int>(vp->y()),
                      static_cast<int>(vp->width()), static_cast<int>(vp->height()), GL_RGB,
                      GL_UNSIGNED_BYTE);
  }
  osg::ref_ptr<osg::Image> image;
};

}  // namespace

TEST(AvatarScreenshot, StandingManIsAboutOneSeventyFiveTall) {
  World world;
  Human man(Cal3DModule::MT_RamsisMan);
  ASSERT_TRUE(man.Load(kStandardAvatar));
  man.avatar()->Update();

  // 1 cm per pixel: x from -1 to 1 m, z from -0.25 to 2.25 m, looking at the man's front.
  const int width = 200, height = 250;
  osg::ref_ptr<osgViewer::Viewer> viewer = vantor::test::MakeOffscreenViewer(width, height);
  ASSERT_TRUE(viewer.valid()) << "no graphics context (run under xvfb-run)";
  viewer->setSceneData(man.human->GetOsgRepresentation());
  osg::Camera* camera = viewer->getCamera();
  camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
  camera->setProjectionMatrixAsOrtho(-1.0, 1.0, -0.25, 2.25, 0.1, 20.0);
  camera->setViewMatrixAsLookAt(osg::Vec3d(0, -5, 0), osg::Vec3d(0, 0, 0), osg::Vec3d(0, 0, 1));
  osg::ref_ptr<osg::Image> image = new osg::Image();
  camera->setFinalDrawCallback(new ReadBack(image.get()));
  viewer->realize();
  for (int i = 0; i < 2; ++i) viewer->frame();
  ASSERT_EQ(image->s(), width);
  ASSERT_EQ(image->t(), height);

  int lowest = height, highest = -1, lit = 0, left = width, right = -1;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const unsigned char* p = image->data(column, row);
      if (p[0] + p[1] + p[2] > 0) {
        ++lit;
        lowest = std::min(lowest, row);
        highest = std::max(highest, row);
        left = std::min(left, column);
        right = std::max(right, column);
      }
    }
  ASSERT_GT(lit, 1000) << "the frame is blank";
  const double tall = (highest - lowest + 1) * 0.01;
  EXPECT_NEAR(tall, 1.75, 0.03);
  EXPECT_NEAR(lowest * 0.01 - 0.25, 0.0, 0.02) << "the soles stand on the floor";
  // The skin follows the corrected skeleton: arms hang beside the body, not held out.
  EXPECT_LT((right - left + 1) * 0.01, 0.7);
}
