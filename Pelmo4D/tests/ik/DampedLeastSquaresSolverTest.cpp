/*
 * Exercises inverse kinematics from the bottom up: the node tree and its forward kinematics, the
 * dense matrix and vector operations, then the damped least squares solver. A solver test builds
 * nodes through Chain, links them into the tree, computes the tree, sets the effector's target and
 * steps the solver, which writes new angles into the joints' theta. Tree and solver are handed
 * plain pointers while Chain owns the nodes, so a Chain has to outlive the stepping of its solver.
 * A step starts from the positions and axes of the last pass, hence the computeTree calls before
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ik/DampedLeastSquaresSolver.h"
#include "ik/IKChainNode.h"
#include "ik/IKChainTree.h"
#include "math/DenseMatrix.h"
#include "math/DenseVector.h"

using namespace Pelmo;

namespace {

// kNone serves both as the origin and as the axis of effectors, which do not turn.
const IKVector kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1), kNone(0, 0, 0);

void expectVector(const IKVector& expected, const IKVector& actual, double tolerance = 1e-12) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Owns the nodes of a tree built for a test.
struct Chain {
  IKChainTree tree;
  // Holding the nodes by unique_ptr keeps their addresses fixed when the vector grows, so pointers
  // already given to the tree stay valid.
  std::vector<std::unique_ptr<IKChainNode>> nodes;

  // `at` is the joint's place in the rest pose, in the same coordinates for the whole chain and
  // not relative to the parent; the tree derives the relative offsets. `lo` and `hi` are in
  // radians.
  IKChainNode* joint(const char* name, double lo, double hi, const IKVector& at,
                     const IKVector& axis) {
    nodes.push_back(std::make_unique<IKChainNode>(name, IKChainNode::JOINT, lo, hi, at, axis));
    return nodes.back().get();
  }
  IKChainNode* effector(const char* name, const IKVector& at) {
    nodes.push_back(std::make_unique<IKChainNode>(name, IKChainNode::EFFECTOR, 0, 0, at, kNone));
    return nodes.back().get();
  }
};

// One joint on the Y axis at the origin, its effector at (1, 0, 0).
struct SingleJoint : Chain {
  IKChainNode* j;
  IKChainNode* e;
  SingleJoint() {
    j = joint("j", -M_PI, M_PI, kNone, kY);
    e = effector("e", IKVector(1, 0, 0));
    tree.insertRoot(j);
    tree.insertLeftChild(j, e);
  }
};

// Three joints in a planar-ish arm plus a locked joint, one effector.
struct Arm : Chain {
  IKChainNode* e;
  Arm() {
    // Creation order gives the indices in `nodes`, a 0, b 1, locked 2, c 3 and e 4, and insertion
    // order gives the same joint numbers 0 to 3. Tests address the joints by these indices, so
    // keep both orders together.
    IKChainNode* a = joint("a", -1.0, 1.0, kNone, kY);
    IKChainNode* b = joint("b", -0.5, 0.5, IKVector(1, 0, 0), kZ);
    // Equal limits of 0 leave this joint no room to turn. It sits at the same point as b, so its
    // offset from its parent is zero.
    IKChainNode* locked = joint("locked", 0, 0, IKVector(1, 0, 0), kX);
    IKChainNode* c = joint("c", 0, 2.5, IKVector(2, 0, 0), kY);
    e = effector("e", IKVector(3, 0, 0));
    tree.insertRoot(a);
    tree.insertLeftChild(a, b);
    tree.insertLeftChild(b, locked);
    tree.insertLeftChild(locked, c);
    tree.insertLeftChild(c, e);
  }
};

}  // namespace

TEST(IKChainTreeTest, NumbersNodesInInsertionOrderAndFindsThemDepthFirst) {
  Chain chain;
  IKChainNode* root = chain.joint("root", -1, 1, IKVector(0, 1, 0), kY);
  IKChainNode* left = chain.joint("left", -1, 1, IKVector(1, 1, 0), kZ);
  IKChainNode* leftHand = chain.effector("leftHand", IKVector(2, 1, 0));
  IKChainNode* right = chain.joint("right", -1, 1, IKVector(-1, 1, 0), kZ);
  IKChainNode* rightHand = chain.effector("rightHand", IKVector(-2, 1, 0));
  chain.tree.insertRoot(root);
  chain.tree.insertLeftChild(root, left);
  chain.tree.insertLeftChild(left, leftHand);
  chain.tree.insertRightSibling(left, right);
  chain.tree.insertLeftChild(right, rightHand);

  // Joints and effectors are counted separately: root, left and right get joint numbers 0 to 2,
  // while the two hands get effector numbers 0 and 1. The number of the other kind stays -1.
  EXPECT_EQ(3, chain.tree.getJointCount());
  EXPECT_EQ(2, chain.tree.getEffectorCount());
  EXPECT_EQ(right, chain.tree.findJoint(2));
  EXPECT_EQ(leftHand, chain.tree.findEffector(0));
  EXPECT_EQ(rightHand, chain.tree.findEffector(1));
  EXPECT_EQ(nullptr, chain.tree.findJoint(3));
  EXPECT_EQ(-1, leftHand->jointNumber);
  EXPECT_EQ(-1, right->effectorNumber);
  EXPECT_EQ(root, right->parent);
  // The root is the origin of the tree's frame, so its offset is zero although it was attached at
  // (0, 1, 0).
  expectVector(IKVector(0, 0, 0), root->relativePosition);
  // A right sibling shares its sibling's parent, so the offset is taken from root: (-1, 1, 0) -
  // (0, 1, 0) = (-1, 0, 0).
  expectVector(IKVector(-1, 0, 0), right->relativePosition);
  expectVector(IKVector(-1, 0, 0), rightHand->relativePosition);
}

TEST(IKChainTreeTest, ForwardKinematicsTurnsDescendantsAboutAncestorAxes) {
  Chain chain;
  IKChainNode* base = chain.joint("base", -4, 4, kNone, kZ);
  IKChainNode* elbow = chain.joint("elbow", -4, 4, IKVector(1, 0, 0), kX);
  IKChainNode* tip = chain.effector("tip", IKVector(1, 0, 1));
  chain.tree.insertRoot(base);
  chain.tree.insertLeftChild(base, elbow);
  chain.tree.insertLeftChild(elbow, tip);

  chain.tree.computeTree();
  expectVector(IKVector(1, 0, 1), tip->position);
  expectVector(kX, elbow->worldAxis);

  base->theta = M_PI / 2;   // x -> y
  elbow->theta = M_PI / 2;  // about x: z -> -y
  chain.tree.computeTree();
  // Nearest ancestor first: (0,0,1) about x -> (0,-1,0); + (1,0,0); about z -> (1,1,0).
  expectVector(IKVector(1, 1, 0), tip->position);
  expectVector(IKVector(0, 1, 0), elbow->position);
  // A joint's axis is turned by its ancestors but not by its own angle: base takes x to y,
  // whatever theta elbow has.
  expectVector(IKVector(0, 1, 0), elbow->worldAxis);

  // One node alone, from the angles only (the frames still hold the last pass).
  base->theta = -M_PI / 2;  // x -> -y
  // Elbow still gives (1, -1, 0) in base's frame, which the new -90 degrees about z takes to (-1,
  // -1, 0).
  tip->computePosition();
  elbow->computeWorldAxis();
  expectVector(IKVector(-1, -1, 0), tip->position);
  expectVector(IKVector(0, -1, 0), elbow->worldAxis);
  expectVector(IKVector(0, 1, 0), elbow->position);  // not asked for: unchanged
}

TEST(DenseMatrixTest, SolvesSystemsThatNeedRowSwaps) {
  // The first pivot is 0: without the row exchange the elimination divides by zero.
  DenseMatrix a(3, 3);
  const double values[3][3] = {{0, 2, 1}, {1, 1, 1}, {4, -1, 2}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a(i, j) = values[i][j];
  // The right-hand side is built from a known solution: for (1, -2, 3) it is (-1, 2, 12).
  DenseVector b(3);
  const double x0[3] = {1, -2, 3};
  for (int i = 0; i < 3; ++i)
    b[i] = values[i][0] * x0[0] + values[i][1] * x0[1] + values[i][2] * x0[2];

  DenseVector x;
  DenseMatrix work;
  // The elimination needs storage it may overwrite, which is `work`. Had the rows been swapped in
  // `a` itself, a(0, 0) would no longer be 0 below.
  DenseMatrix::solve(a, b, x, work);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x0[i], x[i], 1e-12);
  // The inputs are untouched.
  EXPECT_EQ(0.0, a(0, 0));
}

TEST(DenseMatrixTest, ProductsAndBufferGrowth) {
  DenseMatrix a(2, 3);
  int k = 1;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 2; ++i) a(i, j) = k++;  // column-major: 1 3 5 / 2 4 6
  DenseMatrix c;
  // Computes a times its own transpose, giving c its 2 by 2 size. The result is symmetric, so c(0,
  // 1) and c(1, 0) are both 44.
  DenseMatrix::multiplyTransposed(a, a, c);
  EXPECT_EQ(2, c.getRows());
  EXPECT_EQ(2, c.getColumns());
  EXPECT_EQ(1 + 9 + 25, c(0, 0));
  EXPECT_EQ(2 + 12 + 30, c(0, 1));
  EXPECT_EQ(4 + 16 + 36, c(1, 1));
  c.addToDiagonal(0.5);
  EXPECT_EQ(35.5, c(0, 0));
  EXPECT_EQ(44.0, c(1, 0));

  DenseVector x(2);
  x[0] = 1;
  x[1] = -1;
  DenseVector y;
  // Each element is the dot product of a column of `a` with x, for example 1 * 1 + 2 * -1 = -1 for
  // the first column.
  DenseMatrix::transposeMultiply(a, x, y);
  ASSERT_EQ(3, y.getLength());
  EXPECT_EQ(-1, y[0]);
  EXPECT_EQ(-1, y[2]);
  y[1] = -7;
  EXPECT_EQ(7, y.maxAbs());
  // An empty vector has no largest element and reports 0.
  EXPECT_EQ(0.0, DenseVector().maxAbs());

  a.setSize(4, 4);  // larger: elements are not kept, all addressable
  a.setZero();
  a(3, 3) = 1;
  EXPECT_EQ(1, a(3, 3));
}

TEST(DampedLeastSquaresSolverTest, SingleJointExampleTurnsTowardsTheTarget) {
  SingleJoint chain;
  chain.e->target = IKVector(0, 0, -1);
  chain.tree.computeTree();
  DampedLeastSquaresSolver solver(&chain.tree);
  solver.step();

  // The Jacobian column is the joint's axis crossed with the arm from joint to effector: y cross x
  // is (0, 0, -1). deltaS is target minus position, (0, 0, -1) - (1, 0, 0) = (-1, 0, -1).
  EXPECT_DOUBLE_EQ(0, solver.getJacobian()(0, 0));
  EXPECT_DOUBLE_EQ(0, solver.getJacobian()(1, 0));
  EXPECT_DOUBLE_EQ(-1, solver.getJacobian()(2, 0));
  EXPECT_DOUBLE_EQ(-1, solver.getDeltaS()[0]);
  EXPECT_DOUBLE_EQ(0, solver.getDeltaS()[1]);
  EXPECT_DOUBLE_EQ(-1, solver.getDeltaS()[2]);
  // Column times deltaS is 1, divided by the squared column length 1 plus a damping term of 1.21.
  // The result, about 0.45 radians, is below the step bound of pi/4 and so is not cut.
  EXPECT_NEAR(1.0 / 2.21, chain.j->theta, 1e-12);
  // The tree is computed again after the step: the effector moved towards -z.
  EXPECT_NEAR(std::cos(1.0 / 2.21), chain.e->position.x, 1e-12);
  EXPECT_NEAR(-std::sin(1.0 / 2.21), chain.e->position.z, 1e-12);
}

TEST(DampedLeastSquaresSolverTest, FirstStepAfterConstructionOnlyComputesTheTree) {
  SingleJoint chain;  // tree not computed: positions and axes are still zero
  chain.e->target = IKVector(0, 0, -1);
  DampedLeastSquaresSolver solver(&chain.tree);
  // A zero axis gives a zero Jacobian column and so no change of angle, but the step still ends by
  // computing the tree. That is what lets the second step move the joint.
  solver.step();
  EXPECT_EQ(0.0, chain.j->theta);
  expectVector(IKVector(1, 0, 0), chain.e->position);
  expectVector(kY, chain.j->worldAxis);
  solver.step();
  EXPECT_GT(chain.j->theta, 0.0);
}

TEST(DampedLeastSquaresSolverTest, EffectorOnItsTargetLeavesAnglesUnchanged) {
  Arm chain;
  chain.nodes[0]->theta = 0.3;
  chain.nodes[3]->theta = 1.0;
  chain.tree.computeTree();
  chain.e->target = chain.e->position;
  DampedLeastSquaresSolver solver(&chain.tree);
  solver.step();
  // The target is a copy of the position, so the error is exactly zero and the angles can be
  // compared without a tolerance.
  EXPECT_EQ(0.3, chain.nodes[0]->theta);
  EXPECT_EQ(0.0, chain.nodes[1]->theta);
  EXPECT_EQ(1.0, chain.nodes[3]->theta);
}

TEST(DampedLeastSquaresSolverTest, StepsAreBoundedAndAnglesStayWithinLimits) {
  // The stretched arm is 3 long, so (0, 5, 5) at about 7.1 and (30, 0, -30) at about 42.4 are out
  // of reach and keep pushing the joints against their limits.
  const IKVector targets[] = {IKVector(-3, 0, 0), IKVector(0, 5, 5), IKVector(-1, -1, 2),
                              IKVector(30, 0, -30)};
  for (const IKVector& target : targets) {
    Arm chain;
    chain.tree.computeTree();
    chain.e->target = target;
    DampedLeastSquaresSolver solver(&chain.tree);
    std::vector<double> before(4);
    for (int step = 0; step < 50; ++step) {
      for (int j = 0; j < 4; ++j) before[j] = chain.tree.findJoint(j)->theta;
      solver.step();
      EXPECT_LE(solver.getDeltaTheta().maxAbs(), M_PI / 4 + 1e-12);
      for (int j = 0; j < 4; ++j) {
        const IKChainNode* n = chain.tree.findJoint(j);
        // Starting inside its range, an angle cut to its limit moves no further than the solver
        // proposed, so the same bound holds for the change actually applied.
        EXPECT_LE(std::fabs(n->theta - before[j]), M_PI / 4 + 1e-12) << n->name;
        EXPECT_GE(n->theta, n->minTheta) << n->name;
        EXPECT_LE(n->theta, n->maxTheta) << n->name;
      }
      EXPECT_EQ(0.0, chain.nodes[2]->theta);  // locked joint
    }
  }
}

// The solver owns only its matrices: a copy steps the same tree, and its matrices are its own.
TEST(DampedLeastSquaresSolverTest, CopiesStepTheSameTreeWithMatricesOfTheirOwn) {
  SingleJoint chain;
  chain.e->target = IKVector(0, 0, -1);
  chain.tree.computeTree();
  DampedLeastSquaresSolver solver(&chain.tree);
  solver.step();
  const double first = chain.j->theta;
  DampedLeastSquaresSolver copy(solver);
  EXPECT_DOUBLE_EQ(-1, copy.getJacobian()(2, 0));
  // The first step turned the shared joint, so the copy's Jacobian is computed at the new
  // position: its z entry becomes -cos(1 / 2.21), about -0.90, while the original keeps -1.
  copy.step();
  EXPECT_GT(chain.j->theta, first);
  EXPECT_NE(copy.getJacobian()(2, 0), solver.getJacobian()(2, 0));
  EXPECT_DOUBLE_EQ(-1, solver.getJacobian()(2, 0));

  SingleJoint other;
  other.tree.computeTree();
  DampedLeastSquaresSolver assigned(&other.tree);
  // Assignment also replaces the tree the solver steps, so `other` must stay still from here on.
  assigned = copy;
  const double before = chain.j->theta;
  assigned.step();
  EXPECT_GT(chain.j->theta, before);
  EXPECT_EQ(0.0, other.j->theta);
}

TEST(DampedLeastSquaresSolverTest, RepeatedStepsReachAReachableTarget) {
  Arm chain;
  chain.nodes[0]->theta = 0.4;
  chain.nodes[1]->theta = -0.2;
  chain.nodes[3]->theta = 1.2;
  chain.tree.computeTree();
  // The goal is taken from angles inside the joint limits, which proves that the arm can reach it.
  const IKVector goal = chain.e->position;
  for (auto& n : chain.nodes) n->theta = 0;
  // Resetting theta does not move the nodes by itself; without this pass the effector would still
  // sit on the goal and the loop would end at once.
  chain.tree.computeTree();
  chain.e->target = goal;
  DampedLeastSquaresSolver solver(&chain.tree);
  for (int step = 0; step < 300 && (chain.e->position - goal).length() >= 0.01; ++step)
    solver.step();
  EXPECT_LT((chain.e->position - goal).length(), 0.01);
}
