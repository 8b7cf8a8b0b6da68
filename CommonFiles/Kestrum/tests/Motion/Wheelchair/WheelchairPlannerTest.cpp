// The wheelchair planner: its status texts, preparing for a free and a blocked goal, a seeded
// search on the open floor and its playback, and what planning leaves behind (nothing outside
// the chair moved, no state left allocated, an approximate answer reported as such).
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <ompl/control/SimpleSetup.h>

#include "Foundation/SimMath.h"
#include "Foundation/SimPath.h"
#include "Motion/Wheelchair/WheelchairDynamicSpec.h"
#include "Motion/Wheelchair/WheelchairGoal.h"
#include "Motion/Wheelchair/WheelchairSimpleSetup.h"
#include "Motion/Wheelchair/WheelchairState.h"
#include "Motion/Wheelchair/WheelchairValidityChecker.h"
#include "TestSupport.h"
#include "WheelchairWorld.h"
#include "tests/support/FatalMessages.h"

namespace wheelchairplannertest {

// The exported accessors hand out references to the named values, and the classes that own
// nothing copy member-wise.
static_assert(std::is_same_v<decltype(std::declval<const WheelchairPlanner&>().GetStatus()),
                             const unsigned&>);
static_assert(std::is_same_v<decltype(std::declval<const WheelchairModel&>().GetOperationType()),
                             const WheelchairModel::OperationType&>);
static_assert(std::is_same_v<decltype(std::declval<const WheelchairState&>().GetDofType()),
                             const WheelchairModel::DofType&>);
static_assert(std::is_copy_constructible_v<WheelchairDynamicSpec> &&
              std::is_copy_assignable_v<WheelchairDynamicSpec>);
static_assert(std::is_copy_constructible_v<WheelchairValidityChecker> &&
              std::is_copy_assignable_v<WheelchairValidityChecker>);

using kestrumtest::StopsWith;

class WheelchairPlannerTest : public wheelchairtest::WheelchairWorld {
 protected:
  void SetGoal(double x, double y) {
    const double at[3] = {x, y, 0};
    Planner()->GetGoal()->SetPos(at);
  }
  // The horizontal distance of the chair's base from (x, y).
  double ChairDistanceFrom(double x, double y) const {
    double p[3];
    m_chair->GetPosAbs(p);
    return std::hypot(p[0] - x, p[1] - y);
  }
};

TEST_F(WheelchairPlannerTest, StatusTexts) {
  using P = WheelchairPlanner;
  const struct {
    unsigned status;
    const char* text;
  } table[] = {
      {0, "Ready to compute solution"},
      {1, "Computing solution..."},
      {0x100, "Solution found!"},
      {0x100 | 0x400, "Approximate solution found!"},
      {0x200, "Solution not found!"},
      {0x54,
       "The planner has detected the following errors:\n* Initial wheelchair state collides with "
       "the environment.\n* Initial wheelchair position is too close to a wall."},
      {0x2 | 0x4 | 0x20 | 0x8 | 0x80,
       "The planner has detected the following errors:\n* No valid path has been found.\n* "
       "Initial wheelchair position is out of bounds.\n* Undefined error."},
  };
  for (const auto& row : table) EXPECT_EQ(P::ConvertStatusToString(row.status), row.text);
}

TEST_F(WheelchairPlannerTest, ConstructionNeedsChairAndScene) {
  Build();
  EXPECT_TRUE(StopsWith([&] { WheelchairPlanner(nullptr, m_scene); }, "0635"));
  EXPECT_TRUE(StopsWith([&] { WheelchairPlanner(m_chair, nullptr); }, "0657"));
  EXPECT_EQ(Planner()->GetStatus(), 0u);
  EXPECT_EQ(Planner()->GetCollisionGraphDensity(), 5.0);
  ASSERT_NE(Planner()->GetCollisionGraph(), nullptr);
  EXPECT_EQ(Planner()->GetCurrentSolutionState(), nullptr);
}

// A free goal: a floor path is found, the chair turned onto it and the search set up. A goal
// behind a wall across the floor, or one beside the chair, has no path.
TEST_F(WheelchairPlannerTest, PreparingForAFreeAndABlockedGoal) {
  LoadFloor();
  AddStaticBox("wall", 0, 2, 0.5, 12, 0.2, 1, false);
  Build("");
  SetGoal(2, -2.5);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(Planner()->PrepareForSolving(0));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ABCDEFG"), std::string::npos);
  EXPECT_NE(out.find("HProperties of the state space"), std::string::npos);
  EXPECT_EQ(out.back(), 'I');
  EXPECT_EQ(Planner()->GetStatus(), 0u);
  ASSERT_NE(Planner()->GetPath(), nullptr);
  EXPECT_GT(Planner()->GetPathLength(), 2.5);
  EXPECT_GT(Planner()->GetPathElementGroup()->getNumChildren(), 5u);
  // The chair faces along the path where it stands.
  double p[3], d[3], q[4], forward[3];
  const double ahead[3] = {0, -1, 0};
  m_chair->GetPosAbs(p);
  Planner()->GetPath()->GetPathDirection(p, d);
  m_chair->GetQuatAbs(q);
  SimMath::RotateVectorByQuaternion(ahead, q[0], q[1], q[2], q[3], forward);
  EXPECT_LT(SimMath::GetAngleBetweenVectors2D(d, forward), 1e-6)
      << d[0] << " " << d[1] << " " << d[2] << " / " << forward[0] << " " << forward[1] << " "
      << forward[2] << " at " << p[0] << " " << p[1] << " " << p[2];
  EXPECT_EQ(Planner()->GetOmplSetup()->GetSetup()->getProblemDefinition()->getStartStateCount(),
            1u);

  SetGoal(0, 3.5);
  EXPECT_FALSE(Planner()->PrepareForSolving(0));
  EXPECT_EQ(Planner()->GetStatus(), unsigned(WheelchairPlanner::S_NoPath));
  EXPECT_EQ(Planner()->GetPath(), nullptr);
  Planner()->ResetStatus();
  SetGoal(0.05, 0.05);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Planner()->PrepareForSolving(0));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("0497: Could not find path"),
            std::string::npos);
  EXPECT_EQ(Planner()->GetStatus(), unsigned(WheelchairPlanner::S_NoPath));
}

