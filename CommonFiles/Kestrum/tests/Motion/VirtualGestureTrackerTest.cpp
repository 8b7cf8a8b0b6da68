#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <osg/MatrixTransform>

#include <gtest/gtest.h>

#include "../Body/SkeletonTestSupport.h"
#include "../Scene/SceneTestSupport.h"
#include "Body/Bone.h"
#include "Body/BoneGeometry.h"
#include "Body/BonePoi.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimPath.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/VirtualGestureTracker.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/VirtualCamera.h"
#include "Scene/VirtualGesture.h"
#include "TestSupport.h"

#include "../Scene/GestureFixtures.h"

namespace {

using GestureRecognition::VirtualCamera;
using GestureRecognition::VirtualGesture;
using GestureRecognition::VirtualGestureTracker;
using scenetest::StopsWith;
using namespace gesturetest;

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
    // A chain over the shoulder and elbow of an arm built in code, its hand at the wrist.
    m_arm.reset(new skeletontest::Arm());
    double offset[3] = {0, 0, 0};
    std::string wrist = "LeftWrist_joint";
    m_chain.reset(new BoneIKChain("LeftShoulder_LeftWrist_1ef", nullptr, m_arm->joints));
    m_chain->AddNode(BoneIKChainNode::CNT_Root, "LeftShoulder_joint", nullptr, nullptr);
    m_chain->AddNode(BoneIKChainNode::CNT_EffectorPosition, "hand", &wrist, offset);
    m_chain->AddNode(BoneIKChainNode::CNT_Joint, "LeftWrist_joint", nullptr, nullptr);
    m_chain->AddNode(BoneIKChainNode::CNT_Joint, "LeftElbow_joint", nullptr, nullptr);
    m_chain->Construct();
  }
  void TearDown() override {
    for (unsigned i = 0; i < m_chain->GetNumNodes(); ++i) delete m_chain->GetNode(i);
    m_chain.reset();
    m_arm.reset();
  }

  // Where the chain last placed the effector: the position of its own pose joint.
  static void placeEffector(BoneIKChainNode* effector, const double* at) {
    effector->GetDataConfiguration()->GetJointData(0u)->SetPosAbs(osg::Vec3d(at[0], at[1], at[2]));
  }

  vantor::test::ScopedWorkDir m_dir;
  Owned m_owned;
  std::unique_ptr<VirtualCamera> m_camera;
  VirtualGesture* m_gesture = nullptr;
  std::unique_ptr<skeletontest::Arm> m_arm;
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
    placeEffector(hand, at);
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
  placeEffector(hand, elsewhere);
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
  BoneIKChain chain("IK_TEST", nullptr, nullptr);
  VirtualGestureTracker tracker(camera.get(), still, &chain);
  tracker.Start();
  tracker.Update();
  std::vector<double> times = {1.0};
  EXPECT_TRUE(tracker.GetPathDeviation(SimTimePath::DT_DTW, true, times).empty());
  EXPECT_TRUE(times.empty());
}

}  // namespace
