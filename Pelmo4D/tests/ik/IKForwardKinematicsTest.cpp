// Forward kinematics computed from the parent's frame in one pass gives the solver the same
// iterates as turning every node through all its ancestors, on the IK benchmark's chain and
// targets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../benchmarks/IKArmChain.h"

using namespace Pelmo;

namespace {

// The ancestor walk: the node's offset turned by each ancestor's own axis and angle, nearest
// first, with the ancestor's offset added.
void ancestorWalk(IKChainNode& node) {
  node.computePosition();
  node.computeWorldAxis();
}

void useAncestorWalk(ik_arm::ArmChain& chain) {
  for (auto& node : chain.nodes) ancestorWalk(*node);
}

double distance(const IKVector& a, const IKVector& b) { return (a - b).length(); }

}  // namespace

TEST(IKForwardKinematicsTest, OnePassMatchesTheAncestorWalk) {
  ik_arm::ArmChain chain;
  const ik_arm::Targets& goals = ik_arm::targets();
  for (size_t t = 0; t < 50; ++t) {
    chain.setAngles(goals.angles[t]);
    std::vector<IKVector> positions, axes;
    for (auto& node : chain.nodes) {
      positions.push_back(node->position);
      axes.push_back(node->worldAxis);
    }
    useAncestorWalk(chain);
    for (size_t i = 0; i < chain.nodes.size(); ++i) {
      EXPECT_LT(distance(positions[i], chain.nodes[i]->position), 1e-14) << t << " " << i;
      EXPECT_LT(distance(axes[i], chain.nodes[i]->worldAxis), 1e-14) << t << " " << i;
    }
  }
}

TEST(IKForwardKinematicsTest, SolverIteratesAreUnchangedOnTheBenchmarkTargets) {
  ik_arm::ArmChain fast, reference;
  const ik_arm::Targets& goals = ik_arm::targets();
  const std::vector<double> rest(ik_arm::joints().size(), 0.0);
  int compared = 0;
  for (size_t t = 0; t < goals.positions.size(); ++t) {
    std::vector<std::vector<double>> fastSteps, referenceSteps;
    const auto record = [](std::vector<std::vector<double>>& steps) {
      return [&steps](const ik_arm::ArmChain& chain) {
        std::vector<double> angles;
        for (size_t j = 0; j + 1 < chain.nodes.size(); ++j) angles.push_back(chain.nodes[j]->theta);
        steps.push_back(angles);
      };
    };
    fast.setAngles(rest);
    const bool fastReached = fast.solve(goals.positions[t], record(fastSteps));
    reference.setAngles(rest);
    useAncestorWalk(reference);
    const auto recordReference = record(referenceSteps);
    const bool referenceReached =
        reference.solve(goals.positions[t], [&](const ik_arm::ArmChain& chain) {
          useAncestorWalk(reference);  // replaces what the step computed
          recordReference(chain);
        });
    ASSERT_EQ(referenceReached, fastReached) << "target " << t;
    ASSERT_EQ(referenceSteps.size(), fastSteps.size()) << "target " << t;
    for (size_t s = 0; s < fastSteps.size(); ++s)
      for (size_t j = 0; j < fastSteps[s].size(); ++j)
        ASSERT_NEAR(referenceSteps[s][j], fastSteps[s][j], 1e-9)
            << "target " << t << " step " << s << " joint " << j;
    compared += static_cast<int>(fastSteps.size());
  }
  EXPECT_GT(compared, 1000);
}