// A box standing where the chair is (the floor graph sees only the scene's static objects): the
// path exists but the start collides.
TEST_F(WheelchairPlannerTest, AStartThatCollidesIsReported) {
  LoadFloor();
  AddMoveableBox("crate", 5, 0, 0, 0.25, 0.5);
  Build("");
  SetGoal(0, -3);
  EXPECT_FALSE(Planner()->PrepareForSolving(0));
  EXPECT_EQ(Planner()->GetStatus() & WheelchairPlanner::S_StartCollides,
            unsigned(WheelchairPlanner::S_StartCollides));
}

// Seeded, the search reaches the goal disc within its time; playback then drives the chair
// there, frame by frame, once the status is reset. Planning itself leaves the chair where it
// started and any other body where it was.
TEST_F(WheelchairPlannerTest, SeededSolveReachesTheGoalAndPlaysBack) {
  WheelchairPlanner::SetRandomSeed(7);
  LoadFloor();
  MoveableObject* crate = AddMoveableBox("crate", 5, 3, 3, 1.0, 0.4);  // in the air, far away
  Build("");
  SetGoal(0.5, -3);
  ASSERT_TRUE(Planner()->PrepareForSolving(0));
  double start[3];
  m_chair->GetPosAbs(start);
  const dReal* crateAt = dBodyGetPosition(crate->GetOdeBody());
  const double crateBefore[3] = {crateAt[0], crateAt[1], crateAt[2]};
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(Planner()->Solve(20.0));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(seconds, 21.0);
  EXPECT_EQ(Planner()->GetStatus(), unsigned(WheelchairPlanner::S_Solved));
  EXPECT_FALSE(Planner()->IsSolutionApproximate());
  ASSERT_GT(Planner()->GetNumSolutionStates(), 2u);
  const WheelchairState* last = Planner()->GetSolutionState(Planner()->GetNumSolutionStates() - 1);
  EXPECT_LE(std::hypot(last->GetPosAbs()[0] - 0.5, last->GetPosAbs()[1] + 3), 0.5);
  EXPECT_LT(ChairDistanceFrom(start[0], start[1]), 1e-9);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(dBodyGetPosition(crate->GetOdeBody())[k], crateBefore[k]);

  Planner()->PlaySolutionStart();
  EXPECT_FALSE(Planner()->IsPlayingSolution());  // the status must be reset first
  Planner()->ResetStatus();
  Planner()->PlaySolutionStart();
  ASSERT_TRUE(Planner()->IsPlayingSolution());
  unsigned frames = 0;
  while (Planner()->IsPlayingSolution()) {
    Planner()->PlaySolutionNextFrame();
    m_chair->Update();
    ++frames;
  }
  EXPECT_EQ(frames, Planner()->GetNumSolutionStates());
  EXPECT_LE(ChairDistanceFrom(0.5, -3), 0.5);
  Planner()->PlaySolutionStop();
  EXPECT_EQ(Planner()->GetCurrentSolutionState(), Planner()->GetSolutionState(0));
  EXPECT_LT(ChairDistanceFrom(start[0], start[1]), 1e-6);
}

