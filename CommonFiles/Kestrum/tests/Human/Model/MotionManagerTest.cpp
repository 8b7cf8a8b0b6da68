// The motion manager on a small human built in code (a root bone with a left arm): motions played
// kinematically and through the joints' motors in the rigid-body world, the merging of running
// motions with its conflicts, failed motions, reset, and the gesture trackers.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "../../Body/SkeletonTestSupport.h"
#include "Body/BoneManager.h"
#include "Body/DataKinematic.h"
#include "Body/DataKinematicEvent.h"
#include "Body/DataKinematicSequence.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/MotionManager.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/VirtualGestureTracker.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/VirtualCamera.h"
#include "Scene/VirtualGesture.h"

using skeletontest::Arm;
using skeletontest::kDeg;
using skeletontest::Pos;
using skeletontest::StopsWith;
using skeletontest::World;

namespace {

typedef DataKinematicSequence Seq;
const double kStep = 0.005;
const char* const kWarning0539 = "WARNING 0539: joint transform has been already defined\n";

// The arm as a human: its bones and joints in the managers of a human model, whose motion
// manager moves them. The motions and trackers go first, then the arm, then the human model.
struct Human {
  Human() : arm(false, model.GetJointManager()), motions(*model.GetMotionManager()) {
    for (Bone* bone : arm.Bones()) model.GetBoneManager()->AddBone(bone);
    arm.root->ApplyConfigurationRecursive(nullptr, nullptr);
  }
  ~Human() { motions.Reset(); }
  // Holds the human model and its arm, which own bodies and joints: a copy would free them twice.
  VANTOR_NO_COPY_NO_MOVE(Human);

  // Dynamic simulation: the joints' motors move the bones.
  void GoDynamic() {
    KestrumObject::SetSimulationLevel(2);
    arm.human.enabled = true;
    arm.upper->SetMass(2.0);
    arm.lower->SetMass(1.5);
    arm.hand->SetMass(0.5);
    for (BoneJoint* joint : arm.Joints()) {
      joint->SetTorqueBase(200.0);
      joint->SetTorqueFactor(1.0);
    }
  }

  // One update at time t as the human model makes it (the motion manager only while motions are
  // pending, then the bones and the joints), followed at level 2 by a step of the world.
  bool UpdateAt(double t) {
    KestrumObject::SetGlobalTime(t);
    bool ok = true;
    if (motions.HasAnyActionsPending()) ok = motions.Update();
    for (Bone* bone : arm.Bones()) bone->Update();
    arm.joints->Update();
    if (KestrumObject::GetSimulationLevel() == 2)
      dWorldStep(KestrumObject::m_odeWorldGlobal, KestrumObject::GetGlobalTimeStep());
    return ok;
  }

  // Updates from time 0 while motions are pending; the time of the last update.
  double RunUntilFree(double limit) {
    double t = 0.0;
    for (int i = 0; motions.HasAnyActionsPending() && t < limit; ++i) {
      t = i * kStep;
      UpdateAt(t);
    }
    return t;
  }

  // A target of the arm's joints over [start, start + duration].
  DataKinematic* Target(const std::vector<double>& shoulder, double elbow,
                        const std::vector<double>& wrist, double start, double duration) const {
    std::unique_ptr<DataConfiguration> pose(arm.MakePose(shoulder, elbow, wrist, true));
    return new DataKinematic(pose.get(), start, duration);
  }

  DataConfiguration* Current() const { return arm.joints->GetDataConfiguration(); }
  double Angle(const char* joint, unsigned dof) const {
    return Current()->GetJointData(joint)->GetDof(dof)->GetAngle();
  }

