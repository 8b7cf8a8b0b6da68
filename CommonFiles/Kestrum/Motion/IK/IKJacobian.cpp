#include "Motion/IK/IKJacobian.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include <opencv2/core.hpp>

#include "Foundation/KestrumObject.h"
#include "Motion/IK/IKTree.h"

namespace {

void saveMatrix(const cv::Mat& m, const std::string& path) {
  std::ofstream out(path.c_str(), std::ios::trunc);
  for (int r = 0; r < m.rows; ++r) {
    for (int c = 0; c < m.cols; ++c) out << m.at<double>(r, c) << "\t";
    out << "\n";
  }
}

void setColumn(cv::Mat& m, int row, int col, const osg::Vec3d& v) {
  for (int k = 0; k < 3; ++k) m.at<double>(row + k, col) = v[k];
}

}  // namespace

IKJacobian::IKJacobian(IKTree* tree, const Type& type)
    : m_tree(tree),
      m_type(type),
      m_rowsPerEffector(type == Position ? 3 : 6),
      m_dampingFactor(1.1),
      m_dampingTerm(std::sqrt(1.1)),
      m_maxDeltaAngle(0.017453292519943295),
      m_randomize(true),
      m_historyIndex(0),
      m_historyMean(0.5),
      m_previousDistance(0.5),
      m_currentDistance(0.8),
      m_numSteps(0) {
  const IKNode::Kind wanted = static_cast<IKNode::Kind>(type + 1);
  for (unsigned i = 0; i < tree->GetNumEffectors(); ++i)
    if (tree->GetEffector(i)->GetKind() != wanted) KestrumObject::SimLogError("0435");
  const int m = m_rowsPerEffector * static_cast<int>(tree->GetNumEffectors());
  const int n = static_cast<int>(tree->GetNumJoints());
  m_J = cv::Mat::zeros(m, n, CV_64FC1);
  m_JJt = cv::Mat::zeros(m, m, CV_64FC1);
  m_e = cv::Mat::zeros(m, 1, CV_64FC1);
  m_x = cv::Mat::zeros(m, 1, CV_64FC1);
  m_dTheta = cv::Mat::zeros(n, 1, CV_64FC1);
  m_startAngles.resize(n);
  m_startTowardComfort.resize(n);
  refillHistory();
}

void IKJacobian::refillHistory() {
  for (double& h : m_history) h = m_random.Uniform();
}

void IKJacobian::SetRandomSeed(unsigned seed) {
  m_random.Seed(seed);
  refillHistory();
  m_historyIndex = 0;
  m_historyMean = 0.5;
  m_previousDistance = 0.5;
  m_currentDistance = 0.8;
}

void IKJacobian::takeStartState() {
  for (unsigned i = 0; i < m_tree->GetNumJoints(); ++i) {
    const IKNode* joint = m_tree->GetJoint(i);
    m_startAngles[i] = joint->GetTheta();
    m_startTowardComfort[i] = joint->IsMovingTowardComfort();
  }
}

// Compared bit for bit: a step repeats only from exactly the same numbers (-0 is not +0).
bool IKJacobian::jointsAsAtStart() const {
  for (unsigned i = 0; i < m_tree->GetNumJoints(); ++i) {
    const IKNode* joint = m_tree->GetJoint(i);
    if (std::memcmp(&m_startAngles[i], &joint->GetTheta(), sizeof(double)) != 0 ||
        m_startTowardComfort[i] != joint->IsMovingTowardComfort())
      return false;
  }
  return true;
}

const double& IKJacobian::Compute() {
  if (!m_randomize) takeStartState();
  if (m_randomize) {
    double sum = 0.0;
    for (double h : m_history) sum += h;
    m_historyMean = sum / kHistoryLength;
    // Stalled: new angles around the comfort angles. This step's Jacobian still comes from the
    // positions computed before the pick.
    if (std::fabs(m_historyMean) < 0.0001) {
      for (unsigned i = 0; i < m_tree->GetNumJoints(); ++i)
        m_tree->GetJoint(i)->RandomizeTheta(m_random);
      refillHistory();
    }
  }
  fillStructures();
  solveSystem();
  m_previousDistance = m_currentDistance;
  m_tree->ComputeAvgDistanceFromTargets(m_currentDistance);
  m_history[m_historyIndex] =
      (m_currentDistance - m_previousDistance) * static_cast<double>(m_tree->GetNumEffectors());
  m_historyIndex = (m_historyIndex + 1) % kHistoryLength;
  ++m_numSteps;
  m_lastStepChangedNothing = !m_randomize && jointsAsAtStart();
  return m_currentDistance;
}

