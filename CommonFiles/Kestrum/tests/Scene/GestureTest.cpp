#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <osg/MatrixTransform>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimPath.h"
#include "GestureFixtures.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/VirtualCamera.h"
#include "Scene/VirtualGesture.h"
#include "SceneTestSupport.h"
#include "TestSupport.h"

namespace {

using GestureRecognition::VirtualCamera;
using GestureRecognition::VirtualGesture;
using scenetest::StopsWith;
using namespace gesturetest;

TEST(VirtualCamera, ObservationSpaceIsTheFrustumBetweenNearAndFar) {
  std::unique_ptr<VirtualCamera> camera = makeCamera();
  camera->Update();
  struct Case {
    osg::Vec3d p;
    bool inside;
  };
  const double tx = std::tan(rad(30)), tz = std::tan(rad(20));
  const Case cases[] = {
      {{0, 1, 0}, true},
      {{0, 0.2, 0}, false},  // nearer than near
      {{0, 4, 0}, false},
      {{0, -1, 0}, false},  // beyond far, behind
      {{0.95 * tx, 1, 0}, true},
      {{1.05 * tx, 1, 0}, false},  // across x
      {{0, 2, 1.9 * tz}, true},
      {{0, 2, -2.1 * tz}, false},                      // across z
      {{-0.9 * tx * 2.9, 2.9, 0.9 * tz * 2.9}, true},  // near a far corner
  };
  for (const Case& c : cases)
    EXPECT_EQ(camera->IsPointInsideObservationSpace(c.p), c.inside)
        << c.p.x() << "," << c.p.y() << "," << c.p.z();

  // Turned to look along -x and carried by its object to (10, 0, 0).
  const double z[3] = {0, 0, 1};
  camera->SetRotRel(kPi / 2, z);
  camera->SetParentMat(osg::Matrixd::translate(10, 0, 0));
  camera->Update();
  EXPECT_TRUE(camera->IsPointInsideObservationSpace(osg::Vec3d(9, 0, 0)));
  EXPECT_FALSE(camera->IsPointInsideObservationSpace(osg::Vec3d(11, 0, 0)));
  EXPECT_FALSE(camera->IsPointInsideObservationSpace(osg::Vec3d(0, 1, 0)));

  EXPECT_DOUBLE_EQ(camera->GetFOV(1), rad(40));
  EXPECT_TRUE(StopsWith([&] { camera->GetFOV(2); }, "0675"));
}

TEST(VirtualCamera, ClippingMeasuredStraightDown) {
  const double x[3] = {1, 0, 0};
  // Looking straight down, both ways of measuring the clipping distances agree.
  std::unique_ptr<VirtualCamera> down = makeCamera();
  down->SetRotRel(-kPi / 2, x);
  down->SetParentMat(osg::Matrixd::translate(0, 0, 3));
  const osg::Vec3d points[] = {{0, 0, 2},   {0.5, 0, 2},  {0, 0, 2.7},  {0.7, 0, 2},
                               {0, 0.3, 1}, {0, 0, -0.5}, {1.5, 0, 0.5}};
  std::vector<bool> alongAxis;
  down->Update();
  for (const osg::Vec3d& p : points) alongAxis.push_back(down->IsPointInsideObservationSpace(p));
  down->SetClipRelativeToCameraAxis(false);
  EXPECT_FALSE(down->IsClipRelativeToCameraAxis());
  for (size_t i = 0; i < alongAxis.size(); ++i)
    EXPECT_EQ(down->IsPointInsideObservationSpace(points[i]), alongAxis[i]) << i;
  EXPECT_TRUE(alongAxis[0]);
  EXPECT_FALSE(alongAxis[2]);

  // Looking down at 45 degrees, a point 3.5 along the axis lies beyond the far distance, but
  // only 2.5 below the camera.
  std::unique_ptr<VirtualCamera> tilted = makeCamera();
  tilted->SetRotRel(-kPi / 4, x);
  tilted->Update();
  const osg::Vec3d onAxis(0, 3.5 * std::sqrt(0.5), -3.5 * std::sqrt(0.5));
  EXPECT_FALSE(tilted->IsPointInsideObservationSpace(onAxis));
  tilted->SetClipRelativeToCameraAxis(false);
  EXPECT_TRUE(tilted->IsPointInsideObservationSpace(onAxis));
}

TEST(VirtualCamera, InteractionBoxKeepsTheObjectsOrientation) {
  std::unique_ptr<VirtualCamera> camera = makeCamera();
  const double x[3] = {1, 0, 0};
  const double pos[3] = {0, 1, 0}, size[3] = {0.4, 0.2, 0.6};
  camera->SetRotRel(-kPi / 4, x);
  camera->SetInteractionSpacePos(pos);
  camera->SetInteractionSpaceSize(size);
  camera->SetParentMat(osg::Matrixd::translate(0, 0, 1));
  camera->Update();
  // The box's centre is 1 along the tilted camera axis; its edges follow the object's axes.
  const osg::Vec3d centre(0, std::sqrt(0.5), 1 - std::sqrt(0.5));
  struct Case {
    osg::Vec3d offset;
    bool inside;
  };
  const Case cases[] = {{{0, 0, 0}, true},      {{0.19, 0, 0}, true},       {{0.21, 0, 0}, false},
                        {{0, -0.09, 0}, true},  {{0, 0.11, 0}, false},      {{0, 0, 0.29}, true},
                        {{0, 0, -0.31}, false}, {{0.19, 0.09, -0.29}, true}};
  for (const Case& c : cases)
    EXPECT_EQ(camera->IsPointInsideInteractionSpace(centre + c.offset), c.inside)
        << c.offset.x() << "," << c.offset.y() << "," << c.offset.z();

  // A point exactly on a face is inside.
  std::unique_ptr<VirtualCamera> straight = makeCamera();
  const double exact[3] = {0.5, 0.25, 1};
  straight->SetInteractionSpacePos(pos);
  straight->SetInteractionSpaceSize(exact);
  straight->SetParentMat(osg::Matrixd::translate(1, 2, 3));
  straight->Update();
  EXPECT_TRUE(straight->IsPointInsideInteractionSpace(osg::Vec3d(1.25, 3.125, 3.5)));
  EXPECT_FALSE(straight->IsPointInsideInteractionSpace(osg::Vec3d(1.25, 3.126, 3.5)));

  // The drawing: axes, four frustum faces and four dashed view lines; the box's four side
  // faces once it has a volume.
  osg::Group* graphics = camera->GetOsgGraphics();
  ASSERT_EQ(graphics->getNumChildren(), 3u);
  EXPECT_EQ(graphics->getName(), "cam");
  osg::Group* cameraNode = graphics->getChild(0)->asGroup();
  osg::Group* boxNode = graphics->getChild(1)->asGroup();
  EXPECT_EQ(cameraNode->getName(), "cam_camera");
  EXPECT_EQ(boxNode->getName(), "cam_interactionSpace");
  EXPECT_EQ(graphics->getChild(2)->getName(), "cam_gestures");
  EXPECT_EQ(cameraNode->getNumChildren(), 3u + 4u + 4u);
  EXPECT_EQ(boxNode->getNumChildren(), 0u);
  camera->Repaint();
  ASSERT_EQ(boxNode->getNumChildren(), 4u);
  EXPECT_EQ(boxNode->getChild(3)->getName(), "Interaction_Quad_D");
  const double flat[3] = {1, 1, 0};
  camera->SetInteractionSpaceSize(flat);
  camera->Repaint();
  EXPECT_EQ(boxNode->getNumChildren(), 0u);
  camera->SetInteractionVisible(false);
  EXPECT_EQ(boxNode->getNodeMask(), 0u);
}

TEST(VirtualGesture, KeySetsAndTheirRawPaths) {
  Owned owned;
  VirtualGesture* wave = owned.gesture("wave");
  EXPECT_EQ(wave->GetOsgGraphics()->getName(), "wave_gesture_graphics");
  wave->AddPoiSet(owned.keySet("k0", {0, 0, 0}, {"hand"}));
  EXPECT_TRUE(StopsWith([&] { wave->CreatePoiSetRawPaths(0.5); }, "0700"));
  wave->AddPoiSet(owned.keySet("k1", {1, 0, 0}, {"hand"}));
  wave->AddPoiSet(owned.keySet("k2", {1, 1, 0}, {"hand"}));

  EXPECT_TRUE(StopsWith([&] { wave->AddPoiSet(owned.keySet("k1", {0, 0, 0}, {"hand"})); }, "0689"));
  EXPECT_TRUE(StopsWith(
      [&] {
        wave->AddPoiSet(owned.keySet("k3", {0, 0, 0}, {"hand", "elbow"}));
      },
      "0698"));
  EXPECT_TRUE(StopsWith([&] { wave->AddPoiSet(owned.keySet("k4", {0, 0, 0}, {"foot"})); }, "0699"));

  std::vector<SimPath*> paths = wave->CreatePoiSetRawPaths(0.5);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0]->GetName(), "hand");
  const double expected[6][3] = {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0},
                                 {1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}};
  ASSERT_EQ(paths[0]->GetNumRawPoints(), 6u);
  for (unsigned i = 0; i < 6; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(paths[0]->GetRawPoint(i)[k], expected[i][k], 1e-12);
  delete paths[0];

  // A step that is not positive must not hang: each interval is taken whole.
  for (double badStep : {0.0, -0.25, std::nan("")}) {
    std::vector<SimPath*> whole = wave->CreatePoiSetRawPaths(badStep);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0]->GetNumRawPoints(), 4u) << badStep;
    delete whole[0];
  }

  // The track marks eleven steps of the first poi between each two key sets.
  osg::Group* tracks = wave->GetOsgGraphics()->getChild(0)->asGroup();
  EXPECT_EQ(tracks->getName(), "_gesture_tracks");
  EXPECT_EQ(tracks->getNumChildren(), 22u);
  wave->RemovePoiSet(wave->GetPoiSet("k2"), false);
  EXPECT_EQ(tracks->getNumChildren(), 11u);
  ObjectPoiSet stranger("x");
  wave->RemovePoiSet(&stranger, true);
  EXPECT_TRUE(StopsWith([&] { wave->RemovePoiSet(&stranger, false); }, "0688"));
}

