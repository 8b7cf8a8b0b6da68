// Timed motions over a skeleton built in code: the window with its delays, the steps followed
// while running, the check at the end with its retries, lists of timed poses, chained motions
// and the events fired on the way.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Body/DataKinematic.h"
#include "Body/DataKinematicEvent.h"
#include "Body/DataKinematicEventTarget.h"
#include "Body/DataKinematicSequence.h"
#include "SkeletonTestSupport.h"

using skeletontest::Arm;
using skeletontest::World;

// The sequence's private lookup of the step nearest the human.
struct DataKinematicSequenceTestAccess {
  static int Nearest(const DataKinematicSequence& sequence, BoneHuman* human) {
    return sequence.getNearestChoppedConfigurationToHuman(human);
  }
};

namespace {

typedef DataKinematicSequence Seq;

// A timed target of the arm's joints with the elbow at the angle (the rest as the arm stands).
DataKinematic* ElbowTarget(const Arm& arm, double elbow, double start, double duration) {
  std::unique_ptr<DataConfiguration> pose(arm.MakePose({0, 0, 0}, elbow, {0, 0}, true));
  return new DataKinematic(pose.get(), start, duration);
}

// Counts how often the flag was set and cleared.
struct Counter : DataKinematicEventTarget {
  void SetEventFlag(bool on) override { ++(on ? set : cleared); }
  int set = 0;
  int cleared = 0;
};

void UpdateAt(Seq& sequence, Arm& arm, double t) {
  KestrumObject::SetGlobalTime(t);
  sequence.UpdateStatus(&arm.human);
}

TEST(DataKinematicSequence, WindowWithDelaysIsCutAndFollowedStepByStep) {
  World world;
  Arm arm;
  // The arm already stands in the target: the check at the end finds it reached.
  Seq sequence("reach", ElbowTarget(arm, 0.0, 1.0, 0.5), 0.2, 0.1);
  EXPECT_EQ(sequence.GetType(), Seq::SingleTarget);
  EXPECT_EQ(sequence.GetId(), "reach");
  EXPECT_NEAR(sequence.GetTargetConfiguration()->GetTargetAvgAngleError(), 3.141592653589793 / 180,
              1e-15);
  Counter counter;
  DataKinematicEvent pre(DataKinematicEvent::SetFlag);
  DataKinematicEvent post(DataKinematicEvent::ClearFlag);
  pre.SetData(0, static_cast<DataKinematicEventTarget*>(&counter));
  post.SetData(0, static_cast<DataKinematicEventTarget*>(&counter));
  sequence.AddPreEvent(&pre);
  sequence.AddPostEvent(&post);

  // The window is [1.2, 1.8]: waiting before 1.0, delay until 1.2, 120 steps of 0.005 s.
  const struct {
    double t;
    Seq::State state;
    double stepStart;  // of the step applied at t; negative: none
    int preEvents, postEvents;
  } cases[] = {
      {0.5, Seq::Waiting, -1, 0, 0},       {0.999, Seq::Waiting, -1, 0, 0},
      {1.0, Seq::Delay, -1, 0, 0},         {1.199, Seq::Delay, -1, 0, 0},
      {1.2, Seq::Running, 1.2, 1, 0},      {1.2025, Seq::Running, 1.2, 2, 0},
      {1.4975, Seq::Running, 1.495, 3, 0}, {1.799, Seq::Running, 1.795, 4, 0},
      {1.805, Seq::Reached, -1, 4, 1},     {1.9, Seq::Reached, -1, 4, 1},
  };
  for (const auto& c : cases) {
    UpdateAt(sequence, arm, c.t);
    EXPECT_EQ(sequence.GetCurrentState(), c.state) << c.t;
    DataKinematic* step = sequence.GetCurrentConfiguration(c.t);
    DataKinematic* pose = sequence.GetCurrentPose(c.t);
    if (c.stepStart < 0) {
      EXPECT_EQ(step, nullptr) << c.t;
      EXPECT_EQ(pose, nullptr) << c.t;
    } else {
      ASSERT_NE(step, nullptr) << c.t;
      EXPECT_NEAR(step->GetTimeStart(), c.stepStart, 1e-9) << c.t;
      // The pose the motion manager applies is the step's, to the bit.
      ASSERT_NE(pose, nullptr) << c.t;
      EXPECT_EQ(pose->GetTimeStart(), step->GetTimeStart()) << c.t;
      EXPECT_EQ(pose->GetIgnoreGlobalTransform(), step->GetIgnoreGlobalTransform()) << c.t;
      ASSERT_EQ(pose->GetNumJoints(), step->GetNumJoints());
      for (unsigned j = 0; j < step->GetNumJoints(); ++j)
        EXPECT_EQ(pose->GetJointData(j)->GetQuatRel(), step->GetJointData(j)->GetQuatRel())
            << c.t << " joint " << j;
      // On the boundary between two steps the earlier one holds.
      EXPECT_EQ(sequence.GetCurrentConfiguration(step->GetTimeEnd()), step) << c.t;
      EXPECT_NE(sequence.GetCurrentConfiguration(step->GetTimeEnd() + 1e-9), step) << c.t;
    }
    EXPECT_EQ(counter.set, c.preEvents) << c.t;
    EXPECT_EQ(counter.cleared, c.postEvents) << c.t;
  }
  // Final: an earlier time changes nothing any more.
  UpdateAt(sequence, arm, 0.0);
  EXPECT_EQ(sequence.GetCurrentState(), Seq::Reached);
}

TEST(DataKinematicSequence, MissedTargetIsRetriedInEightyPercentThenFails) {
  World world;
  Arm arm;
  // The human never moves, so the elbow target is missed on every check.
  Seq sequence("miss", ElbowTarget(arm, 1.0, 0.0, 0.1), 0.0, 0.0);
  testing::internal::CaptureStdout();
  UpdateAt(sequence, arm, 0.05);
  EXPECT_EQ(sequence.GetCurrentState(), Seq::Running);
  const struct {
    double t;                // the check that misses
    double start, duration;  // the window after it
    Seq::State state;
  } cases[] = {
      {0.11, 0.11, 0.08, Seq::Running},
      {0.2, 0.2, 0.064, Seq::Running},
      {0.3, 0.3, 0.0512, Seq::Running},
      {0.4, 0.3, 0.0512, Seq::Failed},
  };
  for (const auto& c : cases) {
    UpdateAt(sequence, arm, c.t);
    EXPECT_EQ(sequence.GetCurrentState(), c.state) << c.t;
    EXPECT_DOUBLE_EQ(sequence.GetTargetConfiguration()->GetTimeStart(), c.start) << c.t;
    EXPECT_NEAR(sequence.GetTargetConfiguration()->GetDuration(), c.duration, 1e-12) << c.t;
    if (c.state == Seq::Running) {
      // The retry is cut again, from the time of the check on.
      DataKinematic* first = sequence.GetCurrentConfiguration(c.t);
      ASSERT_NE(first, nullptr) << c.t;
      EXPECT_DOUBLE_EQ(first->GetTimeStart(), c.t);
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Retrying: 1\nRetrying: 2\nRetrying: 3\n");
  EXPECT_EQ(sequence.GetCurrentConfiguration(0.4), nullptr);
}

TEST(DataKinematicSequence, TargetWithEveryJointIgnoredIsReachedAtOnce) {
  World world;
  Arm arm;
  DataKinematic* target = ElbowTarget(arm, 1.0, 0.0, 0.1);
  for (DataJoint* joint : *target->GetJointDataVectorPtr()) joint->SetHumanModelIgnore(true);
  Seq sequence("idle", target, 0.0, 0.0);
  // Its first update already falls after the window: checked without ever running.
  UpdateAt(sequence, arm, 0.5);
  EXPECT_EQ(sequence.GetCurrentState(), Seq::Reached);
}

TEST(DataKinematicSequence, ListOfTimedPosesRunsUncutAndFailsOnItsFirstMiss) {
  World world;
  Arm arm;
  std::vector<DataKinematic*> list = {ElbowTarget(arm, 0.2, 0.0, 0.1),
                                      ElbowTarget(arm, 0.4, 0.1, 0.1),
                                      ElbowTarget(arm, 0.6, 0.2, 0.1)};
  const std::vector<DataKinematic*> given = list;
  Seq sequence("gait", list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(sequence.GetType(), Seq::TimedPoseList);
  const DataKinematic* target = sequence.GetTargetConfiguration();
  EXPECT_DOUBLE_EQ(target->GetTimeStart(), 0.0);
  EXPECT_NEAR(target->GetDuration(), 0.3, 1e-12);
  EXPECT_DOUBLE_EQ(target->GetJointData("LeftElbow_joint")->GetDof(0u)->GetAngle(), 0.6);
  EXPECT_NE(target->GetJointData(0u), given[2]->GetJointData(0u));

  const struct {
    double t;
    int pose;  // index into the list of the pose applied at t; negative: none
  } cases[] = {{0.0, 0}, {0.05, 0}, {0.1, 0}, {0.15, 1}, {0.2, 1}, {0.25, 2}, {0.3, 2}};
  for (const auto& c : cases) {
    UpdateAt(sequence, arm, c.t);
    EXPECT_EQ(sequence.GetCurrentState(), Seq::Running) << c.t;
    EXPECT_EQ(sequence.GetCurrentConfiguration(c.t), given[c.pose]) << c.t;
  }
  testing::internal::CaptureStdout();
  UpdateAt(sequence, arm, 0.305);
  EXPECT_EQ(sequence.GetCurrentState(), Seq::Failed);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  // An empty list has nothing to reach.
  std::vector<DataKinematic*> none;
  Seq empty("nothing", none);
  UpdateAt(empty, arm, 0.0);
  EXPECT_EQ(empty.GetCurrentConfiguration(0.0), nullptr);
  UpdateAt(empty, arm, 0.005);
  EXPECT_EQ(empty.GetCurrentState(), Seq::Reached);
}

TEST(DataKinematicSequence, ChainedMotionStartsAfterItsPredecessorAndKeepsItsRetryWindow) {
  World world;
  Arm arm;
  Seq first("first", ElbowTarget(arm, 0.0, 0.0, 0.1), 0.0, 0.0);
  Seq second("second", ElbowTarget(arm, 1.0, 5.0, 0.1), 0.05, 0.0);
  second.SetSequenceBefore(&first);

  const struct {
    double t;
    Seq::State state;
    double start;
  } cases[] = {
      {0.05, Seq::Waiting, 0.15},  // its own start (5.05) gives way to the end of the first
      {0.12, Seq::Delay, 0.15},   {0.2, Seq::Running, 0.15},
      {0.26, Seq::Running, 0.26},  // missed: retried from now, in 0.08 s
      {0.27, Seq::Running, 0.26},  // the retry's window stands
      {0.3, Seq::Running, 0.26},
  };
  testing::internal::CaptureStdout();
  for (const auto& c : cases) {
    UpdateAt(first, arm, c.t);
    second.UpdateStatus(&arm.human);
    EXPECT_EQ(second.GetCurrentState(), c.state) << c.t;
    EXPECT_NEAR(second.GetTargetConfiguration()->GetTimeStart(), c.start, 1e-12) << c.t;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Retrying: 1\n");
  EXPECT_EQ(first.GetCurrentState(), Seq::Reached);
}

TEST(DataKinematicSequence, NearestStepIsTheFirstClosestToTheHumansPose) {
  World world;
  Arm arm;
  std::vector<DataKinematic*> list;
  const double elbows[] = {0.2, 0.6, 0.6, 1.0};
  for (int i = 0; i < 4; ++i) {
    list.push_back(ElbowTarget(arm, elbows[i], 0.1 * i, 0.1));
    list.back()->UpdateLocalTransforms();
    list.back()->UpdateGlobalTransforms();
  }
  Seq sequence("list", list);
  const struct {
    double elbow;  // of the human
    int nearest;
  } cases[] = {{0.0, 0}, {0.35, 0}, {0.45, 1}, {0.6, 1}, {0.79, 1}, {0.81, 3}, {2.0, 3}};
  for (const auto& c : cases) {
    std::unique_ptr<DataConfiguration> pose(arm.MakePose({0, 0, 0}, c.elbow, {0, 0}, true));
    arm.joints->GetDataConfiguration()->SetCommonAnglesFrom(pose.get());
    EXPECT_EQ(DataKinematicSequenceTestAccess::Nearest(sequence, &arm.human), c.nearest) << c.elbow;
  }
  // A target not cut yet has no step to be near.
  Seq uncut("reach", ElbowTarget(arm, 1.0, 1.0, 0.5), 0.0, 0.0);
  EXPECT_EQ(DataKinematicSequenceTestAccess::Nearest(uncut, &arm.human), -1);
}

}  // namespace
