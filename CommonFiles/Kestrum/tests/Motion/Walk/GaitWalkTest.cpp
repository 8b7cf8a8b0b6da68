// Walking to a target across the sample kitchen: the floor graph and path, the steps, the queued
// motion played to its end, and the user model's effect on the walk.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../Grasp/GraspTestHuman.h"
#include "Body/BonePoi.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimPath.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/MotionManager.h"
#include "Motion/Planning/CollisionGraph.h"
#include "Motion/Walk/GaitCycle.h"
#include "Motion/Walk/GaitModule.h"
#include "TestSupport.h"

namespace {

const double kWalkTestPi = 3.141592653589793;

// The lowest of the four foot points of the human as it stands.
double LowestFootPoint(HumanModel* human) {
  double lowest = 1e9;
  for (BonePoi::Id id :
       {BonePoi::LeftHeel, BonePoi::LeftToes, BonePoi::RightHeel, BonePoi::RightToes}) {
    double p[3];
    human->GetPoi(id)->GetPosAbs(p);
    lowest = std::min(lowest, p[2]);
  }
  return lowest;
}

// The heading of the human's front in the floor plane, radians.
double Heading(HumanModel* human) {
  double front[3];
  human->GetBodyFacingToVector(front);
  return std::atan2(front[1], front[0]);
}

double AngleDifference(double a, double b) {
  double d = a - b;
  while (d > kWalkTestPi) d -= 2 * kWalkTestPi;
  while (d < -kWalkTestPi) d += 2 * kWalkTestPi;
  return d;
}

struct WalkResult {
  bool started = false;
  std::vector<double> headings;
  double steps = 0.0;
  double seconds = 0.0;
  double worstFootGap = 0.0;
  double end[3] = {0, 0, 0};
};

// Puts the human at `start` (its root over the floor), sets the target and plays the walk to its
// end, checking the feet against the kitchen's floor (height 0) after every update.
WalkResult WalkAcrossKitchen(HumanModel* human, grasptest::Kitchen& kitchen, const double* start,
                             double* target) {
  WalkResult result;
  GaitModule* gait = human->GetGaitModule();
  human->SetTranslation(start[0], start[1], human->GetInfo()->m_rootHeight);
  human->Update();
  result.headings.push_back(Heading(human));
  gait->SetSceneModel(kitchen.scene);
  gait->SetTargetPos(target);
  const double t0 = KestrumObject::GetGlobalTime();
  result.started = gait->StartWalking();
  result.steps = gait->GetNumSteps();
  if (!result.started) return result;
  double t = t0;
  for (int i = 0; i < 20000 && !human->IsFree(); ++i) {
    t += KestrumObject::GetGlobalTimeStep();
    KestrumObject::SetGlobalTime(t);
    human->Update();
    result.worstFootGap = std::max(result.worstFootGap, std::fabs(LowestFootPoint(human)));
    result.headings.push_back(Heading(human));
  }
  result.seconds = t - t0;
  for (int a = 0; a < 3; ++a) result.end[a] = human->GetPosAbs()[a];
  return result;
}

// From (-2, -1.5), facing -y, to (0.6, 0): the path heads 120 degrees to the left of the body.
const double kStart[3] = {-2.0, -1.5, 0.0};
const double kTarget[3] = {0.6, 0.0, 0.5};

// Stands the human at the start and hands the kitchen to its gait module.
GaitModule* StandAtStart(HumanModel* human, grasptest::Kitchen& kitchen) {
  human->SetTranslation(kStart[0], kStart[1], 0.0);
  human->Update();
  GaitModule* gait = human->GetGaitModule();
  gait->SetSceneModel(kitchen.scene);
  return gait;
}

TEST(GaitWalkTest, TheDefaultHumanWalksAcrossTheKitchen) {
  grasptest::DefaultHuman man;
  ASSERT_TRUE(man.loaded);
  grasptest::Kitchen kitchen;
  ASSERT_TRUE(kitchen.loaded);
  GaitModule* gait = man.human->GetGaitModule();
  double target[3] = {kTarget[0], kTarget[1], kTarget[2]};
  WalkResult walk = WalkAcrossKitchen(man.human.get(), kitchen, kStart, target);
  ASSERT_TRUE(walk.started);
  ASSERT_NE(gait->GetSceneCollisionGraph(), nullptr);
  ASSERT_NE(gait->GetPath(), nullptr);
  // The target was put on the floor (with its millimetre).
  EXPECT_NEAR(gait->GetTargetPos()[2], 0.001, 1e-9);
  EXPECT_GT(gait->GetPath()->GetLength(), 2.9);

  // The steps are logged; a stride of about 1.2 m covers the 3 m in some five steps.
  KestrumObject::GetSimLog().flush();
  const std::string log = vantor::test::ReadFile("Kestrum.log");
  EXPECT_NE(log.find("Gait module computed: " + std::to_string(int(walk.steps))),
            std::string::npos);
  EXPECT_GT(walk.steps, 4.0);
  EXPECT_LT(walk.steps, 8.0);
  EXPECT_NE(walk.steps, std::floor(walk.steps));

  // The first step turns by the limit, 70 degrees, a little at each sample; later steps do the
  // rest.
  GaitCycle* cycle = gait->GetGaitCycle(GaitModule::Gait_Norvak);
  const double k =
      std::ceil(cycle->GetStepLength(GaitData::Right) / gait->GetParameter(GaitModule::Velocity) /
                KestrumObject::GetGlobalTimeStep());
  ASSERT_GT(walk.headings.size(), std::size_t(k) + 2);
  const double start = walk.headings.front();
  EXPECT_NEAR(AngleDifference(walk.headings[std::size_t(k)], start), 70.0 / 180.0 * kWalkTestPi,
              0.02);
  for (std::size_t i = 1; i < std::size_t(k); ++i)
    EXPECT_LE(std::fabs(AngleDifference(walk.headings[i], walk.headings[i - 1])),
              70.0 / 180.0 * kWalkTestPi / k * 2 + 1e-6)
        << i;
  EXPECT_GT(AngleDifference(walk.headings.back(), start), 90.0 / 180.0 * kWalkTestPi);

  // The feet stay on the floor at every update, and the walk stops near the target.
  EXPECT_LT(walk.worstFootGap, 0.01);
  EXPECT_LT(std::hypot(walk.end[0] - target[0], walk.end[1] - target[1]),
            gait->GetParameter(GaitModule::StopDistance) + 0.01);
  EXPECT_TRUE(man.human->IsFree());
}

TEST(GaitWalkTest, TheOlderAdultTakesLongerOverTheSameWalk) {
  double seconds[2] = {0, 0};
  const std::string users[2] = {humantest::kDefaultUser,
                                "Data/UserModels/UserModel7 - Older Adult.usi"};
  humantest::HumanWorld world;
  grasptest::Kitchen kitchen;
  ASSERT_TRUE(kitchen.loaded);
  for (int u = 0; u < 2; ++u) {
    std::unique_ptr<HumanModel> human = humantest::BuildHuman(humantest::kHumanoid, users[u]);
    double target[3] = {kTarget[0], kTarget[1], kTarget[2]};
    WalkResult walk = WalkAcrossKitchen(human.get(), kitchen, kStart, target);
    ASSERT_TRUE(walk.started) << users[u];
    EXPECT_LT(std::hypot(walk.end[0] - target[0], walk.end[1] - target[1]), 0.36) << users[u];
    seconds[u] = walk.seconds;
  }
  std::cout << "Walk across the kitchen: default " << seconds[0] << " s, older adult " << seconds[1]
            << " s\n";
  EXPECT_GT(seconds[1], seconds[0] * 1.1);
}

TEST(GaitWalkTest, WalksNeedASceneAndStopAtTheStepLimit) {
  grasptest::DefaultHuman man;
  ASSERT_TRUE(man.loaded);
  GaitModule* gait = man.human->GetGaitModule();
  // No scene, no floor graph: nothing is planned, nothing queued.
  EXPECT_FALSE(gait->StartWalking());
  EXPECT_FALSE(gait->ComputeSteps());
  EXPECT_EQ(gait->GetPath(), nullptr);
  EXPECT_TRUE(man.human->IsFree());

  grasptest::Kitchen kitchen;
  ASSERT_TRUE(kitchen.loaded);
  // The target is never close enough: the walk stops after 50 steps and is queued as it stands.
  gait->SetParameter(GaitModule::StopDistance, 0.0);
  double target[3] = {kTarget[0], kTarget[1], kTarget[2]};
  StandAtStart(man.human.get(), kitchen);
  gait->SetTargetPos(target);
  ASSERT_TRUE(gait->StartWalking());
  EXPECT_EQ(gait->GetNumSteps(), 50.0);
  KestrumObject::GetSimLog().flush();
  EXPECT_NE(vantor::test::ReadFile("Kestrum.log")
                .find("0748: Gait module has reached step limit (50). Stopping!"),
            std::string::npos);
  EXPECT_FALSE(man.human->IsFree());
}

TEST(GaitWalkTest, ASecondWalkGoesOnWithTheOtherFootAndTheAvatarStandsOnTheFloor) {
  grasptest::DefaultHuman man;
  ASSERT_TRUE(man.loaded);
  grasptest::Kitchen kitchen;
  ASSERT_TRUE(kitchen.loaded);
  GaitModule* gait = StandAtStart(man.human.get(), kitchen);
  double target[3] = {kTarget[0], kTarget[1], kTarget[2]};
  gait->SetTargetPos(target);
  auto stepsOf = [&] {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(gait->ComputeSteps());
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> sides;
    for (std::size_t at = out.find("walking new step: "); at != std::string::npos;
         at = out.find("walking new step: ", at + 1))
      sides.push_back(out.substr(at + 18, out[at + 18] == 'r' ? 5 : 4));
    return sides;
  };
  const std::vector<std::string> first = stepsOf();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), "right");
  const std::vector<std::string> second = stepsOf();
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second.front(), first.back());
  gait->Reset();
  EXPECT_EQ(stepsOf().front(), "right");
  EXPECT_NE(gait->GetFoot(GaitData::Left), nullptr);

  // Standing the avatar at an offset, turned to +x, its lowest foot point on the floor.
  double offset[3] = {0.5, 0.25, 1.0};
  double direction[3] = {1, 0, 0};
  gait->PlaceAvatarOnFloor(offset, direction);
  man.human->Update();
  EXPECT_NEAR(man.human->GetPosAbs()[0], kStart[0] + 0.5, 1e-6);
  EXPECT_NEAR(man.human->GetPosAbs()[1], kStart[1] + 0.25, 1e-6);
  double look[3];
  man.human->GetPoi(BonePoi::BodyCenter)->GetLookAtAbs(look);
  EXPECT_NEAR(std::atan2(look[1], look[0]), 0.0, 1e-3);
  EXPECT_NEAR(LowestFootPoint(man.human.get()), 0.0, 0.02);
}

