// Gait frames: copying, the gait angles and their limits, foot geometry, placement, turning and
// interpolation.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "GaitTestSupport.h"
#include "Motion/Walk/GaitData.h"

using gaittest::GaitVec;
using gaittest::MakeLegs;

namespace {

// Gives each test a fresh frame built from the test legs, facing -y with z up and -x to the right.
// GoogleTest makes a new fixture object per test, so turning or moving the frame in one test
// cannot affect another.
class GaitDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The legs are freed when SetUp ends; the frame can outlive them because its constructor
    // copies the pose.
    std::unique_ptr<DataConfiguration> legs(MakeLegs());
    frame.reset(new GaitData(legs.get(), front, up, right));
  }
  // Hip flexion of each leg, then the transforms.
  void Stride(double leftHip, double rightHip) {
    frame->SetGaitAngle(GaitData::LeftUpperLeg_sagittal, leftHip);
    frame->SetGaitAngle(GaitData::RightUpperLeg_sagittal, rightHip);
    // Setting an angle does not move any points by itself. The local transforms are refreshed
    // first because the global ones are built from them.
    frame->GetConfiguration()->UpdateLocalTransforms();
    frame->GetConfiguration()->UpdateGlobalTransforms();
  }
  double front[3] = {0, -1, 0};
  double up[3] = {0, 0, 1};
  double right[3] = {-1, 0, 0};
  std::unique_ptr<GaitData> frame;
};

TEST_F(GaitDataTest, ACopyOwnsItsPoseAndHasNoPreviousFrame) {
  // Taken before the frame is changed, so it still has no pivot when it is checked at the end.
  GaitData other(frame.get());
  frame->SetPivotBase(GaitData::LeftToes);
  frame->SetCycleTime(0.3);
  // Turning before copying makes the direction vectors differ from their starting values, so the
  // copy has to take over the turned ones.
  frame->Turn(GaitData::Left, 0.2);
  frame->SetPreviousData(&other);
  GaitData copy(frame.get());
  EXPECT_EQ(copy.GetPivotBase(), GaitData::LeftToes);
  EXPECT_EQ(copy.GetCycleTime(), 0.3);
  EXPECT_EQ(copy.GetFacingAngle(), 0.2);
  EXPECT_EQ(copy.GetPreviousData(), nullptr);
  for (int d = 0; d < 3; ++d)
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(copy.GetDirectionVector(d)[i], frame->GetDirectionVector(d)[i]);
  // Directions are numbered 0 to 2; a number past them yields null rather than a vector.
  EXPECT_EQ(frame->GetDirectionVector(3), nullptr);
  EXPECT_NE(copy.GetConfiguration(), frame->GetConfiguration());
  copy.SetGaitAngle(GaitData::LeftKnee_sagittal, 0.4);
  EXPECT_EQ(frame->GetGaitAngle(GaitData::LeftKnee_sagittal), 0.0);
  // The constructor from a pose copies it too.
  EXPECT_EQ(other.GetPivotBase(), GaitData::NoPoint);
  EXPECT_NE(other.GetConfiguration(), frame->GetConfiguration());
}

TEST_F(GaitDataTest, AnglesAreTheTableDofsAndStayWithinLimits) {
  // For the hip, dof 0 is sagittal, 1 coronal and 2 transverse; the knee uses dof 0 and the
  // ankle's coronal angle is dof 1.
  struct Case {
    GaitData::GaitAngle angle;
    const char* joint;
    unsigned dof;
  } cases[] = {{GaitData::LeftUpperLeg_sagittal, "LeftUpperLeg_joint", 0},
               {GaitData::RightKnee_sagittal, "RightKnee_joint", 0},
               {GaitData::LeftUpperLeg_transverse, "LeftUpperLeg_joint", 2},
               {GaitData::RightUpperLeg_coronal, "RightUpperLeg_joint", 1},
               {GaitData::RightAnkle_coronal, "RightAnkle_joint", 1}};
  for (const Case& c : cases) {
    DataDof* dof = frame->GetConfiguration()->GetJointData(c.joint)->GetDof(c.dof);
    frame->SetGaitAngle(c.angle, 0.25);
    EXPECT_EQ(dof->GetAngle(), 0.25) << c.joint;
    frame->AddToGaitAngle(c.angle, 0.5);
    EXPECT_DOUBLE_EQ(frame->GetGaitAngle(c.angle), 0.75) << c.joint;
    // 3.0 is cut to the upper limit of pi / 2, about 1.571. Adding -4 then gives about -2.43,
    // which is cut to -pi / 2, so setting and adding both respect the limits.
    frame->SetGaitAngle(c.angle, 3.0);
    EXPECT_EQ(dof->GetAngle(), gaittest::kPi / 2) << c.joint;
    frame->AddToGaitAngle(c.angle, -4.0);
    EXPECT_EQ(dof->GetAngle(), -gaittest::kPi / 2) << c.joint;
  }
  // Multiplying and adding touch every Euler angle without clamping.
  GaitData other(frame.get());
  // The loop left this ankle angle at -pi / 2. Doubling gives -pi, outside the limits, and adding
  // the -pi / 2 kept in the copy gives -1.5 pi.
  frame->MultiplyAngles(2.0);
  EXPECT_EQ(frame->GetGaitAngle(GaitData::RightAnkle_coronal), -gaittest::kPi);
  frame->AddAngles(&other);
  EXPECT_DOUBLE_EQ(frame->GetGaitAngle(GaitData::RightAnkle_coronal), -1.5 * gaittest::kPi);
}

