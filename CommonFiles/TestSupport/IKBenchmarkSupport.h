#pragma once
// What the inverse-kinematics benchmarks share: the tally of a row (solve times, success at
// given distances, answers outside the joint limits) and KDL's forward kinematics made to serve
// a position-only goal, so that KDL's solvers solve the same problem as ours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainiksolvervel_wdls.hpp>

namespace benchsupport {

// One row of an IK benchmark: per answer its solve time, its distance from the target and
// whether its joint angles lie inside their limits.
class IKTally {
 public:
  // success: counter name and distance, e.g. {"success_1mm", 0.001}.
  explicit IKTally(std::vector<std::pair<std::string, double>> success)
      : m_success(std::move(success)) {}

  void Add(std::chrono::steady_clock::time_point start, double distance, bool insideLimits) {
    m_micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    m_distances.push_back(distance);
    m_outsideLimits += insideLimits ? 0 : 1;
  }

  // median_us, p95_us, the success fractions and outside_limits (a count).
  void Report(benchmark::State& state) const {
    std::vector<double> micros = m_micros;
    std::sort(micros.begin(), micros.end());
    const std::size_t n = micros.size();
    state.counters["median_us"] = micros[n / 2];
    state.counters["p95_us"] = micros[std::min(n - 1, (n * 95) / 100)];
    for (const auto& s : m_success) {
      const auto reached = std::count_if(m_distances.begin(), m_distances.end(),
                                         [&](double d) { return d <= s.second; });
      state.counters[s.first] = static_cast<double>(reached) / static_cast<double>(n);
    }
    state.counters["outside_limits"] = m_outsideLimits;
  }

 private:
  std::vector<std::pair<std::string, double>> m_success;
  std::vector<double> m_micros;
  std::vector<double> m_distances;
  int m_outsideLimits = 0;
};

// True when every angle lies inside [lower, upper] (within rounding).
inline bool InsideLimits(const std::vector<double>& angles, const std::vector<double>& lower,
                         const std::vector<double>& upper) {
  const double slack = 1e-9;
  for (std::size_t i = 0; i < angles.size(); ++i)
    if (angles[i] < lower[i] - slack || angles[i] > upper[i] + slack) return false;
  return true;
}

// KDL's forward kinematics as a position solver should see it: the tip's position with the
// goal's orientation (no orientation error), and the goal itself once the tip is within the
// tolerance of it (no error at all). KDL's Newton-Raphson solvers stop when the error is zero, so
// over this they solve for the position alone and stop under the same rule as ours.
class PositionGoalFk : public KDL::ChainFkSolverPos {
 public:
  PositionGoalFk(const KDL::Chain& chain, double tolerance) : m_fk(chain), m_tolerance(tolerance) {}
  void SetGoal(const KDL::Frame& goal) { m_goal = goal; }
  int JntToCart(const KDL::JntArray& q, KDL::Frame& out, int segment = -1) override {
    const int status = m_fk.JntToCart(q, out, segment);
    out.M = m_goal.M;
    if ((out.p - m_goal.p).Norm() <= m_tolerance) out.p = m_goal.p;
    return status;
  }
  int JntToCart(const KDL::JntArray& q, std::vector<KDL::Frame>& out, int segment = -1) override {
    return m_fk.JntToCart(q, out, segment);
  }
  void updateInternalDataStructures() override { m_fk.updateInternalDataStructures(); }

 private:
  KDL::ChainFkSolverPos_recursive m_fk;
  double m_tolerance;
  KDL::Frame m_goal;
};

// KDL's weighted velocity solver made to solve for the position alone: task-space weight 0 on the
// three rotation rows. Without damping KDL's solver then divides by the zero singular values and
// answers NaN; a damping of 1e-9 keeps it finite and changes nothing else measurable. (The solver
// needs at least six joints.)
inline void WeighPositionOnly(KDL::ChainIkSolverVel_wdls& velocity) {
  Eigen::MatrixXd positionOnly = Eigen::MatrixXd::Zero(6, 6);
  positionOnly.topLeftCorner(3, 3).setIdentity();
  velocity.setWeightTS(positionOnly);
  velocity.setLambda(1e-9);
}

}  // namespace benchsupport
