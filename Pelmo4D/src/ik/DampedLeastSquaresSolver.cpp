/*
 * Moves the joint angles of a chain tree a little towards the effector targets on each call. The
 * constructor looks up the nodes by number and sizes everything for three rows per effector and
 * one column per joint. A step turns position errors into angle changes through the Jacobian,
 * limits them, and recomputes the tree so that the next step starts from current positions.
 */
#include "ik/DampedLeastSquaresSolver.h"

#include <cmath>

#include "ik/IKChainNode.h"
#include "ik/IKChainTree.h"

namespace Pelmo {

const double DampedLeastSquaresSolver::lambda = 1.1;
const double DampedLeastSquaresSolver::lambdaSquared = 1.21;
const double DampedLeastSquaresSolver::maxAngle = 45.0 * M_PI / 180.0;

DampedLeastSquaresSolver::DampedLeastSquaresSolver(IKChainTree* tree_) : tree(tree_) {
  const int jointCount = tree->getJointCount();
  const int effectorCount = tree->getEffectorCount();
  const int rows = 3 * effectorCount;
  for (int j = 0; j < jointCount; ++j) joints.push_back(tree->findJoint(j));
  for (int e = 0; e < effectorCount; ++e) effectors.push_back(tree->findEffector(e));

  jacobian.setSize(rows, jointCount);
  normalMatrix.setSize(rows, rows);
  work.setSize(rows, rows + 1);
  deltaS.setLength(rows);
  deltaT.setLength(rows);
  deltaTheta.setLength(jointCount);
  jacobian.setZero();
  normalMatrix.setZero();
  work.setZero();
  deltaS.setZero();
  deltaT.setZero();
  deltaTheta.setZero();
}

void DampedLeastSquaresSolver::step() {
  for (size_t i = 0; i < effectors.size(); ++i) {
    const IKChainNode* e = effectors[i];
    const int row = 3 * static_cast<int>(i);
    const IKVector error = (e->target - e->position) * e->weight;
    deltaS[row] = error.x;
    deltaS[row + 1] = error.y;
    deltaS[row + 2] = error.z;
    for (const IKChainNode* m = e->parent; m != nullptr; m = m->parent) {
      // This equals worldAxis x (effector - joint), the effector's velocity per radian. With the
      // joint at the origin, axis z and the effector at (1,0,0) it gives (0,1,0). Columns of
      // joints that are not ancestors keep the zeros set in the constructor.
      const IKVector column = (m->position - e->position).cross(m->worldAxis);
      jacobian(row, m->jointNumber) = column.x;
      jacobian(row + 1, m->jointNumber) = column.y;
      jacobian(row + 2, m->jointNumber) = column.z;
    }
  }

  DenseMatrix::multiplyTransposed(jacobian, jacobian, normalMatrix);
  // The damping keeps the system solvable when the Jacobian loses rank, as with a fully stretched
  // arm.
  normalMatrix.addToDiagonal(lambdaSquared);
  DenseMatrix::solve(normalMatrix, deltaS, deltaT, work);
  DenseMatrix::transposeMultiply(jacobian, deltaT, deltaTheta);

  const double largest = deltaTheta.maxAbs();
  // Scaling all changes by one factor keeps their proportions: a largest change of 90 degrees
  // halves each of them.
  if (largest > maxAngle) deltaTheta.scale(maxAngle / largest);

  for (size_t j = 0; j < joints.size(); ++j) {
    IKChainNode* n = joints[j];
    n->theta += deltaTheta[static_cast<int>(j)];
    if (n->theta > n->maxTheta)
      n->theta = n->maxTheta;
    else if (n->theta < n->minTheta)
      n->theta = n->minTheta;
  }

  tree->computeTree();
}

}  // namespace Pelmo
