// The engine's damped least-squares solver beside KDL's position solvers, all solving the same
// problem: the same 7-joint arm chain and joint limits, the same 1000 reachable targets
// (IKArmChain.h), the hand's position within 0.01 of the target, at most 300 steps, every solve
// from the rest angles. Rows:
//   Pelmo/DampedLeastSquares   the engine's solver as the IK system drives it (it clamps to the
//                              joint limits);
//   KDL/NewtonRaphsonJL        KDL's joint-limited Newton-Raphson solver (it clamps to the same
//                              limits) over its weighted velocity solver, weighted for the
//                              position only; its forward kinematics serves the position goal
//                              (IKBenchmarkSupport.h), so it stops under the same rule as ours;
//   KDL/LevenbergMarquardt     KDL's Levenberg-Marquardt solver weighted for the position only,
//                              stopping when the hand is within 0.01. It knows no joint limits:
//                              its answers outside them are counted, not repaired.
// Each row reports the median and 95th-percentile solve time, "success" (the fraction of answers
// whose hand, by each model's forward kinematics, lies within 0.01 of the target) and
// "outside_limits" (answers with a joint angle outside its limits); the KDL rows also report
// "model_mismatch", the largest distance between the engine's and KDL's hand over all targets'
// angles (0 when both describe one chain).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <kdl/chain.hpp>
#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainiksolverpos_lma.hpp>
#include <kdl/chainiksolverpos_nr_jl.hpp>
#include <kdl/chainiksolvervel_wdls.hpp>

#include "IKArmChain.h"
#include "IKBenchmarkSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

benchsupport::IKTally newTally() {
  return benchsupport::IKTally({{"success", ik_arm::kTolerance}});
}

std::vector<double> limits(bool upper) {
  std::vector<double> out;
  for (const ik_arm::JointSpec& j : ik_arm::joints())
    out.push_back(ik_arm::deg(upper ? j.hi : j.lo));
  return out;
}

bool insideLimits(const std::vector<double>& angles) {
  static const std::vector<double> lower = limits(false), upper = limits(true);
  return benchsupport::InsideLimits(angles, lower, upper);
}

void BM_PelmoDampedLeastSquares(benchmark::State& state) {
  const ik_arm::Targets& goals = ik_arm::targets();
  const std::vector<double> rest(ik_arm::joints().size(), 0.0);
  ik_arm::ArmChain chain;
  for (auto _ : state) {
    benchsupport::IKTally tally = newTally();
    for (const Pelmo::IKVector& goal : goals.positions) {
      const auto start = Clock::now();
      chain.setAngles(rest);
      chain.solve(goal);
      std::vector<double> angles;
      for (size_t i = 0; i < rest.size(); ++i) angles.push_back(chain.nodes[i]->theta);
      tally.Add(start, (chain.hand->position - goal).length(), insideLimits(angles));
    }
    tally.Report(state);
  }
}

// Each joint turns about its axis at its attach point; the tip of its segment is the next attach
// point (the hand's for the last joint).
KDL::Chain kdlArm() {
  const std::vector<ik_arm::JointSpec>& joints = ik_arm::joints();
  KDL::Chain chain;
  chain.addSegment(
      KDL::Segment(KDL::Joint(KDL::Joint::None),
                   KDL::Frame(KDL::Vector(joints[0].at.x, joints[0].at.y, joints[0].at.z))));
  for (size_t i = 0; i < joints.size(); ++i) {
    const Pelmo::IKVector next = i + 1 < joints.size() ? joints[i + 1].at : ik_arm::handAttach();
    const Pelmo::IKVector tip = next - joints[i].at;
    const Pelmo::IKVector& a = joints[i].axis;
    const KDL::Joint::JointType type = a.x != 0   ? KDL::Joint::RotX
                                       : a.y != 0 ? KDL::Joint::RotY
                                                  : KDL::Joint::RotZ;
    chain.addSegment(KDL::Segment(KDL::Joint(type), KDL::Frame(KDL::Vector(tip.x, tip.y, tip.z))));
  }
  return chain;
}

KDL::JntArray toKdl(const std::vector<double>& angles) {
  KDL::JntArray q(static_cast<unsigned>(angles.size()));
  for (size_t i = 0; i < angles.size(); ++i) q(static_cast<unsigned>(i)) = angles[i];
  return q;
}

// Runs a KDL solver over every target from the rest angles; solve(q0, goal, q) solves for the
// goal frame (the target's position, no rotation).
template <typename Solve>
void runKdl(benchmark::State& state, const KDL::Chain& chain, const Solve& solve) {
  const ik_arm::Targets& goals = ik_arm::targets();
  KDL::ChainFkSolverPos_recursive fk(chain);
  double mismatch = 0;
  for (size_t t = 0; t < goals.positions.size(); ++t) {
    KDL::Frame hand;
    fk.JntToCart(toKdl(goals.angles[t]), hand);
    const Pelmo::IKVector& g = goals.positions[t];
    mismatch = std::max(mismatch, (hand.p - KDL::Vector(g.x, g.y, g.z)).Norm());
  }
  const unsigned n = chain.getNrOfJoints();
  for (auto _ : state) {
    benchsupport::IKTally tally = newTally();
    for (const Pelmo::IKVector& g : goals.positions) {
      const KDL::Frame goal(KDL::Vector(g.x, g.y, g.z));
      KDL::JntArray q0(n), q(n);
      const auto start = Clock::now();
      solve(q0, goal, q);
      KDL::Frame reached;
      fk.JntToCart(q, reached);
      tally.Add(start, (reached.p - goal.p).Norm(),
                insideLimits(std::vector<double>(q.data.data(), q.data.data() + n)));
    }
    tally.Report(state);
  }
  state.counters["model_mismatch"] = mismatch;
}

void BM_KdlNewtonRaphsonJL(benchmark::State& state) {
  const KDL::Chain chain = kdlArm();
  benchsupport::PositionGoalFk fk(chain, ik_arm::kTolerance);
  KDL::ChainIkSolverVel_wdls velocity(chain);
  benchsupport::WeighPositionOnly(velocity);
  // The error is exactly zero once the hand is within the tolerance (PositionGoalFk).
  KDL::ChainIkSolverPos_NR_JL solver(chain, toKdl(limits(false)), toKdl(limits(true)), fk, velocity,
                                     ik_arm::kMaxSteps, 1e-12);
  runKdl(state, chain, [&](const KDL::JntArray& q0, const KDL::Frame& goal, KDL::JntArray& q) {
    fk.SetGoal(goal);
    solver.CartToJnt(q0, goal, q);
  });
}

void BM_KdlLevenbergMarquardt(benchmark::State& state) {
  const KDL::Chain chain = kdlArm();
  Eigen::Matrix<double, 6, 1> weights;
  weights << 1, 1, 1, 0, 0, 0;  // position only: its error norm is the hand's distance
  KDL::ChainIkSolverPos_LMA solver(chain, weights, ik_arm::kTolerance, ik_arm::kMaxSteps);
  runKdl(state, chain, [&](const KDL::JntArray& q0, const KDL::Frame& goal, KDL::JntArray& q) {
    solver.CartToJnt(q0, goal, q);
  });
}

}  // namespace

BENCHMARK(BM_PelmoDampedLeastSquares)
    ->Name("Pelmo/DampedLeastSquares")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KdlNewtonRaphsonJL)
    ->Name("KDL/NewtonRaphsonJL")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KdlLevenbergMarquardt)
    ->Name("KDL/LevenbergMarquardt")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
