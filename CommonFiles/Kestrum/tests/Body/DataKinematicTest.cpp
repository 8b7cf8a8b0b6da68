// Timed poses: their window, the cutting of a target into one sub-pose per step by the velocity
// profiles, the reach test, and the events a timed motion fires.
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Vec3d>

#include "Body/DataKinematic.h"
#include "Body/DataKinematicEvent.h"
#include "Body/DataKinematicEventTarget.h"
#include "PoseTestSupport.h"

using posetest::MakeArm;
using posetest::Refresh;
using posetest::StopsWith;

namespace {

const double kStep = 0.005;

// The steps of a cut, deleted with the holder.
struct Steps {
  explicit Steps(std::vector<DataKinematic*> s) : all(std::move(s)) {}
  ~Steps() {
    for (DataKinematic* step : all) delete step;
  }
  std::vector<DataKinematic*> all;
};

double ElbowOf(DataConfiguration* pose) {
  return pose->GetJointData("Elbow_joint")->GetDof(0u)->GetAngle();
}

// The arm with the elbow at the angle.
DataConfiguration* ArmWithElbow(double angle) {
  DataConfiguration* pose = MakeArm();
  pose->GetJointData("Elbow_joint")->GetDof(0u)->SetAngle(angle);
  Refresh(pose);
  return pose;
}

TEST(DataKinematic, ConstructorsCopyThePoseAndTheWindowOnly) {
  std::unique_ptr<DataConfiguration> arm(ArmWithElbow(0.4));
  DataKinematic timed(arm.get(), 1.5, 0.25);
  EXPECT_DOUBLE_EQ(timed.GetTimeStart(), 1.5);
  EXPECT_DOUBLE_EQ(timed.GetTimeEnd(), 1.75);
  EXPECT_EQ(timed.GetPreferredVelocityType(), DataKinematic::VelocityUndefined);
  EXPECT_DOUBLE_EQ(timed.GetTargetAvgAngleError(), 0.0);
  // A deep copy: changing the source leaves it alone.
  arm->GetJointData("Elbow_joint")->GetDof(0u)->SetAngle(1.0);
  EXPECT_DOUBLE_EQ(ElbowOf(&timed), 0.4);

  timed.SetPreferredVelocityType(DataKinematic::VelocityBellNarrow);
  timed.SetValidateOnly(true);
  timed.SetNumTriesRemaining(3);
  timed.SetTargetAvgAngleError(0.1);
  DataKinematic copy(&timed);
  EXPECT_DOUBLE_EQ(copy.GetTimeStart(), 1.5);
  EXPECT_DOUBLE_EQ(copy.GetDuration(), 0.25);
  EXPECT_EQ(copy.GetPreferredVelocityType(), DataKinematic::VelocityUndefined);
  EXPECT_FALSE(copy.IsValidateOnly());
  EXPECT_EQ(copy.GetNumTriesRemaining(), 0u);
  EXPECT_DOUBLE_EQ(copy.GetTargetAvgAngleError(), 0.0);
  EXPECT_NE(copy.GetJointData(0u), timed.GetJointData(0u));
}

TEST(DataKinematic, CutsItsWindowIntoOneStepPerSimulationStep) {
  std::unique_ptr<DataConfiguration> arm(ArmWithElbow(0.0));
  const struct {
    double duration;
    unsigned steps;
  } cases[] = {
      {0.6, 120u},  {0.0126, 3u},  // 2.52 steps round to 3
      {0.0124, 2u},                // 2.48 steps round to 2
      {0.005, 1u},  {0.002, 1u},   // under half a step: still the one step that reaches the target
  };
  for (const auto& c : cases) {
    DataKinematic target(arm.get(), 1.2, c.duration);
    Steps steps(target.ChopData(arm.get(), kStep, DataKinematic::VelocityConstant));
    ASSERT_EQ(steps.all.size(), c.steps) << c.duration;
    for (unsigned i = 0; i < c.steps; ++i) {
      EXPECT_NEAR(steps.all[i]->GetTimeStart(), 1.2 + i * kStep, 1e-9) << c.duration << " " << i;
      EXPECT_DOUBLE_EQ(steps.all[i]->GetDuration(), kStep);
      EXPECT_EQ(steps.all[i]->GetPreferredVelocityType(), DataKinematic::VelocityUndefined);
    }
    // Consecutive steps meet exactly: the end of one is the start of the next.
    for (unsigned i = 1; i < c.steps; ++i)
      EXPECT_EQ(steps.all[i - 1]->GetTimeEnd(), steps.all[i]->GetTimeStart());
  }
}

// The share of the way covered after the first, the fifth and the last of ten steps.
TEST(DataKinematic, VelocityProfilesShapeTheSteps) {
  const struct {
    DataKinematic::VelocityType type;
    double start, middle;
  } cases[] = {
      {DataKinematic::VelocityConstant, 0.1, 0.5},
      {DataKinematic::VelocitySpeedingUp, 0.012523, 0.203715},
      {DataKinematic::VelocitySlowingDown, 0.198838, 0.796285},
      {DataKinematic::VelocityBellNarrow, 0.005207, 0.5},
      {DataKinematic::VelocityBellWide, 0.039301, 0.5},
      // No profile chosen: constant speed.
      {DataKinematic::VelocityUndefined, 0.1, 0.5},
  };
  std::unique_ptr<DataConfiguration> from(ArmWithElbow(0.0));
  std::unique_ptr<DataConfiguration> to(ArmWithElbow(1.0));
  for (const auto& c : cases) {
    DataKinematic target(to.get(), 0.0, 10 * kStep);
    Steps steps(target.ChopData(from.get(), kStep, c.type));
    ASSERT_EQ(steps.all.size(), 10u);
    EXPECT_NEAR(ElbowOf(steps.all[0]), c.start, 1e-6) << c.type;
    EXPECT_NEAR(ElbowOf(steps.all[4]), c.middle, 1e-6) << c.type;
    EXPECT_NEAR(ElbowOf(steps.all[9]), 1.0, 1e-12) << c.type;
    // The way never turns back.
    for (unsigned i = 1; i < 10; ++i) EXPECT_GT(ElbowOf(steps.all[i]), ElbowOf(steps.all[i - 1]));
  }
  // Four steps at constant speed: a quarter of the way each.
  DataKinematic target(to.get(), 0.0, 4 * kStep);
  Steps four(target.ChopData(from.get(), kStep, DataKinematic::VelocityConstant));
  for (unsigned i = 0; i < 4; ++i) EXPECT_NEAR(ElbowOf(four.all[i]), 0.25 * (i + 1), 1e-12);
}

TEST(DataKinematic, StepsStartFromTheGivenPoseAndOnlyTheFirstCarriesTheBase) {
  std::unique_ptr<DataConfiguration> from(ArmWithElbow(0.6));
  from->GetJointData("Wrist_joint")->GetDof(0u)->SetAngle(0.2);
  Refresh(from.get());
  std::unique_ptr<DataConfiguration> goal(ArmWithElbow(1.0));
  // The wrist is not part of the motion: it keeps the target's angle throughout.
  goal->GetJointData("Wrist_joint")->GetDof(0u)->SetAngle(-0.3);
  goal->GetJointData("Wrist_joint")->SetHumanModelIgnore(true);
  goal->SetIgnoreGlobalTransform(false);
  goal->SetPosAbs(osg::Vec3d(1, 2, 0));
  Refresh(goal.get());
  DataKinematic target(goal.get(), 0.0, 2 * kStep);

  Steps steps(target.ChopData(from.get(), kStep, DataKinematic::VelocityConstant));
  ASSERT_EQ(steps.all.size(), 2u);
  EXPECT_NEAR(ElbowOf(steps.all[0]), 0.8, 1e-12);
  EXPECT_NEAR(ElbowOf(steps.all[1]), 1.0, 1e-12);
  for (DataKinematic* step : steps.all)
    EXPECT_DOUBLE_EQ(step->GetJointData("Wrist_joint")->GetDof(0u)->GetAngle(), -0.3);
  EXPECT_FALSE(steps.all[0]->GetIgnoreGlobalTransform());
  EXPECT_TRUE(steps.all[1]->GetIgnoreGlobalTransform());
  EXPECT_EQ(steps.all[0]->GetPosAbs(), osg::Vec3d(1, 2, 0));
  // The steps are placed: the hand of the last step hangs where the target's does.
  const double* hand = steps.all[1]->GetJointData("Hand_effector")->GetPosAbs();
  const double* want = target.GetJointData("Hand_effector")->GetPosAbs();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(hand[k], want[k], 1e-12);
}

TEST(DataKinematic, IsValidComparesWorldRotationsWithTheTolerance) {
  std::unique_ptr<DataConfiguration> near(ArmWithElbow(0.5));
  std::unique_ptr<DataConfiguration> far(ArmWithElbow(1.5));
  DataKinematic target(near.get(), 0.0, 1.0);
  target.SetTargetAvgAngleError(0.01);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(target.IsValid(near.get()));
  EXPECT_FALSE(target.IsValid(far.get()));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("Dist Error: 0\nDist Error: ", 0), 0u) << out;

