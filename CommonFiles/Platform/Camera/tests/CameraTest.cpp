/*
 * Tests the camera wrapper on two levels. Plain tests cover the callback list, callback copies and
 * the conversion from placement to view matrix without drawing; the CameraFrames tests draw real
 * frames in an offscreen viewer and count the calls. The callbacks are held by osg::ref_ptr, so
 * the tests can also check who holds a reference through the counts.
 */
#include "Camera/Camera.h"

#include <osg/Camera>
#include <osg/Group>

#include <gtest/gtest.h>

#include "OsgOffscreen.h"

namespace {

// Records every call: which wrapper called and how often.
class CountingCallback : public platform::CameraDrawCallback {
 public:
  void operator()(platform::Camera& camera, osg::RenderInfo&) override {
    ++calls;
    lastCamera = &camera;
  }
  int calls = 0;
  platform::Camera* lastCamera = nullptr;
};

// A screenshot callback that writes nothing.
class NamedShot : public platform::ScreenShotCallback {
 public:
  void operator()(platform::Camera&, osg::RenderInfo&) override {}
};

// Plays the part of a final draw callback that the host installed itself.
class CountingOsgCallback : public osg::Camera::DrawCallback {
 public:
  // The counter stays with the caller and must outlive the drawing. Being reached through a
  // pointer, it can be raised from the const call operator.
  explicit CountingOsgCallback(int* calls) : m_calls(calls) {}
  void operator()(osg::RenderInfo&) const override { ++*m_calls; }

 private:
  int* m_calls;
};

// Gives each test a fresh offscreen viewer. A fatal failure in SetUp keeps the test body from
// running, so the tests can use the viewer without checking it.
class CameraFrames : public testing::Test {
 protected:
  void SetUp() override {
    viewer = vantor::test::MakeOffscreenViewer(64, 48);
    ASSERT_TRUE(viewer.valid()) << "no graphics context (run under xvfb-run)";
    // An empty scene is enough, because the draw callbacks run for a frame whether or not it shows
    // anything.
    viewer->setSceneData(new osg::Group);
    viewer->realize();
  }
  osg::ref_ptr<osgViewer::Viewer> viewer;
};

TEST(Camera, WrapsGivenOrNewSceneGraphCamera) {
  osg::ref_ptr<osg::Camera> osgCamera = new osg::Camera;
  platform::Camera wrapped("editorCam", osgCamera.get());
  EXPECT_EQ(wrapped.GetOSGCamera(), osgCamera.get());
  EXPECT_EQ(wrapped.GetName(), "editorCam");

  platform::Camera own("camera");
  ASSERT_NE(own.GetOSGCamera(), nullptr);
  EXPECT_NE(own.GetOSGCamera(), osgCamera.get());
}

TEST(Camera, AddAndRemoveKeepOneEntryPerCallback) {
  platform::Camera camera("camera");
  osg::ref_ptr<CountingCallback> a = new CountingCallback, b = new CountingCallback;
  camera.AddPostDrawCallback(*a);
  // The second add of the same callback is ignored, so the count below is 2 and one removal takes
  // it out completely.
  camera.AddPostDrawCallback(*a);
  camera.AddPostDrawCallback(*b);
  EXPECT_EQ(camera.GetNumPostDrawCallbacks(), 2u);
  EXPECT_TRUE(camera.RemovePostDrawCallback(*a));
  EXPECT_FALSE(camera.RemovePostDrawCallback(*a));
  EXPECT_EQ(camera.GetNumPostDrawCallbacks(), 1u);
}

// A copied callback is a callback of its own: its own reference count, its own place in a list.
TEST(Camera, CopiedCallbacksAreCallbacksOfTheirOwn) {
  platform::Camera camera("camera");
  osg::ref_ptr<CountingCallback> a = new CountingCallback;
  a->calls = 2;
  camera.AddPostDrawCallback(*a);
  osg::ref_ptr<CountingCallback> copy = new CountingCallback(*a);
  EXPECT_EQ(copy->calls, 2);
  // The count is not copied along with the object: the new callback is held by this ref_ptr alone,
  // while the original is held by its ref_ptr and by the camera's list.
  EXPECT_EQ(copy->referenceCount(), 1);
  EXPECT_EQ(a->referenceCount(), 2);
  camera.AddPostDrawCallback(*copy);
  EXPECT_EQ(camera.GetNumPostDrawCallbacks(), 2u);
  EXPECT_TRUE(camera.RemovePostDrawCallback(*copy));
  EXPECT_EQ(copy->referenceCount(), 1);

  osg::ref_ptr<NamedShot> shot = new NamedShot;
  shot->SetNameToOutput("first.png");
  osg::ref_ptr<NamedShot> shotCopy = new NamedShot(*shot);
  shotCopy->SetNameToOutput("second.png");
  EXPECT_EQ(shot->GetNameToOutput(), "first.png");
  *shot = *shotCopy;
  EXPECT_EQ(shot->GetNameToOutput(), "second.png");
  // Assignment takes over the name but leaves the reference count of the target as it was.
  EXPECT_EQ(shot->referenceCount(), 1);
}

TEST_F(CameraFrames, CallbacksRunOncePerDrawnFrameWithTheirCamera) {
  platform::Camera camera("editorCam", viewer->getCamera());
  osg::ref_ptr<CountingCallback> callback = new CountingCallback;
  camera.AddPostDrawCallback(*callback);
  viewer->frame();
  viewer->frame();
  EXPECT_EQ(callback->calls, 2);
  EXPECT_EQ(callback->lastCamera, &camera);

  camera.RemovePostDrawCallback(*callback);
  viewer->frame();
  EXPECT_EQ(callback->calls, 2);
}

TEST_F(CameraFrames, HostFinalDrawCallbackKeepsRunningBesideOurs) {
  int hostCalls = 0;
  // Installed before the wrapper exists, so the wrapper's hook has to be added to this callback
  // and not replace it.
  viewer->getCamera()->setFinalDrawCallback(new CountingOsgCallback(&hostCalls));
  osg::ref_ptr<CountingCallback> callback = new CountingCallback;
  {
    // The inner scope destroys the wrapper while the viewer and its scene-graph camera live on.
    platform::Camera camera("editorCam", viewer->getCamera());
    camera.AddPostDrawCallback(*callback);
    viewer->frame();
    EXPECT_EQ(hostCalls, 1);
    EXPECT_EQ(callback->calls, 1);
  }
  // The wrapper is gone: the scene-graph camera draws on, without our callbacks.
  viewer->frame();
  // The host's callback is still in place after the wrapper's destructor has removed its own hook
  // from the chain.
  EXPECT_EQ(hostCalls, 2);
  EXPECT_EQ(callback->calls, 1);
}

}  // namespace