TEST(GaitDataClassification, AnglesAndPoseDofsByPlaneAndSide) {
  for (int a = 0; a < 12; ++a) {
    const GaitData::GaitAngle angle = GaitData::GaitAngle(a);
    // The three bools add up to 1 only if the angle belongs to exactly one plane, which rules out
    // both gaps and overlaps.
    const int planes =
        GaitData::IsSagittal(angle) + GaitData::IsTransverse(angle) + GaitData::IsCoronal(angle);
    EXPECT_EQ(planes, 1) << a;
  }
  EXPECT_TRUE(GaitData::IsForLeftLeg(GaitData::LeftAnkle_coronal));
  EXPECT_FALSE(GaitData::IsForLeftLeg(GaitData::RightUpperLeg_transverse));
  std::unique_ptr<DataConfiguration> legs(MakeLegs());
  DataJoint* hip = legs->GetJointData("LeftUpperLeg_joint");
  DataJoint* knee = legs->GetJointData("RightKnee_joint");
  DataJoint* pelvis = legs->GetJointData("Pelvis_joint");
  EXPECT_TRUE(GaitData::IsSagittal(hip, 0));
  EXPECT_TRUE(GaitData::IsCoronal(hip, 1));
  EXPECT_TRUE(GaitData::IsTransverse(hip, 2));
  EXPECT_FALSE(GaitData::IsSagittal(hip, 1));
  EXPECT_FALSE(GaitData::IsTransverse(knee, 0));
  // The plane depends on the joint as well as the slot: slot 0 is sagittal for the hip but not for
  // the pelvis. A slot number the joint lacks, such as 7, answers false.
  EXPECT_FALSE(GaitData::IsSagittal(pelvis, 0));
  EXPECT_FALSE(GaitData::IsSagittal(hip, 7));
  EXPECT_EQ(GaitData::GetDataJointName(GaitData::NoPoint), "");
  EXPECT_EQ(GaitData::GetDataJointName(GaitData::RightToes), "RightToes");
}

TEST_F(GaitDataTest, StepLengthIsTheSameWhicheverFootLeads) {
  EXPECT_NEAR(frame->GetCurrentStep(), 0.0, 1e-12);
  Stride(0.3, -0.3);
  const double step = frame->GetCurrentStep();
  // The mirrored stride below must give the same positive length; only the answer to which foot is
  // in front changes.
  EXPECT_GT(step, 0.3);
  const bool leftAhead = frame->IsLeftFootInFrontOfRight(front);
  Stride(-0.3, 0.3);
  EXPECT_NEAR(frame->GetCurrentStep(), step, 1e-12);
  EXPECT_NE(frame->IsLeftFootInFrontOfRight(front), leftAhead);
  // A hip flexion tilts the foot with the leg; standing, it is flat, then the ankle tilts it.
  EXPECT_NEAR(std::fabs(frame->GetFootDeclinationFromFloor(true, up)), 0.3, 1e-12);
  Stride(0, 0);
  EXPECT_NEAR(frame->GetFootDeclinationFromFloor(true, up), 0.0, 1e-12);
  frame->SetGaitAngle(GaitData::LeftAnkle_sagittal, 0.2);
  // Stride sets only the hips, so after an ankle change the transforms have to be refreshed here,
  // local before global.
  frame->GetConfiguration()->UpdateLocalTransforms();
  frame->GetConfiguration()->UpdateGlobalTransforms();
  EXPECT_NEAR(std::fabs(frame->GetFootDeclinationFromFloor(true, up)), 0.2, 1e-12);
}

TEST_F(GaitDataTest, SwingingFootIsTheOneOffThePivot) {
  // The foot that carries the pivot stands and the other swings; without a pivot neither foot
  // counts as swinging.
  struct Case {
    GaitData::PointType pivot;
    bool left, right;
  } cases[] = {{GaitData::RightHeel, true, false},
               {GaitData::RightToes, true, false},
               {GaitData::LeftHeel, false, true},
               {GaitData::LeftToes, false, true},
               {GaitData::NoPoint, false, false}};
  for (const Case& c : cases) {
    frame->SetPivotBase(c.pivot);
    EXPECT_EQ(frame->IsSwinging(true), c.left) << c.pivot;
    EXPECT_EQ(frame->IsSwinging(false), c.right) << c.pivot;
  }
}

