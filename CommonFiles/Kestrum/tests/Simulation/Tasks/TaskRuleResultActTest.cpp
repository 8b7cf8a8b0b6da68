// Acting task rule results in the kitchen with the default user: the log line of each verb, the
// reach with and without collision avoidance, poses, states, links, failure reports, the body,
// the scene objects, walking and trackers.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Body/Bone.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/DataKinematic.h"
#include "Body/DataKinematicSequence.h"
#include "Foundation/SimMath.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/MotionManager.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/Planning/CollisionAvoidanceManager.h"
#include "Motion/VirtualGestureTracker.h"
#include "Motion/Walk/GaitModule.h"
#include "Motion/Wheelchair/WheelchairGoal.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Motion/Wheelchair/WheelchairPlanner.h"
#include "ScenarioFixture.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModel.h"
#include "tests/Scene/GestureFixtures.h"
#include "tests/support/FatalMessages.h"

namespace {

const char* const kReachChain = "LowerTorso_RightWrist_1ef";

// The door scenario loaded but not running (its own rules stay idle): the tasks, rules and the
// pose that places the user in front of the door are there to act on.
class ResultActTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KestrumObject::SetSimulationLevel(1);
    KestrumObject::SetParam(KestrumObject::SP_CollisionAvoidance, 0.0);
    f.sim->GetCollisionManager()->SetRandomSeed(3);
    ASSERT_TRUE(f.Load("Data/Scenarios/OpenDoor.xml"));
    human = f.sim->GetHumanModel();
    scene = f.sim->GetSceneModel();
    motions = human->GetMotionManager();
  }

  TaskRuleResult* Make(TaskRuleResult::Type type, std::vector<KestrumNode*> elements = {},
                       std::vector<double> params = {}) {
    results.emplace_back(new TaskRuleResult(type));
    TaskRuleResult* r = results.back().get();
    for (unsigned i = 0; i < elements.size(); ++i) r->SetElement(i, elements[i]);
    for (unsigned i = 0; i < params.size(); ++i) r->SetParam(i, params[i]);
    return r;
  }
  // Updates the simulation with its world stepping for the given simulated time.
  void RunFor(double seconds) {
    const double end = KestrumObject::GetGlobalTime() + seconds;
    while (KestrumObject::GetGlobalTime() < end) {
      f.sim->Update();
      f.sim->RunStep(true);
    }
  }
  // The last action log line, without its time stamp and line end.
  std::string LastActionLine() {
    const std::string log = f.Log();
    const std::size_t at = log.rfind("task action ");
    if (at == std::string::npos) return "";
    return log.substr(at, log.find('\n', at) - at);
  }
  void StandInFrontOfDoor() {
    Make(TaskRuleResult::Type_ApplyPoseInstantly, {f.Manager()->GetPose("inFrontOfDoor")})->Act();
  }
  // The reach chain placed in the human's current pose: its palm's distance from the set.
  double PalmDistance(ObjectPoiSet* set) {
    BoneIKChain* chain = Chain();
    chain->ApplyConfiguration(human->GetJointManager()->GetDataConfiguration());
    return chain->GetAvgDistFromPoiSet(set);
  }
  BoneIKChain* Chain() { return human->GetIKManager()->GetChain(kReachChain); }
  ObjectPoiSet* DoorReach() { return scene->GetPoiSet("doorReach"); }
  Bone* Hand() { return human->GetBoneManager()->GetBone("RightHand"); }

  scenariotest::KitchenSimulation f;
  std::vector<std::unique_ptr<TaskRuleResult>> results;
  HumanModel* human = nullptr;
  SceneModel* scene = nullptr;
  MotionManager* motions = nullptr;
};

