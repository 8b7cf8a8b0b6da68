#pragma once
#include <vector>
#include "Support/CopyPolicy.h"

#include "math/DenseMatrix.h"
#include "math/DenseVector.h"

namespace Pelmo {

class IKChainNode;
class IKChainTree;

// Damped least-squares steps on the joint angles of an IK tree, so that its effectors approach
// their targets. Create it once every node is inserted; it does not own the tree. Every matrix,
// vector and the elimination work space are allocated here, so a step allocates nothing and
// solvers on different threads share no state. A copy works on the same tree with matrices of its
// own.
class DampedLeastSquaresSolver {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(DampedLeastSquaresSolver);
  explicit DampedLeastSquaresSolver(IKChainTree* tree);

  // One update of every joint angle (each change at most maxAngle, each angle clamped to its
  // limits), then the tree's positions and axes are computed again. The Jacobian is built from
  // the positions and axes the previous computation left.
  void step();

  const DenseMatrix& getJacobian() const { return jacobian; }
  const DenseVector& getDeltaS() const { return deltaS; }
  const DenseVector& getDeltaTheta() const { return deltaTheta; }

  static const double lambda;
  static const double lambdaSquared;
  static const double maxAngle;

 private:
  IKChainTree* tree;
  std::vector<IKChainNode*> joints;     // by joint number
  std::vector<IKChainNode*> effectors;  // by effector number
  DenseMatrix jacobian;
  DenseMatrix normalMatrix;
  DenseMatrix work;
  DenseVector deltaS;
  DenseVector deltaT;
  DenseVector deltaTheta;
};

}  // namespace Pelmo