  // Nothing to compare is fatal.
  DataConfiguration empty;
  DataKinematic nothing(&empty, 0.0, 1.0);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(StopsWith([&] { nothing.IsValid(&empty); }, "0367"));
  testing::internal::GetCapturedStdout();
}

// An object with one flag, counting how often it was switched.
struct Switch : DataKinematicEventTarget {
  void SetEventFlag(bool on) override {
    flag = on;
    ++switched;
  }
  bool flag = false;
  int switched = 0;
};

TEST(DataKinematicEvent, SetsAndClearsTheFlagOfItsObject) {
  Switch target;
  DataKinematicEvent on(DataKinematicEvent::SetFlag);
  DataKinematicEvent off(DataKinematicEvent::ClearFlag);
  DataKinematicEvent other(static_cast<DataKinematicEvent::Type>(7));
  for (unsigned i = 0; i < DataKinematicEvent::kNumData; ++i) EXPECT_EQ(on.GetData(i), nullptr);
  on.SetData(0, static_cast<DataKinematicEventTarget*>(&target));
  off.SetData(0, static_cast<DataKinematicEventTarget*>(&target));
  other.SetData(0, static_cast<DataKinematicEventTarget*>(&target));
  on.Act();
  EXPECT_TRUE(target.flag);
  off.Act();
  EXPECT_FALSE(target.flag);
  other.Act();
  EXPECT_EQ(target.switched, 2);
  // An index beyond the five slots is ignored.
  on.SetData(5, &target);
  EXPECT_EQ(on.GetData(5), nullptr);

  // Without its object an event is fatal.
  DataKinematicEvent lostOn(DataKinematicEvent::SetFlag);
  DataKinematicEvent lostOff(DataKinematicEvent::ClearFlag);
  lostOn.SetData(1, &target);
  EXPECT_TRUE(StopsWith([&] { lostOn.Act(); }, "0704"));
  EXPECT_TRUE(StopsWith([&] { lostOff.Act(); }, "0705"));
  DataKinematicEvent lostOther(static_cast<DataKinematicEvent::Type>(2));
  lostOther.Act();
}

}  // namespace
