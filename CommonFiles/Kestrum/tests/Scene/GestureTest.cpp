#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <osg/MatrixTransform>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimPath.h"
#include "Human/Bone.h"
#include "Human/BoneGeometry.h"
#include "Human/BonePoi.h"
#include "Motion/BoneIKChain.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/VirtualCamera.h"
#include "Scene/VirtualGesture.h"
#include "Scene/VirtualGestureTracker.h"
#include "SceneTestSupport.h"
#include "TestSupport.h"

namespace {

using GestureRecognition::VirtualCamera;
using GestureRecognition::VirtualGesture;
using GestureRecognition::VirtualGestureTracker;
using scenetest::StopsWith;

const double kPi = 3.141592653589793;

double rad(double degrees) { return degrees * kPi / 180.0; }

// A camera looking along +y, seeing from 0.5 to 3, 60 degrees across x and 40 across z.
std::unique_ptr<VirtualCamera> makeCamera() {
  const double clip[2] = {0.5, 3.0};
  const double fov[2] = {rad(60), rad(40)};
  return std::unique_ptr<VirtualCamera>(new VirtualCamera("cam", clip, fov));
}

// Gestures, sets and pois made in a test, released at the end as the node tree would.
struct Owned {
  std::vector<std::unique_ptr<VirtualGesture>> gestures;
  std::vector<std::unique_ptr<ObjectPoiSet>> sets;
  std::vector<std::unique_ptr<ObjectPoi>> pois;

