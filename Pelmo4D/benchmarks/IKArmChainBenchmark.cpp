// The engine's damped least-squares solver beside KDL's position solvers, on the same 7-joint
// arm chain and the same 1000 reachable targets (IKArmChain.h). Every solve starts from the rest
// angles. Runs side by side:
//   Pelmo/DampedLeastSquares   the engine's solver as the IK system drives it (joint limits,
//                              stop at 0.01, at most 300 steps);
//   KDL/NewtonRaphsonJL        KDL's joint-limited Newton-Raphson solver (pseudo-inverse
//                              velocity solver, eps 1e-5, at most 300 iterations). It solves for
//                              the whole hand frame, so its goal carries the orientation the
//                              target's angles give;
//   KDL/LevenbergMarquardt     KDL's Levenberg-Marquardt solver weighted for position only (no
//                              joint limits; eps 1e-5, at most 300 iterations).
// Each reports the median and 95th-percentile solve time and the fraction of targets reached
// within 0.01 (checked by forward kinematics), plus the largest difference between the two
// models' hand positions at the target angles (0 when both describe the same chain).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <kdl/chain.hpp>
#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainiksolverpos_lma.hpp>
#include <kdl/chainiksolverpos_nr_jl.hpp>
#include <kdl/chainiksolvervel_pinv.hpp>

#include "IKArmChain.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Tally {
  std::vector<double> micros;
  int reached = 0;

  void report(benchmark::State& state) {
    std::sort(micros.begin(), micros.end());
    const size_t n = micros.size();
    state.counters["median_us"] = micros[n / 2];
    state.counters["p95_us"] = micros[std::min(n - 1, (n * 95) / 100)];
    state.counters["success"] = static_cast<double>(reached) / static_cast<double>(n);
  }
};

double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_PelmoDampedLeastSquares(benchmark::State& state) {
  const ik_arm::Targets& goals = ik_arm::targets();
  const std::vector<double> rest(ik_arm::joints().size(), 0.0);
  ik_arm::ArmChain chain;
  for (auto _ : state) {
    Tally tally;
    for (const Pelmo::IKVector& goal : goals.positions) {
      const auto start = Clock::now();
      chain.setAngles(rest);
      const bool ok = chain.solve(goal);
      tally.micros.push_back(microsSince(start));
      tally.reached += ok ? 1 : 0;
    }
    tally.report(state);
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

KDL::Frame kdlHandAt(KDL::ChainFkSolverPos_recursive& fk, const std::vector<double>& angles) {
  KDL::JntArray q(static_cast<unsigned>(angles.size()));
  for (size_t i = 0; i < angles.size(); ++i) q(static_cast<unsigned>(i)) = angles[i];
  KDL::Frame frame;
  fk.JntToCart(q, frame);
  return frame;
}

// Runs the KDL solver over every target; goalFor gives its goal frame for target t.
template <typename Solve, typename GoalFor>
void runKdl(benchmark::State& state, const KDL::Chain& chain, const Solve& solve,
            const GoalFor& goalFor) {
  const ik_arm::Targets& goals = ik_arm::targets();
  KDL::ChainFkSolverPos_recursive fk(chain);
  double mismatch = 0;
  for (size_t t = 0; t < goals.positions.size(); ++t) {
    const KDL::Vector p = kdlHandAt(fk, goals.angles[t]).p;
    const Pelmo::IKVector& g = goals.positions[t];
    mismatch = std::max(mismatch, (p - KDL::Vector(g.x, g.y, g.z)).Norm());
  }
  for (auto _ : state) {
    Tally tally;
    for (size_t t = 0; t < goals.positions.size(); ++t) {
      const KDL::Frame goal = goalFor(fk, t);
      KDL::JntArray q0(chain.getNrOfJoints()), q(chain.getNrOfJoints());
      const auto start = Clock::now();
      solve(q0, goal, q);
      tally.micros.push_back(microsSince(start));
      KDL::Frame reached;
      fk.JntToCart(q, reached);
      tally.reached += (reached.p - goal.p).Norm() < ik_arm::kTolerance ? 1 : 0;
    }
    tally.report(state);
  }
  state.counters["model_mismatch_m"] = mismatch;
}

void BM_KdlNewtonRaphsonJL(benchmark::State& state) {
  const KDL::Chain chain = kdlArm();
  const std::vector<ik_arm::JointSpec>& joints = ik_arm::joints();
  KDL::JntArray qMin(chain.getNrOfJoints()), qMax(chain.getNrOfJoints());
  for (size_t i = 0; i < joints.size(); ++i) {
    qMin(static_cast<unsigned>(i)) = ik_arm::deg(joints[i].lo);
    qMax(static_cast<unsigned>(i)) = ik_arm::deg(joints[i].hi);
  }
  KDL::ChainFkSolverPos_recursive fkSolver(chain);
  KDL::ChainIkSolverVel_pinv velocity(chain);
  KDL::ChainIkSolverPos_NR_JL solver(chain, qMin, qMax, fkSolver, velocity, ik_arm::kMaxSteps,
                                     1e-5);
  runKdl(
      state, chain,
      [&](const KDL::JntArray& q0, const KDL::Frame& goal, KDL::JntArray& q) {
        solver.CartToJnt(q0, goal, q);
      },
      [](KDL::ChainFkSolverPos_recursive& fk, size_t t) {
        return kdlHandAt(fk, ik_arm::targets().angles[t]);
      });
}

void BM_KdlLevenbergMarquardt(benchmark::State& state) {
  const KDL::Chain chain = kdlArm();
  Eigen::Matrix<double, 6, 1> weights;
  weights << 1, 1, 1, 0, 0, 0;  // position only
  KDL::ChainIkSolverPos_LMA solver(chain, weights, 1e-5, ik_arm::kMaxSteps);
  runKdl(
      state, chain,
      [&](const KDL::JntArray& q0, const KDL::Frame& goal, KDL::JntArray& q) {
        solver.CartToJnt(q0, goal, q);
      },
      [](KDL::ChainFkSolverPos_recursive&, size_t t) {
        const Pelmo::IKVector& g = ik_arm::targets().positions[t];
        return KDL::Frame(KDL::Vector(g.x, g.y, g.z));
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
