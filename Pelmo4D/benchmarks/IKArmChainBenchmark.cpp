// Solving a 7-joint arm chain (shoulder y/x/z, elbow, forearm roll, wrist y/z) with the damped
// least-squares solver, as the IK system drives it: steps until the hand is within 0.01 of the
// target, at most 300 steps. The 1000 targets are hand positions of random joint angles inside
// the limits (so every target is reachable), drawn once with a fixed seed.
// Reports the median solve time and the fraction of targets reached.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "ik/DampedLeastSquaresSolver.h"
#include "ik/IKChainNode.h"
#include "ik/IKChainTree.h"

using namespace Pelmo;

namespace {

const int kTargets = 1000;
const double kTolerance = 0.01;
const int kMaxSteps = 300;

double deg(double d) { return d * M_PI / 180.0; }

struct JointSpec {
  const char* name;
  IKVector axis;
  double lo, hi;  // degrees
  IKVector at;    // attach position (metres; arm along -x)
};

const JointSpec kJoints[] = {
    {"shoulder_y", IKVector(0, 1, 0), -30, 130, IKVector(0, 0, 0)},
    {"shoulder_x", IKVector(1, 0, 0), -90, 90, IKVector(0, 0, 0)},
    {"shoulder_z", IKVector(0, 0, 1), -90, 45, IKVector(0, 0, 0)},
    {"elbow_y", IKVector(0, 1, 0), 0, 150, IKVector(-0.30, 0, 0)},
    {"forearm_x", IKVector(1, 0, 0), -90, 90, IKVector(-0.45, 0, 0)},
    {"wrist_y", IKVector(0, 1, 0), -60, 60, IKVector(-0.57, 0, 0)},
    {"wrist_z", IKVector(0, 0, 1), -30, 30, IKVector(-0.57, 0, 0)},
};
const IKVector kHand(-0.65, 0, 0);

struct ArmChain {
  IKChainTree tree;
  std::vector<std::unique_ptr<IKChainNode>> nodes;
  IKChainNode* hand = nullptr;
  std::unique_ptr<DampedLeastSquaresSolver> solver;

  ArmChain() {
    IKChainNode* parent = nullptr;
    for (const JointSpec& j : kJoints) {
      nodes.push_back(std::make_unique<IKChainNode>(j.name, IKChainNode::JOINT, deg(j.lo),
                                                    deg(j.hi), j.at, j.axis));
      IKChainNode* node = nodes.back().get();
      if (parent == nullptr)
        tree.insertRoot(node);
      else
        tree.insertLeftChild(parent, node);
      parent = node;
    }
    nodes.push_back(
        std::make_unique<IKChainNode>("hand", IKChainNode::EFFECTOR, 0, 0, kHand, IKVector()));
    hand = nodes.back().get();
    tree.insertLeftChild(parent, hand);
    solver = std::make_unique<DampedLeastSquaresSolver>(&tree);
  }

  void setAngles(const std::vector<double>& angles) {
    for (size_t i = 0; i < angles.size(); ++i) nodes[i]->theta = angles[i];
    tree.computeTree();
  }

  // The IK system's loop; true when the hand got within the tolerance.
  bool solve(const IKVector& target) {
    hand->target = target;
    for (int i = 0;; ++i) {
      hand->computePosition();
      if ((hand->position - target).length() < kTolerance) return true;
      if (i >= kMaxSteps) return false;
      solver->step();
    }
  }
};

// Uniform in [0, 1) from the raw generator, so the targets do not depend on the library's
// distribution implementation.
double unit(std::mt19937& rng) { return rng() / 4294967296.0; }

const std::vector<IKVector>& targets() {
  static const std::vector<IKVector> list = [] {
    std::mt19937 rng(20240611u);
    ArmChain chain;
    std::vector<IKVector> out;
    for (int t = 0; t < kTargets; ++t) {
      std::vector<double> angles;
      for (const JointSpec& j : kJoints) angles.push_back(deg(j.lo + (j.hi - j.lo) * unit(rng)));
      chain.setAngles(angles);
      chain.hand->computePosition();
      out.push_back(chain.hand->position);
    }
    return out;
  }();
  return list;
}

void BM_SolveArmChain(benchmark::State& state) {
  const std::vector<IKVector>& goals = targets();
  const std::vector<double> rest(std::size(kJoints), 0.0);
  std::vector<double> times(goals.size());
  int reached = 0;
  ArmChain chain;
  for (auto _ : state) {
    reached = 0;
    for (size_t t = 0; t < goals.size(); ++t) {
      const auto start = std::chrono::steady_clock::now();
      chain.setAngles(rest);
      const bool ok = chain.solve(goals[t]);
      const auto end = std::chrono::steady_clock::now();
      times[t] = std::chrono::duration<double, std::micro>(end - start).count();
      if (ok) ++reached;
    }
  }
  std::vector<double> sorted = times;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  state.counters["median_solve_us"] = sorted[sorted.size() / 2];
  state.counters["success_rate"] = static_cast<double>(reached) / goals.size();
  state.counters["targets"] = static_cast<double>(goals.size());
}
BENCHMARK(BM_SolveArmChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