// A gesture "swipe" of two key sets, "a" at the origin and "b" half a metre along x, both on the
// hand, added to the camera.
VirtualGesture* addSwipe(Owned& owned, VirtualCamera& camera) {
  VirtualGesture* swipe = owned.gesture("swipe");
  swipe->AddPoiSet(owned.keySet("a", {0, 0, 0}, {"hand"}));
  swipe->AddPoiSet(owned.keySet("b", {0.5, 0, 0}, {"hand"}));
  camera.AddGesture(swipe);
  return swipe;
}

TEST(VirtualCamera, GesturesAndTheirPathsInTheScene) {
  Owned owned;
  std::unique_ptr<VirtualCamera> camera = makeCamera();
  VirtualGesture* swipe = addSwipe(owned, *camera);
  EXPECT_EQ(camera->GetGesture("swipe"), swipe);
  EXPECT_EQ(camera->GetNumGestures(), 1u);
  VirtualGesture twin("swipe");
  EXPECT_TRUE(StopsWith([&] { camera->AddGesture(&twin); }, "0686"));
  VirtualGesture other("other");
  camera->RemoveGesture(&other, true);
  EXPECT_TRUE(StopsWith([&] { camera->RemoveGesture(&other, false); }, "0685"));

  const double pos[3] = {0, 0, 2}, box[3] = {0, 0.5, 0};
  camera->SetPosRel(pos);
  camera->SetInteractionSpacePos(box);
  camera->Update();
  // The key sets follow the interaction box.
  EXPECT_NEAR(owned.pois[0]->GetPosAbsPtr()[1], 0.5, 1e-12);
  EXPECT_NEAR(owned.pois[0]->GetPosAbsPtr()[2], 2, 1e-12);
  std::vector<SimPath*> paths = camera->CreatePoiSetRawPaths(swipe, 0.25);
  ASSERT_EQ(paths.size(), 1u);
  ASSERT_EQ(paths[0]->GetNumRawPoints(), 5u);
  const double* last = paths[0]->GetEndInput();
  EXPECT_NEAR(last[0], 0.5, 1e-12);
  EXPECT_NEAR(last[1], 0.5, 1e-12);
  EXPECT_NEAR(last[2], 2, 1e-12);
  delete paths[0];
  camera->RemoveGesture(swipe, false);
  EXPECT_EQ(camera->GetNumGestures(), 0u);
}

