#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Camera>

#include "Body/BoneGroup.h"
#include "Body/BonePoi.h"
#include "Body/BoneTracker.h"
#include "Camera/Camera.h"
#include "Foundation/SimOsgText.h"
#include "Simulation/Simulation.h"
#include "SkeletonTestSupport.h"

using namespace skeletontest;

TEST(BonePoi, IdTable) {
  EXPECT_EQ(BonePoi::ConvertStringToId("LeftEye"), BonePoi::LeftEye);
  EXPECT_EQ(BonePoi::ConvertStringToId("LeftEye"), 1);
  EXPECT_EQ(BonePoi::ConvertStringToId("lefteye"), BonePoi::Unknown);
  EXPECT_EQ(BonePoi::ConvertStringToId("Nose"), BonePoi::Unknown);
  EXPECT_EQ(BonePoi::ConvertIdToString(static_cast<BonePoi::Id>(26)), "BodyCenter");
  for (int i = 0; i < BonePoi::NumIds; ++i) {
    const auto id = static_cast<BonePoi::Id>(i);
    EXPECT_EQ(BonePoi::ConvertStringToId(BonePoi::ConvertIdToString(id)), id);
  }
}

TEST(BonePoi, DirectionsExistByTypeAndTurnWithTheBone) {
  World world;
  Arm arm;
  const double point[3] = {0.0, 0.1, 0.0};
  const double direction[3] = {0.0, 0.0, 1.0};

  BonePoi plain("RightPalm", arm.hand, BonePoi::PointOnly);
  plain.SetPoint(point);
  plain.SetLookAt(direction);
  plain.SetUpVector(direction);
  EXPECT_EQ(plain.GetLookAt(), nullptr);
  EXPECT_EQ(plain.GetUpVector(), nullptr);
  double out[3], at[3];
  plain.GetLookAtAbs(out);
  EXPECT_EQ(osg::Vec3d(out[0], out[1], out[2]), osg::Vec3d(0, 0, 0));
  plain.GetPosAbs(at);
  plain.GetPosAbs_LookAt(out);
  EXPECT_EQ(osg::Vec3d(out[0], out[1], out[2]), osg::Vec3d(at[0], at[1], at[2]));

  BonePoi looking("LeftPalm", arm.hand, BonePoi::PointLookAt);
  ASSERT_NE(looking.GetLookAt(), nullptr);
  EXPECT_EQ(looking.GetUpVector(), nullptr);
  EXPECT_EQ(looking.GetLookAt()[2], 0.0);

  // A bone turned 90 degrees about +x: (0, 0, 1) looks along (0, -1, 0).
  BonePoi eye("LeftEye", arm.hand, BonePoi::PointLookAtUp);
  eye.SetPoint(point);
  eye.SetLookAt(direction);
  const double up[3] = {0.0, 1.0, 0.0};
  eye.SetUpVector(up);
  arm.hand->SetRotAbs(kPi / 2, 1, 0, 0);
  eye.GetLookAtAbs(out);
  EXPECT_NEAR((osg::Vec3d(out[0], out[1], out[2]) - osg::Vec3d(0, -1, 0)).length(), 0.0, 1e-12);
  eye.GetUpVectorAbs(out);
  EXPECT_NEAR((osg::Vec3d(out[0], out[1], out[2]) - osg::Vec3d(0, 0, 1)).length(), 0.0, 1e-12);
  // The point itself: 0.1 along the bone's y, now world z, above the hand's centre.
  eye.GetPosAbs(at);
  EXPECT_NEAR((osg::Vec3d(at[0], at[1], at[2]) - osg::Vec3d(0.2, 0, 0.43)).length(), 0.0, 1e-12);
  eye.GetPosAbs_LookAt(out);
  EXPECT_NEAR((osg::Vec3d(out[0], out[1], out[2]) - osg::Vec3d(0.2, -1, 0.43)).length(), 0.0,
              1e-12);
  eye.GetPosAbs_UpVector(out);
  EXPECT_NEAR((osg::Vec3d(out[0], out[1], out[2]) - osg::Vec3d(0.2, 0, 1.43)).length(), 0.0, 1e-12);

  EXPECT_TRUE(StopsWith([] { new BonePoi("LeftEye", nullptr, BonePoi::PointOnly); }, "0401"));
}