  // A key pose: one set holding the named pois at the origin, placed by the translation.
  ObjectPoiSet* keySet(const std::string& name, const osg::Vec3d& at,
                       const std::vector<std::string>& poiNames) {
    sets.emplace_back(new ObjectPoiSet(name));
    for (const std::string& poiName : poiNames) {
      double origin[3] = {0, 0, 0};
      pois.emplace_back(new ObjectPoi(poiName, origin, osg::Vec4d(1, 1, 0, 1), 0.02));
      sets.back()->AddPoi(pois.back().get());
    }
    sets.back()->SetLocalTransform(osg::Matrixd::translate(at));
    return sets.back().get();
  }
  VirtualGesture* gesture(const std::string& name) {
    gestures.emplace_back(new VirtualGesture(name));
    return gestures.back().get();
  }
};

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

TEST(VirtualCamera, GesturesAndTheirPathsInTheScene) {
  Owned owned;
  std::unique_ptr<VirtualCamera> camera = makeCamera();
  VirtualGesture* swipe = owned.gesture("swipe");
  swipe->AddPoiSet(owned.keySet("a", {0, 0, 0}, {"hand"}));
  swipe->AddPoiSet(owned.keySet("b", {0.5, 0, 0}, {"hand"}));
  camera->AddGesture(swipe);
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

class GestureTracking : public testing::Test {
 protected:
  void SetUp() override {
    KestrumObject::Initialize();  // simulation time step 0.005 s
    // The hand moves from the origin to (1, 0, 0) between two key poses seen by a camera at the
    // origin.
    m_camera = makeCamera();
    m_gesture = m_owned.gesture("push");
    m_gesture->AddPoiSet(m_owned.keySet("start", {0, 0, 0}, {"hand"}));
    m_gesture->AddPoiSet(m_owned.keySet("end", {1, 0, 0}, {"hand"}));
    m_camera->AddGesture(m_gesture);
    m_camera->Update();
    double offset[3] = {0, 0, 0};
    std::string wrist = "RightWrist_j";
    m_chain.reset(new BoneIKChain("RightArm", nullptr, nullptr));
    m_chain->AddNode(BoneIKChainNode::CNT_Root, "RightShoulder_j", nullptr, nullptr);
    m_chain->AddNode(BoneIKChainNode::CNT_EffectorPosition, "hand", &wrist, offset);
  }
  void TearDown() override {
    for (unsigned i = 0; i < m_chain->GetNumNodes(); ++i) delete m_chain->GetNode(i);
  }

  vantor::test::ScopedWorkDir m_dir;
  Owned m_owned;
  std::unique_ptr<VirtualCamera> m_camera;
  VirtualGesture* m_gesture = nullptr;
  std::unique_ptr<BoneIKChain> m_chain;
};

// The human performs the push twice as slowly as the ideal and accelerating: point by point the
// two paths lie far apart, while time warping matches them closely.
TEST_F(GestureTracking, TrackedPathComparedByTimeWarping) {
  VirtualGestureTracker tracker(m_camera.get(), m_gesture, m_chain.get());
  ASSERT_EQ(tracker.GetIdealPathsVector().size(), 1u);
  const SimPath* ideal = tracker.GetIdealPathsVector()[0];
  EXPECT_EQ(ideal->GetName(), "hand");
  EXPECT_GE(ideal->GetNumPoints(), 201u);
  EXPECT_NEAR(ideal->GetEnd()[0], 1.0, 1e-12);
  ASSERT_EQ(tracker.GetRealPathsVector().size(), 1u);
  EXPECT_EQ(tracker.GetRealPathsVector()[0]->GetName(), "hand");

  BoneIKChainNode* hand = m_chain->GetEffector("hand");
  tracker.Update();  // not started: nothing is recorded
  EXPECT_EQ(tracker.GetRealPathsVector()[0]->GetNumRawPoints(), 0u);
  tracker.Start();
  for (int k = 0; k <= 400; ++k) {
    const double t = k * 0.005;
    KestrumObject::SetGlobalTime(10.0 + t);
    const double s = t / 2.0;
    const double at[3] = {s * s, 0, 0};
    hand->SetSteeredPointAbs(at);
    tracker.Update();
  }
  tracker.Stop();
  tracker.Update();
  ASSERT_EQ(tracker.GetRealPathsVector()[0]->GetNumRawPoints(), 401u);

  std::vector<double> times;
  std::vector<double> warped = tracker.GetPathDeviation(SimTimePath::DT_DTW, true, times);
  ASSERT_FALSE(warped.empty());
  ASSERT_EQ(times.size(), warped.size());
  EXPECT_EQ(times[0], 0.0);
  EXPECT_LT(times.back(), 1.0);
  EXPECT_LT(*std::max_element(warped.begin(), warped.end()), 0.01);

  std::vector<double> pointwise =
      tracker.GetPathDeviation(SimTimePath::DT_SimpleEuclidean, true, times);
  ASSERT_EQ(pointwise.size(), 101u);  // 0, 0.01, ..., 1 on the normalised time axis
  EXPECT_NEAR(*std::max_element(pointwise.begin(), pointwise.end()), 0.25, 0.01);
  EXPECT_NEAR(pointwise[50], 0.25, 1e-3);

  // Without normalising, the real times run over the two seconds of the performance.
  std::vector<double> windowed =
      tracker.GetPathDeviation(SimTimePath::DT_DTW_Window50ms, false, times);
  EXPECT_EQ(times.size(), windowed.size());
  EXPECT_NEAR(times.back(), 2.0, 0.01);

  // A copy shares the paths; they stay until the last tracker holding them goes.
  {
    VirtualGestureTracker copy(tracker);
    EXPECT_EQ(copy.GetIdealPathsVector()[0], ideal);
  }
  EXPECT_EQ(tracker.GetRealPathsVector()[0]->GetNumRawPoints(), 401u);
  EXPECT_EQ(tracker.GetPathDeviation(SimTimePath::DT_DTW, true, times), warped);
}

TEST_F(GestureTracking, EveryEffectorNeedsItsPoi) {
  double offset[3] = {0, 0, 0};
  std::string wrist = "LeftWrist_j";
  m_chain->AddNode(BoneIKChainNode::CNT_EffectorPosition, "otherHand", &wrist, offset);
  EXPECT_TRUE(
      StopsWith([&] { VirtualGestureTracker(m_camera.get(), m_gesture, m_chain.get()); }, "0706"));
}

}  // namespace

namespace {

// An effector with a body point records, by the point's kind, the point on its bone, the point
// plus its look-at direction, or the point plus its up direction.
TEST_F(GestureTracking, EffectorWithABodyPointRecordsItByKind) {
  // A bone's geometry is its child node; the node tree would release both.
  struct BoneRelease {
    void operator()(Bone* b) const {
      delete b->GetGeometry();
      delete b;
    }
  };
  std::unique_ptr<Bone, BoneRelease> bone(
      new Bone(Bone::RightHand, nullptr, BoneGeometry::ShapeNull, 1.0));
  bone->SetPosAbs(1.0, 2.0, 3.0);
  bone->SetRotAbs(kPi / 2, 0, 0, 1);  // the bone's x now points along world y
  BonePoi palm("RightPalm", bone.get(), BonePoi::PointLookAtUp);
  const double point[3] = {0.1, 0, 0};
  const double lookAt[3] = {0, 0, 1};
  const double up[3] = {1, 0, 0};
  palm.SetPoint(point);
  palm.SetLookAt(lookAt);
  palm.SetUpVector(up);

  BoneIKChainNode* hand = m_chain->GetEffector("hand");
  const double elsewhere[3] = {9, 9, 9};
  hand->SetSteeredPointAbs(elsewhere);
  VirtualGestureTracker tracker(m_camera.get(), m_gesture, m_chain.get());
  tracker.Start();
  const SimPath* real = tracker.GetRealPathsVector()[0];

  const struct {
    unsigned kind;
    osg::Vec3d expected;
  } cases[] = {
      {0, {1.0, 2.1, 3.0}},
      {1, {1.0, 2.1, 4.0}},
      {2, {1.0, 3.1, 3.0}},
  };
  for (const auto& c : cases) {
    hand->SetBonePoi(&palm, c.kind);
    tracker.Update();
    const double* recorded = real->GetEndInput();
    ASSERT_NE(recorded, nullptr);
    EXPECT_NEAR((osg::Vec3d(recorded[0], recorded[1], recorded[2]) - c.expected).length(), 0.0,
                1e-12)
        << "kind " << c.kind;
  }
  EXPECT_EQ(real->GetNumRawPoints(), 3u);
}

// Nothing to compare: a gesture without pois followed on a chain without effectors.
TEST(VirtualGestureTracker, NoPathsGiveNoDeviations) {
  KestrumObject::Initialize();
  vantor::test::ScopedWorkDir dir;
  Owned owned;
  std::unique_ptr<VirtualCamera> camera = makeCamera();
  VirtualGesture* still = owned.gesture("still");
  still->AddPoiSet(owned.keySet("a", {0, 0, 0}, {}));
  still->AddPoiSet(owned.keySet("b", {1, 0, 0}, {}));
  camera->AddGesture(still);
  camera->Update();
  BoneIKChain chain("empty", nullptr, nullptr);
  VirtualGestureTracker tracker(camera.get(), still, &chain);
  tracker.Start();
  tracker.Update();
  std::vector<double> times = {1.0};
  EXPECT_TRUE(tracker.GetPathDeviation(SimTimePath::DT_DTW, true, times).empty());
  EXPECT_TRUE(times.empty());
}

}  // namespace