  World world;
  HumanModel model;
  Arm arm;
  MotionManager& motions;
};

void Ignore(DataConfiguration* pose, const std::vector<const char*>& joints) {
  for (const char* joint : joints) pose->GetJointData(joint)->SetHumanModelIgnore(true);
}

unsigned Count(const std::string& text, const std::string& what) {
  unsigned n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The motor velocities a joint was given, in the order of its DoFs.
std::array<double, 3> MotorVelocities(BoneJoint* joint) {
  dJointID j = joint->GetOdeJoint();
  dJointID motor = joint->GetOdeJointAMotor();
  switch (joint->GetType()) {
    case BoneJoint::Hinge:
      return {dJointGetHingeParam(j, dParamVel), 0.0, 0.0};
    case BoneJoint::Universal:
      return {dJointGetUniversalParam(j, dParamVel2), dJointGetUniversalParam(j, dParamVel), 0.0};
    default:
      return {dJointGetAMotorParam(motor, dParamVel), dJointGetAMotorParam(motor, dParamVel2),
              dJointGetAMotorParam(motor, dParamVel3)};
  }
}

TEST(MotionManager, MotionPlayedKinematicallyEndsOnItsTarget) {
  Human human;
  EXPECT_FALSE(human.motions.HasAnyActionsPending());
  DataKinematic* target = human.Target({0.3, 0.2, 0.1}, 1.0, {0.2, 0.3}, 0.0, 0.5);
  target->SetPreferredVelocityType(DataKinematic::VelocityBellNarrow);
  std::unique_ptr<DataConfiguration> goal(new DataConfiguration(target));
  Seq* sequence = new Seq("reach", target, 0.0, 0.0);
  human.motions.AddKinematicSequence(sequence);
  EXPECT_TRUE(human.motions.HasAnyActionsPending());

  // Halfway through a symmetric bell the elbow is halfway there.
  for (int i = 0; i <= 50; ++i) human.UpdateAt(i * kStep);
  EXPECT_NEAR(human.Angle("LeftElbow_joint", 0), 0.5, 0.03);
  const double end = human.RunUntilFree(2.0);

  EXPECT_EQ(sequence->GetCurrentState(), Seq::Reached);
  EXPECT_NEAR(end, 0.505, 1e-9);  // checked at the first update after the window
  EXPECT_LE(goal->GetDifferenceFrom(human.Current(), DataConfiguration::DiffQuatRel), 1.0 * kDeg);
  EXPECT_NEAR(human.Angle("LeftElbow_joint", 0), 1.0, 1e-9);
  EXPECT_NEAR(human.Angle("LeftWrist_joint", 1), 0.3, 1e-9);
  // The bones stand where the target puts them.
  const osg::Vec3d hand = Pos(human.arm.hand);
  human.arm.root->ApplyConfigurationRecursive(nullptr, nullptr);
  human.arm.root->ApplyConfigurationRecursive(goal.get(), nullptr);
  EXPECT_NEAR((Pos(human.arm.hand) - hand).length(), 0.0, 1e-9);
}

TEST(MotionManager, MotionPlayedThroughTheMotorsEndsOnItsTarget) {
  Human human;
  human.GoDynamic();
  DataKinematic* target = human.Target({0.3, 0.2, 0.1}, 1.0, {0.2, 0.3}, 0.0, 0.5);
  target->SetPreferredVelocityType(DataKinematic::VelocityBellNarrow);
  std::unique_ptr<DataConfiguration> goal(new DataConfiguration(target));
  Seq* sequence = new Seq("reach", target, 0.0, 0.0);
  human.motions.AddKinematicSequence(sequence);
  testing::internal::CaptureStdout();
  human.RunUntilFree(3.0);
  testing::internal::GetCapturedStdout();

  EXPECT_EQ(sequence->GetCurrentState(), Seq::Reached);
  EXPECT_LE(goal->GetDifferenceFrom(human.Current(), DataConfiguration::DiffQuatRel), 1.0 * kDeg);
  EXPECT_NEAR(human.Angle("LeftElbow_joint", 0), 1.0, 2.0 * kDeg);
  // The bodies were moved by the world, not placed.
  EXPECT_FALSE(dBodyIsKinematic(human.arm.lower->GetOdeBody()));
}

TEST(MotionManager, MotionsOnDisjointJointsMergeAndUndrivenJointsStay) {
  {
    Human human;
    std::unique_ptr<DataConfiguration> start(human.arm.MakePose({0.2, 0, 0}, 0, {0, 0}, true));
    human.arm.root->ApplyConfigurationRecursive(start.get(), nullptr);
    DataKinematic* elbow = human.Target({0, 0, 0}, 1.0, {0, 0}, 0.0, 0.1);
    Ignore(elbow, {"LeftShoulder_joint", "LeftWrist_joint"});
    DataKinematic* wrist = human.Target({0, 0, 0}, 0, {0.2, 0.3}, 0.0, 0.1);
    Ignore(wrist, {"LeftShoulder_joint", "LeftElbow_joint"});
    // A joint this human lacks is passed over.
    wrist->AddJointData(posetest::MakeJoint("RightElbow_joint", "", BoneJoint::RightElbow_joint,
                                            {posetest::kX}, osg::Vec3d(0, 0, 0)));
    Seq* first = new Seq("elbow", elbow, 0.0, 0.0);
    Seq* second = new Seq("wrist", wrist, 0.0, 0.0);
    human.motions.AddKinematicSequence(first);
    human.motions.AddKinematicSequence(second);

    human.UpdateAt(0.05);
    const DataKinematic* merged = human.motions.GetMergedTarget();
    ASSERT_NE(merged, nullptr);
    EXPECT_DOUBLE_EQ(merged->GetTimeStart(), 0.05);
    EXPECT_DOUBLE_EQ(merged->GetDuration(), kStep);
    EXPECT_TRUE(merged->GetIgnoreGlobalTransform());
    EXPECT_TRUE(merged->GetJointData("LeftShoulder_joint")->GetHumanModelIgnore());
    EXPECT_FALSE(merged->GetJointData("LeftElbow_joint")->GetHumanModelIgnore());
    EXPECT_FALSE(merged->GetJointData("LeftWrist_joint")->GetHumanModelIgnore());

    human.RunUntilFree(1.0);
    EXPECT_EQ(first->GetCurrentState(), Seq::Reached);
    EXPECT_EQ(second->GetCurrentState(), Seq::Reached);
    EXPECT_NEAR(human.Angle("LeftElbow_joint", 0), 1.0, 1e-9);
    EXPECT_NEAR(human.Angle("LeftWrist_joint", 0), 0.2, 1e-9);
    EXPECT_NEAR(human.Angle("LeftShoulder_joint", 0), 0.2, 1e-9);
  }

  // Through the motors the joints no motion drives are held still.
  Human dynamic;
  dynamic.GoDynamic();
  DataKinematic* only = dynamic.Target({0, 0, 0}, 1.0, {0, 0}, 0.0, 0.1);
  Ignore(only, {"LeftShoulder_joint", "LeftWrist_joint"});
  dynamic.motions.AddKinematicSequence(new Seq("elbow", only, 0.0, 0.0));
  dynamic.arm.shoulder->SetTargetVelocity_Euler(1, 1, 1);
  dynamic.arm.wrist->SetTargetVelocity_Euler(1, 1, 0);
  dynamic.UpdateAt(0.0);
  EXPECT_EQ(MotorVelocities(dynamic.arm.shoulder), (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(MotorVelocities(dynamic.arm.wrist), (std::array<double, 3>{0, 0, 0}));
  EXPECT_GT(MotorVelocities(dynamic.arm.elbow)[0], 0.0);
}

TEST(MotionManager, SharedJointsGoToTheMotionQueuedFirstWithAWarningEach) {
  Human human;
  DataKinematic* a = human.Target({0, 0, 0}, 1.0, {0.2, 0.3}, 0.0, 0.1);
  DataKinematic* b = human.Target({0, 0, 0}, 0.5, {-0.2, 0.1}, 0.0, 0.1);
  Ignore(a, {"LeftShoulder_joint"});
  Ignore(b, {"LeftShoulder_joint"});
  Seq* first = new Seq("a", a, 0.0, 0.0);
  human.motions.AddKinematicSequence(first);
  human.motions.AddKinematicSequence(new Seq("b", b, 0.0, 0.0));

  const std::string log = human.world.dir.File("Kestrum.log");
  for (int i = 0; i < 3; ++i) {
    human.UpdateAt(0.02 + i * kStep);
    // Two shared joints, one warning each per update.
    EXPECT_EQ(Count(vantor::test::ReadFile(log), kWarning0539), 2u * (i + 1));
  }
  const DataKinematic* step = first->GetCurrentConfiguration(0.03);
  ASSERT_NE(step, nullptr);
  EXPECT_DOUBLE_EQ(
      human.motions.GetMergedTarget()->GetJointData("LeftElbow_joint")->GetDof(0u)->GetAngle(),
      step->GetJointData("LeftElbow_joint")->GetDof(0u)->GetAngle());
  EXPECT_NEAR(human.Angle("LeftElbow_joint", 0),
              step->GetJointData("LeftElbow_joint")->GetDof(0u)->GetAngle(), 1e-9);
}

TEST(MotionManager, TwoMotionsPlacingTheBaseInOneUpdateAreFatal) {
  Human human;
  for (const char* id : {"a", "b"}) {
    DataKinematic* target = human.Target({0, 0, 0}, 0.5, {0, 0}, 0.0, 0.1);
    target->SetIgnoreGlobalTransform(false);
    target->SetPosAbs(osg::Vec3d(0, 0, 1));
    human.motions.AddKinematicSequence(new Seq(id, target, 0.0, 0.0));
  }
  KestrumObject::SetGlobalTime(0.0);
  EXPECT_TRUE(
      StopsWith([&] { human.motions.Update(); }, "0538: root transform has been already defined"));
}

// One update at level 2 towards a pose 0.011 rad away, with a step of 0.005 s: 0.011 / 0.005 /
// 1.1 = 2.0 rad/s.
TEST(MotionManager, MotorVelocitiesCloseTheGapInOneStepDamped) {
  const double d = 0.011;
  const struct {
    const char* name;
    std::vector<double> shoulder;
    double elbow;
    std::vector<double> wrist;
    bool negateShoulderRotation;  // the same rotation held by the opposite quaternion
    std::array<double, 3> shoulderVelocity, elbowVelocity, wristVelocity;
  } cases[] = {
      {"hinge", {0, 0, 0}, d, {0, 0}, false, {0, 0, 0}, {2.0, 0, 0}, {0, 0, 0}},
      {"universal", {0, 0, 0}, 0, {d, -d / 2}, false, {0, 0, 0}, {0, 0, 0}, {2.0, -1.0, 0}},
      {"ball", {d, 0, 0}, 0, {0, 0}, false, {2.0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"ball the short way", {d, 0, 0}, 0, {0, 0}, true, {2.0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    Human human;
    human.GoDynamic();
    human.UpdateAt(0.0);
    std::unique_ptr<DataConfiguration> pose(
        human.arm.MakePose(c.shoulder, c.elbow, c.wrist, !c.negateShoulderRotation));
    if (c.negateShoulderRotation) {
      DataJoint* shoulder = pose->GetJointData("LeftShoulder_joint");
      shoulder->SetQuatRel(-shoulder->GetQuatRel());
    }
    std::vector<DataKinematic*> list = {new DataKinematic(pose.get(), 0.0, kStep)};
    human.motions.AddKinematicSequence(new Seq(c.name, list));
    KestrumObject::SetGlobalTime(0.0);
    ASSERT_TRUE(human.motions.Update()) << c.name;
    const std::array<double, 3> got[3] = {MotorVelocities(human.arm.shoulder),
                                          MotorVelocities(human.arm.elbow),
                                          MotorVelocities(human.arm.wrist)};
    const std::array<double, 3> want[3] = {c.shoulderVelocity, c.elbowVelocity, c.wristVelocity};
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[j][k], want[j][k], 1e-6) << c.name << j << k;
  }
}

TEST(MotionManager, FailedMotionStopsEveryUpdateUntilDiscardedAndResetStartsAfresh) {
  Human human;
  // A list motion whose one pose is never reached fails at its first check.
  std::unique_ptr<DataConfiguration> pose(human.arm.MakePose({0, 0, 0}, 1.0, {0, 0}, true));
  std::vector<DataKinematic*> list = {new DataKinematic(pose.get(), 0.0, kStep)};
  Seq* failing = new Seq("list", list);
  Seq* later = new Seq("later", human.Target({0, 0, 0}, 0.5, {0, 0}, 0.0, 1.0), 0.0, 0.0);
  human.motions.AddKinematicSequence(failing);
  human.motions.AddKinematicSequence(later);
  human.arm.root->ApplyConfigurationRecursive(nullptr, nullptr);  // hold the arm still
  KestrumObject::SetGlobalTime(0.01);
  EXPECT_FALSE(human.motions.Update());
  EXPECT_EQ(failing->GetCurrentState(), Seq::Failed);
  // The motion queued after it was not even advanced, and nothing moved.
  EXPECT_EQ(later->GetCurrentState(), Seq::Waiting);
  EXPECT_NEAR(human.Angle("LeftElbow_joint", 0), 0.0, 1e-12);
  for (double t : {0.02, 0.5, 10.0}) {
    KestrumObject::SetGlobalTime(t);
    EXPECT_FALSE(human.motions.Update()) << t;
  }
  EXPECT_TRUE(human.motions.HasAnyActionsPending());  // the later one still waits

  human.motions.DiscardAnyActionsPending();
  EXPECT_FALSE(human.motions.HasAnyActionsPending());
  const DataKinematic* merged = human.motions.GetMergedTarget();
  ASSERT_NE(merged, nullptr);
  EXPECT_TRUE(human.motions.Update());
  EXPECT_EQ(human.motions.GetMergedTarget(), merged);

  // The merged target remembers angles of the human from when it was made; after a reset it is
  // made again from the pose the human has now.
  std::unique_ptr<DataConfiguration> bent(human.arm.MakePose({0, 0, 0}, 0.7, {0, 0}, true));
  human.arm.root->ApplyConfigurationRecursive(bent.get(), nullptr);
  human.motions.Reset();
  EXPECT_EQ(human.motions.GetMergedTarget(), nullptr);
  EXPECT_TRUE(human.motions.Update());
  ASSERT_NE(human.motions.GetMergedTarget(), nullptr);
  EXPECT_NEAR(
      human.motions.GetMergedTarget()->GetJointData("LeftElbow_joint")->GetDof(0u)->GetAngle(), 0.7,
      1e-9);
  EXPECT_EQ(human.motions.GetMergedTarget()->GetNumJoints(), human.Current()->GetNumJoints());
}

TEST(MotionManager, GestureTrackersFoundByNameAndSwitchedByMotionEvents) {
  Human human;
  std::vector<std::unique_ptr<ObjectPoiSet>> sets;
  std::vector<std::unique_ptr<GestureRecognition::VirtualGesture>> gestures;
  const double clip[2] = {0.5, 3.0};
  const double fov[2] = {1.0, 0.7};
  GestureRecognition::VirtualCamera camera("cam", clip, fov);
  for (const char* name : {"push", "wave"}) {
    gestures.emplace_back(new GestureRecognition::VirtualGesture(name));
    for (const char* key : {"a", "b"}) {
      sets.emplace_back(new ObjectPoiSet(key));
      gestures.back()->AddPoiSet(sets.back().get());
    }
    camera.AddGesture(gestures.back().get());
  }
  camera.Update();
  BoneIKChain chain("IK_TEST", nullptr, nullptr);
  using GestureRecognition::VirtualGestureTracker;
  VirtualGestureTracker* push1 = new VirtualGestureTracker(&camera, gestures[0].get(), &chain);
  VirtualGestureTracker* wave = new VirtualGestureTracker(&camera, gestures[1].get(), &chain);
  VirtualGestureTracker* push2 = new VirtualGestureTracker(&camera, gestures[0].get(), &chain);
  for (VirtualGestureTracker* tracker : {push1, wave, push2}) human.motions.AddTracker(tracker);
  EXPECT_EQ(human.motions.GetNumGestureTrackers(), 3u);
  EXPECT_EQ(human.motions.GetGestureTracker(1), wave);
  EXPECT_EQ(human.motions.GetLastGestureTrackerByName("push"), push2);
  EXPECT_EQ(human.motions.GetLastGestureTrackerByName("wave"), wave);
  EXPECT_EQ(human.motions.GetLastGestureTrackerByName("Push"), nullptr);

  // A motion records the gesture while it runs: on by its pre-event, off by its post-event.
  DataKinematicEvent start(DataKinematicEvent::SetFlag);
  DataKinematicEvent stop(DataKinematicEvent::ClearFlag);
  start.SetData(0, static_cast<DataKinematicEventTarget*>(push2));
  stop.SetData(0, static_cast<DataKinematicEventTarget*>(push2));
  Seq* gesture = new Seq("gesture", human.Target({0, 0, 0}, 0.3, {0, 0}, 0.0, 0.05), 0.0, 0.0);
  gesture->AddPreEvent(&start);
  gesture->AddPostEvent(&stop);
  human.motions.AddKinematicSequence(gesture);
  EXPECT_FALSE(push2->IsActive());
  human.UpdateAt(0.0);
  EXPECT_TRUE(push2->IsActive());
  human.RunUntilFree(1.0);
  EXPECT_EQ(gesture->GetCurrentState(), Seq::Reached);
  EXPECT_FALSE(push2->IsActive());

  human.motions.Reset();
  EXPECT_EQ(human.motions.GetNumGestureTrackers(), 0u);
  for (auto& g : gestures) camera.RemoveGesture(g.get(), false);
}

}  // namespace