// A camera and a gesture copy member-wise: the copy holds the same gestures or key sets and the
// same drawings, and starts outside the node tree; the source keeps its children.
static_assert(std::is_copy_constructible_v<VirtualCamera> &&
              std::is_copy_assignable_v<VirtualCamera>);
static_assert(std::is_copy_constructible_v<VirtualGesture> &&
              std::is_copy_assignable_v<VirtualGesture>);

TEST(VirtualCamera, CopiesShareTheGesturesKeySetsAndDrawings) {
  Owned owned;
  std::unique_ptr<VirtualCamera> camera = makeCamera();
  VirtualGesture* swipe = addSwipe(owned, *camera);
  swipe->SetNodeParent(camera.get());
  const double pos[3] = {0, 0, 2}, box[3] = {0, 0.5, 0}, size[3] = {1, 1, 1};
  camera->SetPosRel(pos);
  camera->SetInteractionSpacePos(box);
  camera->SetInteractionSpaceSize(size);
  camera->Update();
  {
    VirtualCamera copy(*camera);
    EXPECT_EQ(copy.GetName(), "cam");
    ASSERT_EQ(copy.GetNumGestures(), 1u);
    EXPECT_EQ(copy.GetGesture(0u), swipe);
    EXPECT_EQ(copy.GetOsgGraphics(), camera->GetOsgGraphics());
    EXPECT_EQ(copy.GetFOV(1), camera->GetFOV(1));
    EXPECT_EQ(copy.GetClip(0), camera->GetClip(0));
    EXPECT_EQ(copy.GetPosRel(), camera->GetPosRel());
    EXPECT_EQ(copy.GetNodeParent(), nullptr);
    EXPECT_EQ(copy.GetNumChildrenNodes(), 0u);
    EXPECT_EQ(swipe->GetNodeParent(), camera.get());
    // The copy sees the same spaces from the same place.
    for (const osg::Vec3d& p :
         {osg::Vec3d(0, 1, 2), osg::Vec3d(0, 0.5, 2.4), osg::Vec3d(0, 4, 2)}) {
      EXPECT_EQ(copy.IsPointInsideObservationSpace(p), camera->IsPointInsideObservationSpace(p));
      EXPECT_EQ(copy.IsPointInsideInteractionSpace(p), camera->IsPointInsideInteractionSpace(p));
    }

    const double clip[2] = {1, 2}, fov[2] = {0.1, 0.1};
    VirtualCamera assigned("other", clip, fov);
    assigned = copy;
    EXPECT_EQ(assigned.GetName(), "cam");
    EXPECT_EQ(assigned.GetGesture("swipe"), swipe);
    EXPECT_EQ(assigned.GetClip(1), 3.0);

    VirtualGesture twin(*swipe);
    EXPECT_EQ(twin.GetName(), "swipe");
    ASSERT_EQ(twin.GetNumPoiSets(), 2u);
    EXPECT_EQ(twin.GetPoiSet(1u), swipe->GetPoiSet(1u));
    EXPECT_EQ(twin.GetOsgGraphics(), swipe->GetOsgGraphics());
    EXPECT_EQ(twin.GetNodeParent(), nullptr);
    VirtualGesture other("other");
    other = twin;
    EXPECT_EQ(other.GetPoiSet("b"), swipe->GetPoiSet("b"));
    std::vector<SimPath*> paths = other.CreatePoiSetRawPaths(0.5);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0]->GetNumRawPoints(), 3u);
    delete paths[0];
  }
  // The copies are gone; the camera, its gesture and the key sets are as they were.
  EXPECT_EQ(camera->GetGesture("swipe"), swipe);
  EXPECT_EQ(swipe->GetNumPoiSets(), 2u);
  EXPECT_EQ(swipe->GetNodeParent(), camera.get());
  EXPECT_EQ(camera->GetOsgGraphics()->getNumChildren(), 3u);
  swipe->SetNodeParent(nullptr);
}

}  // namespace