TEST_F(GaitDataTest, PlacingAndChainingOnThePivot) {
  const double target[3] = {1.0, 2.0, 0.0};
  frame->SetPositionOfSpecificPoint(target, GaitData::RightToes);
  EXPECT_LT((GaitVec(frame->GetDataPoint(GaitData::RightToes)) - GaitVec(target)).length(), 1e-12);
  // The copy is made after placing but before the stride, so the two frames have their left heels
  // in different places and the move below has something to correct.
  GaitData next(frame.get());
  Stride(0.2, -0.2);
  frame->SetPivotBase(GaitData::LeftHeel);
  next.SetPivotBase(GaitData::LeftToes);
  next.SetPreviousData(frame.get());
  // The pivot passes from heel to toes between the frames. The move still lines up the left heel,
  // the previous frame's pivot, so the point the body stood on does not slide.
  EXPECT_TRUE(next.IsAfterPivotChange());
  next.MovePivotBasedOnPrevData();
  EXPECT_LT((GaitVec(next.GetDataPoint(GaitData::LeftHeel)) -
             GaitVec(frame->GetDataPoint(GaitData::LeftHeel)))
                .length(),
            1e-12);
}

TEST_F(GaitDataTest, TurningRightTurnsByTheNegativeAngle) {
  frame->Turn(GaitData::Right, gaittest::kPi / 2);
  EXPECT_EQ(frame->GetFacingAngle(), -gaittest::kPi / 2);
  // Facing -y, a right turn faces -x.
  EXPECT_NEAR(frame->GetDirectionVector(GaitData::DirFront)[0], -1.0, 1e-12);
  EXPECT_NEAR(frame->GetDirectionVector(GaitData::DirRight)[1], 1.0, 1e-12);
  const osg::Vec3d toes = GaitVec(frame->GetDataPoint(GaitData::LeftToes));
  EXPECT_NEAR(toes.x(), -0.15, 1e-12);
}

TEST_F(GaitDataTest, InterpolationSwitchesPivotAtHalf) {
  GaitData a(frame.get()), b(frame.get());
  a.SetPivotBase(GaitData::LeftHeel);
  b.SetPivotBase(GaitData::RightToes);
  a.SetCycleTime(0.2);
  b.SetCycleTime(0.4);
  b.SetGaitAngle(GaitData::LeftKnee_sagittal, 0.5);
  // The returned pointer leads to the frame's own vector, so this write changes b directly.
  b.GetDirectionVector(GaitData::DirFront)[0] = 1.0;
  // Set only so that the interpolation can be seen to clear it.
  frame->SetPreviousData(&a);
  frame->SetFromInterpolation(&a, &b, 0.4999);
  EXPECT_EQ(frame->GetPivotBase(), GaitData::LeftHeel);
  EXPECT_EQ(frame->GetPreviousData(), nullptr);
  frame->SetFromInterpolation(&a, &b, 0.5);
  EXPECT_EQ(frame->GetPivotBase(), GaitData::RightToes);
  EXPECT_DOUBLE_EQ(frame->GetCycleTime(), 0.3);
  EXPECT_NEAR(frame->GetGaitAngle(GaitData::LeftKnee_sagittal), 0.25, 1e-9);
  // Vectors are blended, not renormalised.
  EXPECT_DOUBLE_EQ(frame->GetDirectionVector(GaitData::DirFront)[0], 0.5);
  EXPECT_DOUBLE_EQ(frame->GetDirectionVector(GaitData::DirFront)[1], -1.0);
}

}  // namespace

#include "Motion/Walk/GaitCycle.h"

namespace {

TEST(GaitCycleEditing, DiscontinuityBlendsFramesTowardTheTarget) {
  std::unique_ptr<DataConfiguration> legs(MakeLegs());
  double front[3] = {0, -1, 0}, up[3] = {0, 0, 1}, right[3] = {-1, 0, 0};
  GaitData target(legs.get(), front, up, right);
  target.SetGaitAngle(GaitData::LeftKnee_sagittal, 0.8);
  // This list owns the frames, while the second one holds the plain pointers that
  // CorrectDiscontinuity takes.
  std::vector<std::unique_ptr<GaitData>> owned;
  std::vector<GaitData*> frames;
  for (int i = 0; i < 3; ++i) {
    owned.emplace_back(new GaitData(legs.get(), front, up, right));
    frames.push_back(owned.back().get());
  }
  GaitCycle::CorrectDiscontinuity(frames, &target);
  // Frame i moves (i + 1) / 4 of the way to the target: 0.2, 0.4 and 0.6. The target's 0.8 would
  // be the fourth equal step, so no jump is left where it follows.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(frames[i]->GetGaitAngle(GaitData::LeftKnee_sagittal), 0.8 * (i + 1) / 4.0, 1e-12)
        << i;
}

}  // namespace