void IKJacobian::SkipRepeatedSteps(unsigned long count) {
  if (count == 0) return;
  // Each booked step measures the distance of the last one again.
  m_previousDistance = m_currentDistance;
  const double entry =
      (m_currentDistance - m_previousDistance) * static_cast<double>(m_tree->GetNumEffectors());
  const unsigned long writes = std::min<unsigned long>(count, kHistoryLength);
  for (unsigned long i = 0; i < writes; ++i)
    m_history[(m_historyIndex + i) % kHistoryLength] = entry;
  m_historyIndex =
      static_cast<unsigned>((m_historyIndex + count % kHistoryLength) % kHistoryLength);
  m_numSteps += count;
}

void IKJacobian::fillStructures() {
  switch (m_type) {
    case Position:
      fillStructures_position();
      break;
    case LooseOrientation:
      fillStructures_looseOrientation();
      break;
    default:
      fillStructures_strictOrientation();
      break;
  }
}

// J is not cleared between steps: the column of a joint locked since keeps its last values.
void IKJacobian::fillStructures_position() {
  for (unsigned i = 0; i < m_tree->GetNumEffectors(); ++i) {
    const IKNode* e = m_tree->GetEffector(i);
    const int row = 3 * e->GetIndex();
    setColumn(m_e, row, 0, (e->GetTargetPosition() - e->GetWorldPosition()) * e->GetWeight());
    for (const IKNode* a = e->GetRealParent(); a; a = a->GetRealParent()) {
      if (a->IsLocked()) continue;
      osg::Vec3d column = a->GetWorldAxis() ^ (e->GetWorldPosition() - a->GetWorldPosition());
      if (!a->IsMovingTowardComfort()) column *= a->GetAgilityFactor();
      setColumn(m_J, row, a->GetIndex(), column);
    }
  }
}

// A loose orientation asks nothing of the joints: the matrices stay zero and no angle moves.
void IKJacobian::fillStructures_looseOrientation() {}

// Six rows per effector: the position error scaled by the weight (as in the position fill) and
// the rotation-vector error, unscaled. A joint's six values of one column are written as two
// triples with setColumn, which serves every fill, in place of a setHextuple of their own.
void IKJacobian::fillStructures_strictOrientation() {
  for (unsigned i = 0; i < m_tree->GetNumEffectors(); ++i) {
    const IKNode* e = m_tree->GetEffector(i);
    const int row = 6 * e->GetIndex();
    setColumn(m_e, row, 0, (e->GetTargetPosition() - e->GetWorldPosition()) * e->GetWeight());
    setColumn(m_e, row + 3, 0, e->GetTargetRotationVector() - e->GetRotationVector());
    for (const IKNode* a = e->GetRealParent(); a; a = a->GetRealParent()) {
      if (a->IsLocked()) continue;
      const double f = a->IsMovingTowardComfort() ? 1.0 : a->GetAgilityFactor();
      setColumn(m_J, row, a->GetIndex(),
                (a->GetWorldAxis() ^ (e->GetWorldPosition() - a->GetWorldPosition())) * f);
      setColumn(m_J, row + 3, a->GetIndex(), a->GetRotationVector() * f);
    }
  }
}

void IKJacobian::solveSystem() {
  if (m_J.rows == 0 || m_J.cols == 0) return;
  cv::mulTransposed(m_J, m_JJt, false);
  for (int i = 0; i < m_JJt.rows; ++i) m_JJt.at<double>(i, i) += m_dampingTerm;
  cv::solve(m_JJt, m_e, m_x, cv::DECOMP_LU);
  cv::gemm(m_J, m_x, 1.0, cv::noArray(), 0.0, m_dTheta, cv::GEMM_1_T);
  rescaleDeltaVector();
  for (unsigned i = 0; i < m_tree->GetNumJoints(); ++i) {
    IKNode* joint = m_tree->GetJoint(i);
    if (!joint->IsLocked()) joint->AddToTheta(m_dTheta.at<double>(static_cast<int>(i), 0));
  }
  m_tree->Compute();
}

void IKJacobian::rescaleDeltaVector() {
  double largest = 0.0;
  for (unsigned i = 0; i < m_tree->GetNumJoints(); ++i)
    if (!m_tree->GetJoint(i)->IsLocked())
      largest = std::max(largest, std::fabs(m_dTheta.at<double>(static_cast<int>(i), 0)));
  if (largest > m_maxDeltaAngle) m_dTheta *= m_maxDeltaAngle / largest;
}

void IKJacobian::SaveJacobianMatrixToFile(const std::string& path) const { saveMatrix(m_J, path); }

void IKJacobian::SaveJJTransposeMatrixToFile(const std::string& path) const {
  saveMatrix(m_JJt, path);
}