// A camera placed at a position with a heading sees the point ahead of it straight down its
// view axis, five metres away.
TEST(PlatformCameraTransform, MatrixToEulersGivesBackHeadingPitchAndRoll) {
  // The pitches stay clear of 90 degrees, where heading and roll turn about the same axis and can
  // no longer be told apart.
  const double cases[][3] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, -60}, {120, -30, 75}};
  for (const auto& hpr : cases) {
    platform::Transform placement;
    placement.SetRotation(osg::Vec3d(hpr[0], hpr[1], hpr[2]));
    const osg::Vec3d back = platform::Transform::MatrixToEulers(placement.GetMatrix());
    // MatrixToEulers answers in radians while placements are set in degrees, hence the conversion.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(osg::RadiansToDegrees(back[i]), hpr[i], 1e-9) << i;
  }
}

// For each placement, `ahead` is the world point five metres along the looking direction. Heading
// 90 turns y to -x, so (1, 2, 3) looks at (-4, 2, 3); pitch 90 looks straight up; roll turns about
// y and leaves the point where it was.
TEST(PlatformCameraTransform, LooksAlongTheTransformsYAxisWithZUp) {
  struct Case {
    osg::Vec3d position, hpr, ahead;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {0, 5, 0}},
      {{1, 2, 3}, {90, 0, 0}, {-4, 2, 3}},
      {{0, 0, 0}, {0, 90, 0}, {0, 0, 5}},
      {{0, 0, 0}, {0, 0, 45}, {0, 5, 0}},
  };
  for (const Case& c : cases) {
    platform::Camera camera("view");
    platform::Transform placement;
    placement.SetTranslation(c.position);
    placement.SetRotation(c.hpr);
    camera.SetTransform(placement);
    // The point is a row vector, so it stands left of the matrix. In eye space the camera looks
    // along -z, which puts the point at (0, 0, -5).
    const osg::Vec3d eye = c.ahead * camera.GetOSGCamera()->getViewMatrix();
    EXPECT_NEAR(eye.x(), 0, 1e-9);
    EXPECT_NEAR(eye.y(), 0, 1e-9);
    EXPECT_NEAR(eye.z(), -5, 1e-9);
    platform::Transform back;
    camera.GetTransform(back);
    // Exact equality holds because the camera keeps the transform it was given and does not
    // recover it from the view matrix.
    EXPECT_EQ(back.GetRotation(), c.hpr);
  }
}
