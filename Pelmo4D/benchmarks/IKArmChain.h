#pragma once
// A 7-joint arm chain (shoulder y/x/z, elbow, forearm roll, wrist y/z) for the engine's damped
// least-squares solver, driven as the IK system drives it (steps until the hand is within 0.01
// of the target, at most 300 steps), and 1000 reachable targets: hand positions of random joint
// angles inside the limits, drawn once with a fixed seed. Shared by the IK benchmark and the test
// that the solver's iterates do not change.
#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "ik/DampedLeastSquaresSolver.h"
#include "ik/IKChainNode.h"
#include "ik/IKChainTree.h"

namespace ik_arm {

const int kTargets = 1000;
const double kTolerance = 0.01;
const int kMaxSteps = 300;

inline double deg(double d) { return d * M_PI / 180.0; }

struct JointSpec {
  const char* name;
  Pelmo::IKVector axis;
  double lo, hi;       // degrees
  Pelmo::IKVector at;  // attach position (metres; arm along -x)
};

inline const std::vector<JointSpec>& joints() {
  using Pelmo::IKVector;
  static const std::vector<JointSpec> list = {
      {"shoulder_y", IKVector(0, 1, 0), -30, 130, IKVector(0, 0, 0)},
      {"shoulder_x", IKVector(1, 0, 0), -90, 90, IKVector(0, 0, 0)},
      {"shoulder_z", IKVector(0, 0, 1), -90, 45, IKVector(0, 0, 0)},
      {"elbow_y", IKVector(0, 1, 0), 0, 150, IKVector(-0.30, 0, 0)},
      {"forearm_x", IKVector(1, 0, 0), -90, 90, IKVector(-0.45, 0, 0)},
      {"wrist_y", IKVector(0, 1, 0), -60, 60, IKVector(-0.57, 0, 0)},
      {"wrist_z", IKVector(0, 0, 1), -30, 30, IKVector(-0.57, 0, 0)},
  };
  return list;
}
inline Pelmo::IKVector handAttach() { return Pelmo::IKVector(-0.65, 0, 0); }

struct ArmChain {
  Pelmo::IKChainTree tree;
  std::vector<std::unique_ptr<Pelmo::IKChainNode>> nodes;
  Pelmo::IKChainNode* hand = nullptr;
  std::unique_ptr<Pelmo::DampedLeastSquaresSolver> solver;

  ArmChain() {
    using Pelmo::IKChainNode;
    IKChainNode* parent = nullptr;
    for (const JointSpec& j : joints()) {
      nodes.push_back(std::make_unique<IKChainNode>(j.name, IKChainNode::JOINT, deg(j.lo),
                                                    deg(j.hi), j.at, j.axis));
      IKChainNode* node = nodes.back().get();
      if (parent == nullptr)
        tree.insertRoot(node);
      else
        tree.insertLeftChild(parent, node);
      parent = node;
    }
    nodes.push_back(std::make_unique<IKChainNode>("hand", IKChainNode::EFFECTOR, 0, 0, handAttach(),
                                                  Pelmo::IKVector()));
    hand = nodes.back().get();
    tree.insertLeftChild(parent, hand);
    solver = std::make_unique<Pelmo::DampedLeastSquaresSolver>(&tree);
  }

  void setAngles(const std::vector<double>& angles) {
    for (size_t i = 0; i < angles.size(); ++i) nodes[i]->theta = angles[i];
    tree.computeTree();
  }

  // The IK system's loop; true when the hand got within the tolerance. afterStep, when given,
  // sees the chain after every step.
  template <typename AfterStep>
  bool solve(const Pelmo::IKVector& target, const AfterStep& afterStep) {
    hand->target = target;
    for (int i = 0;; ++i) {
      if ((hand->position - target).length() < kTolerance) return true;
      if (i >= kMaxSteps) return false;
      solver->step();
      afterStep(*this);
    }
  }
  bool solve(const Pelmo::IKVector& target) {
    return solve(target, [](const ArmChain&) {});
  }
};

// Uniform in [0, 1) from the raw generator, so the targets do not depend on the library's
// distribution implementation.
inline double unit(std::mt19937& rng) { return rng() / 4294967296.0; }

// The joint angles each target was made from, and the targets.
struct Targets {
  std::vector<std::vector<double>> angles;
  std::vector<Pelmo::IKVector> positions;
};

inline const Targets& targets() {
  static const Targets list = [] {
    std::mt19937 rng(20240611u);
    ArmChain chain;
    Targets out;
    for (int t = 0; t < kTargets; ++t) {
      std::vector<double> angles;
      for (const JointSpec& j : joints()) angles.push_back(deg(j.lo + (j.hi - j.lo) * unit(rng)));
      chain.setAngles(angles);
      out.angles.push_back(angles);
      out.positions.push_back(chain.hand->position);
    }
    return out;
  }();
  return list;
}

}  // namespace ik_arm