TEST(BonePoi, MarkersAreRebuiltNotAdded) {
  World world;
  Arm arm;
  BonePoi eye("LeftEye", arm.hand, BonePoi::PointLookAtUp);
  const double point[3] = {0.01, 0.02, 0.03};
  const double look[3] = {1, 0, 0};
  const double up[3] = {0, 0, 2};
  eye.SetPoint(point);
  eye.SetLookAt(look);
  eye.SetUpVector(up);
  for (int round = 0; round < 2; ++round) {
    eye.UpdateGraphics();
    osg::Group* group = eye.GetOsgGraphics();
    ASSERT_EQ(group->getNumChildren(), 3u);
    EXPECT_EQ(group->getChild(0)->getName(), "LeftEye_Point");
    EXPECT_EQ(group->getChild(1)->getName(), "LeftEye_LookAt");
    EXPECT_EQ(group->getChild(2)->getName(), "LeftEye_UpVector");
    const osg::Matrixd& arrow = group->getChild(1)->asTransform()->asMatrixTransform()->getMatrix();
    EXPECT_NEAR((arrow.getTrans() - osg::Vec3d(0.01, 0.02, 0.03)).length(), 0.0, 1e-12);
    osg::Vec3d along = osg::Matrixd::transform3x3(osg::Vec3d(0, 0, 1), arrow);
    EXPECT_NEAR((along - osg::Vec3d(1, 0, 0)).length(), 0.0, 1e-12);
  }
  BonePoi plain("Mouth", arm.hand, BonePoi::PointOnly);
  plain.UpdateGraphics();
  EXPECT_EQ(plain.GetOsgGraphics()->getNumChildren(), 1u);
}

namespace {

// A point of interest with a label of its own, as the clean-up pass gives one.
class LabelledPoi : public BonePoi {
 public:
  using BonePoi::BonePoi;
  void GiveLabel() { m_osgLabel = new SimOsgText(); }
  ~LabelledPoi() override {
    delete m_osgLabel;
    m_osgLabel = nullptr;
  }
};

}  // namespace

TEST(BonePoi, NodeNameAndLabel) {
  World world;
  Simulation simulation("poi", 0);
  Arm arm;
  BonePoi odd("Nose", arm.hand, BonePoi::PointOnly);
  odd.ConnectNodeRecursive();
  EXPECT_EQ(odd.GetNodeName(), "Unknown");
  EXPECT_EQ(odd.GetName(), "Nose");

  LabelledPoi eye("LeftEye", arm.hand, BonePoi::PointOnly);
  const double point[3] = {0, 0, 0.1};
  eye.SetPoint(point);
  eye.GiveLabel();
  osg::MatrixTransform* label = eye.GetOsgLabel()->GetMatrixTransform();
  const osg::Matrixd boneMatrix = osg::Matrixd::translate(1, 2, 3);

  // No camera: hidden.
  eye.Update(boneMatrix);
  EXPECT_EQ(label->getNodeMask(), 0u);
  // A camera that shows labels: shown at the point.
  platform::Camera camera("view");
  simulation.SetCamera(&camera);
  camera.GetOSGCamera()->setCullMask(0x20000 | 0x1);
  eye.Update(boneMatrix);
  EXPECT_EQ(label->getNodeMask(), 0x4000000u);
  EXPECT_NEAR((label->getMatrix().getTrans() - osg::Vec3d(1, 2, 3.1)).length(), 0.0, 1e-12);
  // A camera that hides them: hidden.
  camera.GetOSGCamera()->setCullMask(0x1);
  eye.Update(boneMatrix);
  EXPECT_EQ(label->getNodeMask(), 0u);
  simulation.SetCamera(nullptr);
}

TEST(BoneTracker, RecordsOnlyWhileTracking) {
  World world;
  Arm arm;
  BoneTracker tracker(arm.elbow);
  for (int i = 0; i < 5; ++i) tracker.Update();
  EXPECT_TRUE(tracker.GetTimes().empty());
  EXPECT_FALSE(tracker.IsTracking());

  std::unique_ptr<DataConfiguration> pose(arm.MakePose({0, 0, 0}, 0.0, {0, 0}, true));
  arm.root->ApplyConfigurationRecursive(pose.get(), nullptr);
  tracker.StartTracking();
  for (int i = 0; i < 3; ++i) {
    KestrumObject::SetGlobalTime(0.005 * i);
    tracker.Update();
  }
  ASSERT_EQ(tracker.GetTimes().size(), 3u);
  ASSERT_EQ(tracker.GetPositions().size(), 3u);
  EXPECT_DOUBLE_EQ(tracker.GetTimes()[2], 0.01);
  // A joint is tracked at its position in the current pose.
  EXPECT_NEAR((tracker.GetPositions()[1] - osg::Vec3d(0.2, 0, 0.7)).length(), 0.0, 1e-12);

  // Copies keep their own series.
  BoneTracker copy(tracker);
  tracker.StopTracking();
  tracker.Update();
  copy.Update();
  EXPECT_EQ(tracker.GetTimes().size(), 3u);
  EXPECT_EQ(copy.GetTimes().size(), 4u);

  // Anything but a bone, joint or point of interest is refused.
  EXPECT_TRUE(StopsWith([&] { BoneTracker bad(arm.hand->GetGeometry()); }, "0682"));
  EXPECT_TRUE(StopsWith([] { BoneTracker bad(nullptr); }, "0682"));
}