// A simulation reset forgets the walk: the next walk starts again from the human where it now
// stands, with its first step on the right, and repeats the first walk step for step.
TEST(GaitWalkTest, AWalkAfterAResetRepeatsTheFirstWalk) {
  grasptest::DefaultHuman man;
  ASSERT_TRUE(man.loaded);
  grasptest::Kitchen kitchen;
  ASSERT_TRUE(kitchen.loaded);
  WalkResult walks[2];
  for (WalkResult& walk : walks) {
    man.human->Reset(nullptr);
    double target[3] = {kTarget[0], kTarget[1], kTarget[2]};
    walk = WalkAcrossKitchen(man.human.get(), kitchen, kStart, target);
    ASSERT_TRUE(walk.started);
  }
  EXPECT_EQ(walks[1].steps, walks[0].steps);
  EXPECT_NEAR(walks[1].seconds, walks[0].seconds, 1e-9);
  ASSERT_EQ(walks[1].headings.size(), walks[0].headings.size());
  for (std::size_t i = 0; i < walks[0].headings.size(); ++i)
    EXPECT_NEAR(walks[1].headings[i], walks[0].headings[i], 1e-6) << i;
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(walks[1].end[a], walks[0].end[a], 1e-6) << a;
}

TEST(GaitWalkTest, ATargetCloseByIsReachedWithinTheFirstStep) {
  grasptest::DefaultHuman man;
  ASSERT_TRUE(man.loaded);
  grasptest::Kitchen kitchen;
  ASSERT_TRUE(kitchen.loaded);
  GaitModule* gait = StandAtStart(man.human.get(), kitchen);
  // 20 cm ahead: the root's cell or the next, walked straight.
  double target[3] = {kStart[0], kStart[1] - 0.2, 0.0};
  gait->SetTargetPos(target);
  ASSERT_TRUE(gait->StartWalking());
  ASSERT_NE(gait->GetPath(), nullptr);
  // The walk starts from the step's first frame, its stance heel on the human's: part of the
  // first step brings the body within the stop distance.
  EXPECT_GT(gait->GetNumSteps(), 0.0);
  EXPECT_LT(gait->GetNumSteps(), 0.5);
  EXPECT_FALSE(man.human->IsFree());
}

}  // namespace