// A goal heading the path never allows (turned around) cannot be met exactly: the best motion is
// returned as approximate. Every state of the search is freed with the planner.
TEST_F(WheelchairPlannerTest, ApproximateSolutionIsReportedAndStatesAreFreed) {
  WheelchairPlanner::SetRandomSeed(11);
  const long liveBefore = WheelchairState::GetNumLive();
  Build();
  SetGoal(0, -2);
  const double backwards[4] = {0, 0, 0, 1};
  Planner()->GetGoal()->SetQuat(backwards, 10.0);
  ASSERT_TRUE(Planner()->PrepareForSolving(0));
  EXPECT_TRUE(Planner()->Solve(0.5));
  EXPECT_TRUE(Planner()->IsSolutionApproximate());
  EXPECT_EQ(Planner()->GetStatus(),
            unsigned(WheelchairPlanner::S_Solved | WheelchairPlanner::S_Approximate));
  EXPECT_EQ(WheelchairPlanner::ConvertStatusToString(Planner()->GetStatus()),
            "Approximate solution found!");
  EXPECT_GT(Planner()->GetNumSolutionStates(), 0u);
  // A second search replaces the first solution.
  EXPECT_TRUE(Planner()->Solve(0.2));
  EXPECT_GT(WheelchairState::GetNumLive(), liveBefore);
  m_chair->SetSceneModel(nullptr);
  EXPECT_EQ(m_chair->GetPlanner(), nullptr);
  EXPECT_EQ(WheelchairState::GetNumLive(), liveBefore);
}

// The same seed gives the same plan: two fresh processes, each seeding before its first search,
// find the same motion state for state.
TEST_F(WheelchairPlannerTest, ASeededPlanRepeats) {
  std::string runs[2];
  for (int r = 0; r < 2; ++r) {
    const std::string file = m_dir.File("plan" + std::to_string(r) + ".txt");
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      WheelchairPlanner::SetRandomSeed(21);
      Build();
      SetGoal(-0.5, -2.5);
      bool ok = Planner()->PrepareForSolving(0) && Planner()->Solve(10);
      std::ofstream out(file);
      out.precision(17);
      for (unsigned i = 0; ok && i < Planner()->GetNumSolutionStates(); ++i)
        for (int k = 0; k < 3; ++k) out << Planner()->GetSolutionState(i)->GetPosAbs()[k] << "\n";
      out.close();
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    runs[r] = vantor::test::ReadFile(file);
  }
  EXPECT_GT(runs[0].size(), 100u);
  EXPECT_EQ(runs[0], runs[1]);
}

// A goal off to the side: the chair is turned onto the floor path and drives along it.
TEST_F(WheelchairPlannerTest, SeededSolveReachesAGoalToTheSide) {
  WheelchairPlanner::SetRandomSeed(9);
  Build();
  SetGoal(2.5, -2.5);
  ASSERT_TRUE(Planner()->PrepareForSolving(0));
  EXPECT_TRUE(Planner()->Solve(20.0));
  EXPECT_EQ(Planner()->GetStatus(), unsigned(WheelchairPlanner::S_Solved));
  ASSERT_GT(Planner()->GetNumSolutionStates(), 2u);
  const WheelchairState* last = Planner()->GetSolutionState(Planner()->GetNumSolutionStates() - 1);
  EXPECT_LE(std::hypot(last->GetPosAbs()[0] - 2.5, last->GetPosAbs()[1] + 2.5), 0.5);
}

}  // namespace wheelchairplannertest