TEST_F(ResultActTest, EveryVerbLogsItsLine) {
  Task* task = f.Manager()->GetTask(std::string("reachDoor"));
  TaskRule* rule = f.Manager()->GetTaskRule(std::string("GrabDoor"));
  KestrumNode* pose = f.Manager()->GetPose("inFrontOfDoor");
  KestrumNode* door = scene->GetMoveableObject("door");
  TaskRuleResult* message = Make(TaskRuleResult::Type_DisplayMessage);
  message->SetMessage("Hello there");
  struct Case {
    TaskRuleResult* result;
    std::string line;
  } cases[] = {
      {message, "task action \"DisplayMessage\": Hello there"},
      {Make(TaskRuleResult::Type_ApplyPoseInstantly, {pose}),
       "task action \"ApplyPoseInstantly\":  applying pose \"inFrontOfDoor\" (dt=0sec)"},
      {Make(TaskRuleResult::Type_ApplyPose, {pose}, {0.5}),
       "task action \"ApplyPose\":  applying pose \"inFrontOfDoor\" (dt=0.5sec)"},
      {Make(TaskRuleResult::Type_MoveEndEffectorsToPoiSet, {Chain(), DoorReach()}, {1.0}),
       "task action \"MoveEndEffectorsToPoiSet\": moving ik-chain \"LowerTorso_RightWrist_1ef\" "
       "to poiset \"doorReach\""},
      {Make(TaskRuleResult::Type_SetTaskState, {task}, {1.5}),
       "task action \"SetTaskState\":  changing state of task \"reachDoor\" to Running"},
      {Make(TaskRuleResult::Type_SetRuleState, {rule}, {3.5}),
       "task action \"SetRuleState\":  changing state of rule \"GrabDoor\" to Failed"},
      {Make(TaskRuleResult::Type_AttachBoneToMoveable, {Hand(), door}, {0.02}),
       "task action \"AttachBoneToMoveable\":  attaching bone \"RightHand\" to moveable \"door\" "
       "(link margin=0.02m)"},
      {Make(TaskRuleResult::Type_DeAttachBoneFromMoveable, {Hand(), door}),
       "task action \"DeAttachBoneFromMoveable\":  deattaching bone \"RightHand\" from moveable "
       "\"door\""},
      {Make(TaskRuleResult::Type_DeAttachAllMoveables), "task action \"DeAttachAllMoveables\": "},
      {Make(TaskRuleResult::Type_SetCameraTransform, {}, {1, 2.5, 3, 0.25, 0, -1}),
       "task action \"SetCameraTransform\":  moving camera to pos=(1, 2.5, 3) euler angles: "
       "0.25, 0, -1"},
      {Make(TaskRuleResult::Type_FollowPoiSetPath,
            {Chain(), DoorReach(), scene->GetDofChain("doorHinge"),
             scene->GetDofChain("doorHinge")->GetPredefinedConfigurationFromPool("open")},
            {2.0}),
       "task action \"FollowPoiSetPath\":  ik-chain \"LowerTorso_RightWrist_1ef\" to follow "
       "poiset \"doorReach\", until configuration \"doorHinge->open\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    c.result->Act();
    EXPECT_EQ(LastActionLine(), c.line);
  }
  // A display message changes nothing else.
  const std::string feedback = f.Manager()->GetCurrentFeedback();
  message->Act();
  EXPECT_EQ(f.Manager()->GetCurrentFeedback(), feedback);
}

// Without collision avoidance the reach is one motion that ends at now + step + duration with
// the palm on the point.
TEST_F(ResultActTest, ReachWithoutAvoidanceIsOneMotionEndingOnThePoint) {
  StandInFrontOfDoor();
  const double now = KestrumObject::GetGlobalTime();
  const double step = KestrumObject::GetGlobalTimeStep();
  ASSERT_GT(PalmDistance(DoorReach()), 0.1);
  Make(TaskRuleResult::Type_MoveEndEffectorsToPoiSet, {Chain(), DoorReach()}, {1.2})->Act();

  ASSERT_EQ(motions->GetNumKinematicSequences(), 1u);
  const DataKinematicSequence* reach = motions->GetKinematicSequence(0);
  EXPECT_EQ(reach->GetId(), "MoveEndEffectorsToPoiSet");
  EXPECT_NEAR(reach->GetTargetConfiguration()->GetTimeStart(), now + step, 1e-12);
  EXPECT_NEAR(reach->GetTargetConfiguration()->GetTimeEnd(), now + step + 1.2, 1e-12);
  EXPECT_EQ(reach->GetTargetConfiguration()->GetPreferredVelocityType(),
            DataKinematic::VelocityConstant);

  RunFor(1.5);
  EXPECT_FALSE(motions->HasAnyActionsPending());
  EXPECT_LT(PalmDistance(DoorReach()), 0.01);
  // The arrow points at the door's point (the loose door drifts by less than a micrometre).
  const double* target = f.Manager()->GetCurrentTaskTargetPoint();
  EXPECT_NEAR(SimMath::GetDistance3D(target, DoorReach()->GetPoi(0u)->GetPosAbsPtr()), 0.0, 1e-5);
}

// With collision avoidance the reach is split into back-to-back motions along a path none of
// whose poses touches the scene or the body, and it still ends on the point.
TEST_F(ResultActTest, ReachWithAvoidanceFollowsACollisionFreePath) {
  KestrumObject::SetParam(KestrumObject::SP_CollisionAvoidance, 1.0);
  StandInFrontOfDoor();
  const double now = KestrumObject::GetGlobalTime();
  const double step = KestrumObject::GetGlobalTimeStep();
  Make(TaskRuleResult::Type_MoveEndEffectorsToPoiSet, {Chain(), DoorReach()}, {1.5})->Act();

  const unsigned n = motions->GetNumKinematicSequences();
  ASSERT_GE(n, 1u);
  double t = now + step;
  for (unsigned i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const DataKinematicSequence* segment = motions->GetKinematicSequence(i);
    EXPECT_EQ(segment->GetId(), "");
    EXPECT_NEAR(segment->GetTargetConfiguration()->GetTimeStart(), t, 1e-9);
    t = segment->GetTargetConfiguration()->GetTimeEnd();
    DataConfiguration pose(*segment->GetTargetConfiguration());
    Chain()->ApplyConfiguration(&pose);
    EXPECT_FALSE(Chain()->IsColliding());
  }
  EXPECT_NEAR(t, now + step + 1.5, 1e-9);

  RunFor(2.0);
  EXPECT_LT(PalmDistance(DoorReach()), 0.01);
}

// A reach whose path search gives up fails its task with the report, queues nothing, and the
// simulation goes on.
TEST_F(ResultActTest, AReachWithoutPathFailsItsTaskAndTheSimulationGoesOn) {
  KestrumObject::SetParam(KestrumObject::SP_CollisionAvoidance, 1.0);
  const double nodeLimit = KestrumObject::GetParam(KestrumObject::SP_RRTNodeLimit);
  KestrumObject::SetParam(KestrumObject::SP_RRTNodeLimit, 1.0);
  f.Manager()->SetCurrentState(TaskManager::Running);
  for (int i = 0; i < 40 && f.Manager()->GetCurrentState() == TaskManager::Running; ++i) {
    f.sim->Update();
    f.sim->RunStep(false);
  }
  KestrumObject::SetParam(KestrumObject::SP_RRTNodeLimit, nodeLimit);
  EXPECT_EQ(f.Manager()->GetTask(std::string("reachDoor"))->GetCurrentState(), Task::Failed);
  EXPECT_EQ(f.Manager()->GetCurrentState(), TaskManager::Failed);
  EXPECT_EQ(f.Manager()->GetCurrentFeedback(), "Cannot find path to target!\n");
  EXPECT_FALSE(motions->HasAnyActionsPending());
  const double t = KestrumObject::GetGlobalTime();
  f.sim->Update();
  f.sim->RunStep(true);
  EXPECT_GT(KestrumObject::GetGlobalTime(), t);
}

TEST_F(ResultActTest, PosesMoveTheBodyAtOnceOrOnlyTheJointsOverTime) {
  // Over time only the joints move: the pose's place in front of the door is not taken.
  KestrumNode* stand = f.Manager()->GetPose("inFrontOfDoor");
  Make(TaskRuleResult::Type_ApplyPose, {stand}, {0.3})->Act();
  ASSERT_EQ(motions->GetNumKinematicSequences(), 1u);
  const DataKinematic* target = motions->GetKinematicSequence(0)->GetTargetConfiguration();
  EXPECT_TRUE(target->GetIgnoreGlobalTransform());
  EXPECT_EQ(target->GetPreferredVelocityType(), DataKinematic::VelocityBellNarrow);
  RunFor(0.5);
  EXPECT_NEAR(human->GetPosAbs()[0], 0.0, 1e-6);
  EXPECT_NEAR(human->GetPosAbs()[1], 0.0, 1e-6);

  // Discarding drops every queued motion.
  Make(TaskRuleResult::Type_ApplyPose, {stand}, {0.3})->Act();
  Make(TaskRuleResult::Type_DiscardAnyPendingMotionActions)->Act();
  EXPECT_EQ(motions->GetNumKinematicSequences(), 0u);

  // Applied instantly: the body stands there in the same update, nothing is queued.
  StandInFrontOfDoor();
  EXPECT_NEAR(human->GetPosAbs()[0], 0.5, 1e-9);
  EXPECT_NEAR(human->GetPosAbs()[1], -2.05, 1e-9);
  EXPECT_EQ(motions->GetNumKinematicSequences(), 0u);
}

TEST_F(ResultActTest, FollowingTheDoorQueuesOneTimedListOverTheDuration) {
  StandInFrontOfDoor();
  const double now = KestrumObject::GetGlobalTime();
  const double step = KestrumObject::GetGlobalTimeStep();
  ObjectDofChain* hinge = scene->GetDofChain("doorHinge");
  Make(TaskRuleResult::Type_FollowPoiSetPath,
       {Chain(), DoorReach(), hinge, hinge->GetPredefinedConfigurationFromPool("open")}, {2.0})
      ->Act();
  ASSERT_EQ(motions->GetNumKinematicSequences(), 1u);
  const DataKinematicSequence* follow = motions->GetKinematicSequence(0);
  EXPECT_EQ(follow->GetType(), DataKinematicSequence::TimedPoseList);
  EXPECT_NEAR(follow->GetTargetConfiguration()->GetTimeStart(), now + step, 1e-9);
  EXPECT_NEAR(follow->GetTargetConfiguration()->GetTimeEnd(), now + step + 2.0, 1e-9);
  // The door itself does not move: it follows a bone only through a link.
  EXPECT_NEAR(hinge->GetDof(0u)->GetValue(), 0.0, 1e-6);
}

// A gesture: an approach to its first pose, then one timed list through the rest, tracked while
// it runs; only the performed gesture is shown.
TEST_F(ResultActTest, PerformingAGestureApproachesThenFollowsItsPath) {
  gesturetest::Owned owned;
  std::unique_ptr<GestureRecognition::VirtualCamera> camera = gesturetest::makeCamera();
  GestureRecognition::VirtualGesture* other = owned.gesture("wave");
  GestureRecognition::VirtualGesture* raise = owned.gesture("raise");
  for (GestureRecognition::VirtualGesture* g : {other, raise}) {
    g->AddPoiSet(owned.keySet(g->GetName() + "Start", {-0.25, -0.35, 1.0}, {"RightPalm"}));
    g->AddPoiSet(owned.keySet(g->GetName() + "End", {-0.25, -0.35, 1.2}, {"RightPalm"}));
    camera->AddGesture(g);
  }
  camera->Update();
  const double now = KestrumObject::GetGlobalTime();
  const double step = KestrumObject::GetGlobalTimeStep();
  Make(TaskRuleResult::Type_PerformGesture, {camera.get(), raise, Chain()}, {0.4, 1.0})->Act();

  EXPECT_EQ(other->GetOsgGraphics()->getNodeMask(), 0u);
  EXPECT_EQ(raise->GetOsgGraphics()->getNodeMask(), ~0u);
  ASSERT_EQ(motions->GetNumKinematicSequences(), 2u);
  const DataKinematic* approach = motions->GetKinematicSequence(0)->GetTargetConfiguration();
  EXPECT_NEAR(approach->GetTimeStart(), now + step, 1e-9);
  EXPECT_NEAR(approach->GetDuration(), 0.4, 1e-9);
  const DataKinematicSequence* gesture = motions->GetKinematicSequence(1);
  EXPECT_EQ(gesture->GetType(), DataKinematicSequence::TimedPoseList);
  EXPECT_NEAR(gesture->GetTargetConfiguration()->GetTimeStart(), now + step + 0.4, 1e-9);
  // n poses: n - 1 targets of duration / n each.
  const double lasts = gesture->GetTargetConfiguration()->GetDuration();
  EXPECT_LT(lasts, 1.0);
  EXPECT_GE(lasts, 0.5);
  ASSERT_EQ(motions->GetNumGestureTrackers(), 1u);
  EXPECT_EQ(motions->GetGestureTracker(0)->GetUserModelStr(), human->GetStrUserModel());
  EXPECT_FALSE(motions->GetGestureTracker(0)->IsActive());
  RunFor(0.6);
  EXPECT_TRUE(motions->GetGestureTracker(0)->IsActive());
  motions->Reset();
}

TEST_F(ResultActTest, StateResultsEndTasksAndDriveRules) {
  Task* task = f.Manager()->GetTask(std::string("reachDoor"));
  Make(TaskRuleResult::Type_SetTaskState, {task}, {1.5})->Act();
  ASSERT_EQ(task->GetCurrentState(), Task::Running);
  const double started = task->GetStartTime();
  RunFor(0.1);
  Make(TaskRuleResult::Type_SetTaskState, {task}, {2.5})->Act();
  EXPECT_EQ(task->GetCurrentState(), Task::Succeeded);
  EXPECT_EQ(task->GetStartTime(), started);

  TaskRule* rule = f.Manager()->GetTaskRule(std::string("GrabDoor"));
  Make(TaskRuleResult::Type_SetRuleState, {rule}, {2.5})->Act();
  EXPECT_EQ(rule->GetCurrentState(), TaskRule::Succeeded);
}

TEST_F(ResultActTest, LinksAreAddedPerResultAndRemovedPerPair) {
  KestrumNode* door = scene->GetMoveableObject("door");
  TaskRuleResult* attach = Make(TaskRuleResult::Type_AttachBoneToMoveable, {Hand(), door}, {0.02});
  attach->Act();
  attach->Act();
  EXPECT_EQ(f.Manager()->GetNumMoveableToHumanLinks(), 2u);
  Make(TaskRuleResult::Type_DeAttachBoneFromMoveable, {Hand(), door})->Act();
  EXPECT_EQ(f.Manager()->GetNumMoveableToHumanLinks(), 0u);
  attach->Act();
  Make(TaskRuleResult::Type_DeAttachAllMoveables)->Act();
  EXPECT_EQ(f.Manager()->GetNumMoveableToHumanLinks(), 0u);
}

TEST_F(ResultActTest, FailureReportsGiveTheDistanceInCentimetres) {
  ObjectPoi* poi = DoorReach()->GetPoi(0u);
  Make(TaskRuleResult::Type_ReportFailure_CannotReach, {Hand(), poi})->Act();
  char expected[1024];
  std::snprintf(expected, sizeof(expected), "Cannot reach target!\nDistance from target: %fcm.\n",
                SimMath::GetDistance3D(Hand()->GetPosAbs(), poi->GetPosAbsPtr()) * 100.0);
  EXPECT_EQ(f.Manager()->GetCurrentFeedback(), expected);

  ObjectDofChain* hinge = scene->GetDofChain("doorHinge");
  ObjectConfiguration* open = hinge->GetPredefinedConfigurationFromPool("open");
  const double cm = hinge->GetDistanceFromConfigurationByPoi(open, poi) * 100.0;
  EXPECT_GT(cm, 10.0);
  const struct {
    TaskRuleResult::Type type;
    const char* format;
  } cases[] = {
      {TaskRuleResult::Type_ReportFailure_CannotPull,
       "Cannot pull object to desired destination.\nDistance from target position: %f cm."},
      {TaskRuleResult::Type_ReportFailure_CannotPush,
       "Cannot push object to desired destination.\nDistance from target position: %f cm."},
  };
  for (const auto& c : cases) {
    Make(c.type, {Hand(), DoorReach(), hinge, open})->Act();
    std::snprintf(expected, sizeof(expected), c.format, cm);
    EXPECT_EQ(f.Manager()->GetCurrentFeedback(), expected);
  }
}

TEST_F(ResultActTest, BodyAndSceneVerbs) {
  // The body jumps so that the palm lies on the point.
  ObjectPoi* poi = DoorReach()->GetPoi(0u);
  Make(TaskRuleResult::Type_TranslateBody_EndEffectorToPoiSet,
       {Chain(), Chain()->GetEffector(std::string("RightPalm")), poi})
      ->Act();
  human->Update();
  EXPECT_LT(PalmDistance(DoorReach()), 1e-6);

  // Attached from 0.5 on.
  for (const auto& c : {std::make_pair(0.5, true), std::make_pair(0.49, false)}) {
    Make(TaskRuleResult::Type_SetHumanoid_AttachToWorld, {}, {c.first})->Act();
    EXPECT_EQ(human->IsAttachToWorldEnabled(), c.second) << c.first;
  }

  ObjectDofChain* hinge = scene->GetDofChain("doorHinge");
  Make(TaskRuleResult::Type_ApplySceneObjectConfiguration,
       {hinge, hinge->GetPredefinedConfigurationFromPool("open")})
      ->Act();
  EXPECT_NEAR(hinge->GetDof(0u)->GetValue(), SimMath::ToRad(90.0), 1e-6);
  Make(TaskRuleResult::Type_DisableObjectDofChain, {hinge})->Act();
  EXPECT_FALSE(hinge->IsEnabled());
}

TEST_F(ResultActTest, WalkingGoesToTheGaitTarget) {
  Make(TaskRuleResult::Type_SetGaitTarget, {human}, {1.0, 0.3, 0.0})->Act();
  EXPECT_NEAR(human->GetGaitModule()->GetTargetPos()[0], 1.0, 1e-9);
  EXPECT_NEAR(human->GetGaitModule()->GetTargetPos()[1], 0.3, 1e-9);
  Make(TaskRuleResult::Type_WalkToTarget)->Act();
  EXPECT_TRUE(motions->HasAnyActionsPending());
  RunFor(3.0);
  EXPECT_LT(
      SimMath::GetDistance3D(human->GetPosAbs()[0], human->GetPosAbs()[1], 0.0, 1.0, 0.3, 0.0),
      0.6);
}

// The chair goes onto the floor below the given place, turned about the vertical; the goal of its
// planner is put on the floor too.
TEST_F(ResultActTest, WheelchairVerbsPlaceTheChairAndItsGoal) {
  // Outside the simulation's tree: deleted at the end with its parts, which hang below it.
  std::unique_ptr<WheelchairModel, void (*)(WheelchairModel*)> chair(
      new WheelchairModel(), [](WheelchairModel* c) { KestrumNode::DeleteDetachedTree(c); });
  chair->CreateFromXmlFile("Data/Wheelchairs/Wheelchair.xml");
  chair->SetSceneModel(scene);
  Make(TaskRuleResult::Type_WheelchairSetStart, {chair.get()}, {1.0, 0.5, 0.3, 0.0})->Act();
  double p0[3], q0[4];
  chair->GetPosAbs(p0);
  chair->GetQuatAbs(q0);
  Make(TaskRuleResult::Type_WheelchairSetStart, {chair.get()}, {1.0, 0.5, 0.3, M_PI / 2})->Act();
  double p1[3], q1[4];
  chair->GetPosAbs(p1);
  chair->GetQuatAbs(q1);
  EXPECT_NEAR(p1[0], 1.0, 1e-6);
  EXPECT_NEAR(p1[1], 0.5, 1e-6);
  EXPECT_NEAR(p1[2], p0[2], 1e-6);  // on the floor, not at the given height
  EXPECT_GT(std::fabs(p1[2] - 0.3), 1e-3);
  const osg::Quat turn =
      osg::Quat(q1[1], q1[2], q1[3], q1[0]) * osg::Quat(q0[1], q0[2], q0[3], q0[0]).inverse();
  double angle;
  osg::Vec3d axis;
  turn.getRotate(angle, axis);
  EXPECT_NEAR(angle, M_PI / 2, 1e-6);
  EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-6);

  ASSERT_NE(chair->GetPlanner(), nullptr);
  Make(TaskRuleResult::Type_WheelchairSetGoal, {chair.get()}, {2.0, 1.0, 0.7})->Act();
  const double* goal = chair->GetPlanner()->GetGoal()->GetPos();
  EXPECT_NEAR(goal[0], 2.0, 1e-6);
  EXPECT_NEAR(goal[1], 1.0, 1e-6);
  EXPECT_NEAR(goal[2], 0.0, 1e-3);
  results.clear();
}

TEST_F(ResultActTest, StartingATrackerWithoutOneStopsWith0683) {
  TaskRuleResult* missing = Make(TaskRuleResult::Type_SetTrackerEnabled);
  EXPECT_TRUE(kestrumtest::StopsWith([&] { missing->Act(); }, "0683"));
  TaskRuleResult* foreign = Make(TaskRuleResult::Type_SetTrackerEnabled, {DoorReach()});
  EXPECT_TRUE(kestrumtest::StopsWith([&] { foreign->Act(); }, "0683"));
}

}  // namespace
