#include "Motion/IK/IKAnalytic7.h"

#include <algorithm>
#include <cmath>

#include "Foundation/SimMath.h"
#include "Foundation/SimPath.h"
#include "Motion/IK/LimbRotations.h"

namespace lrot = limbrotations;

namespace {

// One degree: the step of the swivel search.
const double kSwivelStep = 0.017453292519943295;
// Five degrees: the step between the points of an ellipse path.
const double kEllipseStep = 0.0872664625997164739;
// Lengths below this count as zero.
const double kTiny = 1e-12;

const char* const kResultTexts[] = {"CannotReach ",       "InvalidBaseSwing ", "InvalidBaseTwist ",
                                    "InvalidMidFlexion ", "InvalidMidTwist ",  "InvalidEndSwing "};

osg::Vec3d Unit(const osg::Vec3d& v) {
  const double l = v.length();
  return l > kTiny ? v / l : v;
}

double Clamp1(double x) { return std::max(-1.0, std::min(1.0, x)); }

}  // namespace

IKAnalytic7::IKAnalytic7(const char* name) : m_name(name ? name : "") {
  for (unsigned i = 0; i < 7; ++i) {
    m_angles[i] = lrot::kPi / 2;
    m_min[i] = -lrot::kPi;
    m_max[i] = lrot::kPi;
  }
  buildGraphics();
  updateBaseEllipse(false);
  updateEndEllipse(false);
}

IKAnalytic7::~IKAnalytic7() {
  m_osgGraphics->removeChildren(0, m_osgGraphics->getNumChildren());
  delete m_baseEllipsePath;
  delete m_endEllipsePath;
}

void IKAnalytic7::SetLinkDistances(const double& L1, const double& L2) {
  m_linkDistances[0] = L1;
  m_linkDistances[1] = L2;
}

void IKAnalytic7::SetInverseZ(bool on) {
  m_inverseZ = on;
  updateInternalTarget();
}

void IKAnalytic7::SetMin(const unsigned& index, const double& value) {
  if (index >= 7) return;
  m_min[index] = value;
  if (index == 0 || index == 1) updateBaseEllipse(false);
  if (index == 5 || index == 6) updateEndEllipse(false);
}

void IKAnalytic7::SetMax(const unsigned& index, const double& value) {
  if (index >= 7) return;
  m_max[index] = value;
  if (index == 0 || index == 1) updateBaseEllipse(false);
  if (index == 5 || index == 6) updateEndEllipse(false);
}

void IKAnalytic7::SetBaseTransform(const osg::Matrixd& m) {
  m_baseTransform = m;
  m_baseInverse = osg::Matrixd::inverse(m);
  updateInternalTarget();
}

void IKAnalytic7::SetEndTransform(const osg::Matrixd& m) {
  m_endTransform = m;
  m_endInverse = osg::Matrixd::inverse(m);
  updateInternalTarget();
}

void IKAnalytic7::SetTargetPosition(const double* xyz) {
  for (int i = 0; i < 3; ++i) m_targetPos[i] = xyz[i];
  updateInternalTarget();
}

void IKAnalytic7::SetTargetRotation(const double& w, const double& x, const double& y,
                                    const double& z) {
  m_targetRot = osg::Quat(x, y, z, w);
  updateInternalTarget();
}

osg::Quat IKAnalytic7::GetJointRelRotation(const unsigned& joint) const {
  const double* a = m_angles;
  switch (joint) {
    case 0:
      return lrot::Product(lrot::Swing(a[0], a[1]), lrot::Rz(a[2]));
    case 1:
      return lrot::Product(lrot::Ry(a[3]), lrot::Rz(a[4]));
    case 2:
      return lrot::Swing(a[5], a[6]);
    default:
      return osg::Quat();
  }
}

void IKAnalytic7::updateInternalTarget() {
  osg::Matrixd m = m_endInverse * osg::Matrixd::rotate(m_targetRot) *
                   osg::Matrixd::translate(m_targetPos[0], m_targetPos[1], m_targetPos[2]) *
                   m_baseInverse;
  if (m_inverseZ) m = osg::Matrixd::scale(-1, 1, 1) * m;
  m_internalTargetPos = m.getTrans();
  m_internalTargetRot = m.getRotate();
}

bool IKAnalytic7::HasReachedPosition(const unsigned& code) {
  return (code & (CannotReach | InvalidBaseSwing | InvalidBaseTwist | InvalidMidFlexion)) == 0;
}

std::string IKAnalytic7::ResultToString(const unsigned& code) {
  if (code == SolutionFound) return "SolutionFound ";
  std::string text;
  for (unsigned bit = 0; bit < 6; ++bit)
    if (code & (1u << bit)) text += kResultTexts[bit];
  return text;
}

// ---- Solving -------------------------------------------------------------------------------

unsigned IKAnalytic7::compute(double swivel) {
  const double L1 = m_linkDistances[0];
  const double L2 = m_linkDistances[1];
  const osg::Vec3d& w = m_internalTargetPos;
  const double dw = w.length();

  // Middle flexion from the triangle base - middle - end.
  if (dw < kTiny) {
    // The target sits on the base joint: no swivel circle exists. The limb folds fully, and the
    // result says the target cannot be reached.
    m_angles[3] = lrot::kPi;
    m_n = m_refZ;
    m_circleCentre = m_n * L1;
    m_circleRadius = 0;
    m_middlePos = m_circleCentre;
  } else {
    const double x = (L1 * L1 + L2 * L2 - dw * dw) / (2 * L1 * L2);
    m_angles[3] = x > 1 ? lrot::kPi : (x < -1 ? 0.0 : lrot::kPi - std::acos(x));
    m_n = w / dw;
    double k = (L1 * L1 + dw * dw - L2 * L2) / (2 * L1 * dw);
    if (k > 1) k = 1;
    m_circleCentre = m_n * (L1 * k);
    m_circleRadius = std::fabs(std::sin(lrot::kPi - m_angles[3]) * L2 / dw) * L1;
  }
  // The circle's frame: u from the reference y axis (the z axis when the target lies along y).
  m_u = m_n * (m_refY * m_n) - m_refY;
  if (m_u.length() < kTiny) m_u = m_n * (m_refZ * m_n) - m_refZ;
  m_u = Unit(m_u);
  m_v = m_u ^ m_n;
  m_middlePos = m_circleCentre + (m_u * std::cos(swivel) + m_v * std::sin(swivel)) * m_circleRadius;

  // Base swing: turn z onto the middle joint.
  const osg::Vec3d axis = m_refZ ^ m_middlePos;
  const double beta = std::acos(Clamp1((m_refZ * m_middlePos) / L1));
  if (axis.length() > kTiny) {
    const osg::Vec3d unitAxis = Unit(axis);
    m_angles[0] = beta * unitAxis.x();
    m_angles[1] = beta * unitAxis.y();
  } else {
    m_angles[0] = beta;
    m_angles[1] = 0;
  }
  unsigned code = compute2456();
  if (dw < kTiny) code |= CannotReach;
  return code;
}

unsigned IKAnalytic7::compute2456() {
  const double L1 = m_linkDistances[0];
  const double L2 = m_linkDistances[1];
  double* a = m_angles;
  const osg::Quat swing = lrot::Swing(a[0], a[1]);
  // Base twist: the signed angle about z from the end joint in the upper-link frame to the target
  // in the swung frame.
  const osg::Vec3d W = osg::Vec3d(0, 0, L1) + lrot::Ry(a[3]) * osg::Vec3d(0, 0, L2);
  const osg::Vec3d t = swing.inverse() * m_internalTargetPos;
  a[2] = std::atan2(W.x() * t.y() - W.y() * t.x(), W.x() * t.x() + W.y() * t.y());
  // The rotation left for the middle twist and the end swing.
  const osg::Quat q = lrot::Product(lrot::Product(swing, lrot::Rz(a[2])), lrot::Ry(a[3]));
  osg::Quat r = lrot::Product(q.inverse(), m_internalTargetRot);
  if (r.w() < 0) r = osg::Quat(-r.x(), -r.y(), -r.z(), -r.w());
  // r = lrot::Rz(a4) * S(a5, a6).
  a[4] = 2 * std::atan2(r.z(), r.w());
  const double h = a[4] / 2;
  const double sigma = std::atan2(std::sqrt(r.x() * r.x() + r.y() * r.y()),
                                  std::sqrt(r.z() * r.z() + r.w() * r.w()));
  // 2 sigma / sin(sigma), whose limit at sigma = 0 (no end swing) is 2.
  const double f = sigma > kTiny ? 2 * sigma / std::sin(sigma) : 2.0;
  a[5] = f * (r.x() * std::cos(h) + r.y() * std::sin(h));
  a[6] = f * (r.y() * std::cos(h) - r.x() * std::sin(h));
  for (unsigned i = 0; i < 7; ++i) SimMath::LimitAngleInsidePI(a[i]);
  return checkLimits();
}

unsigned IKAnalytic7::checkLimits() const {
  const double reach = m_linkDistances[0] + m_linkDistances[1];
  if (m_internalTargetPos.length() > reach + kTiny) return CannotReach;
  const double* a = m_angles;
  unsigned code = SolutionFound;
  if (!checkEllipseValues(a[0], a[1], m_baseEllipse)) code |= InvalidBaseSwing;
  if (a[2] < m_min[2] || a[2] > m_max[2]) code |= InvalidBaseTwist;
  if (a[3] < m_min[3] || a[3] > m_max[3]) code |= InvalidMidFlexion;
  if (a[4] < m_min[4] || a[4] > m_max[4]) code |= InvalidMidTwist;
  if (!checkEllipseValues(a[5], a[6], m_endEllipse)) code |= InvalidEndSwing;
  return code;
}

bool IKAnalytic7::checkEllipseValues(const double& a, const double& b, const double* ellipse) {
  const double da = (a - ellipse[2]) / ellipse[0];
  const double db = (b - ellipse[3]) / ellipse[1];
  return da * da + db * db <= 1.0;
}

void IKAnalytic7::clampAngles() {
  for (unsigned i = 2; i <= 4; ++i) SimMath::LimitAngle(m_angles[i], m_min[i], m_max[i]);
  const struct {
    unsigned i;
    const double* ellipse;
    SimPath* path;
  } pairs[] = {{0, m_baseEllipse, m_baseEllipsePath}, {5, m_endEllipse, m_endEllipsePath}};
  for (const auto& pair : pairs) {
    double* a = m_angles + pair.i;
    if (checkEllipseValues(a[0], a[1], pair.ellipse)) continue;
    double pos[3] = {a[0], a[1], 0};
    double out[3] = {a[0], a[1], 0};
    pair.path->GetPointOnPath2D(pos, out);
    a[0] = out[0];
    a[1] = out[1];
  }
}

double IKAnalytic7::computeDistancesFromTarget() const {
  const osg::Quat base = GetJointRelRotation(0);
  const osg::Quat middle = lrot::Product(base, GetJointRelRotation(1));
  const osg::Vec3d end =
      base * osg::Vec3d(0, 0, m_linkDistances[0]) + middle * osg::Vec3d(0, 0, m_linkDistances[1]);
  return (end - m_internalTargetPos).length();
}

unsigned IKAnalytic7::fixInvalidConfiguration() {
  const osg::Vec3d target = m_internalTargetPos;
  // The middle joint of the clamped base swing; the forearm then points at the target.
  const osg::Vec3d E = lrot::Swing(m_angles[0], m_angles[1]) * osg::Vec3d(0, 0, m_linkDistances[0]);
  const osg::Vec3d d = Unit(target - E);
  const osg::Vec3d e = Unit(E);
  m_angles[3] = std::acos(Clamp1(d * e));
  m_internalTargetPos = E + d * m_linkDistances[1];
  const unsigned code = compute2456();
  clampAngles();
  m_internalTargetPos = target;
  return code;
}

unsigned IKAnalytic7::Compute() {
  const double s = m_swivelAngle;
  double up = s;
  double down = s - kSwivelStep;
  double bestDistance = 1000000.0;
  bool haveBest = false;
  double bestAngles[7];
  unsigned bestCode = SolutionFound;
  // One candidate: true when it solves exactly; otherwise the clamped set may become the best.
  auto tryCandidate = [&](double swivel) {
    const unsigned code = compute(swivel);
    if (code == SolutionFound) return true;
    clampAngles();
    const double distance = computeDistancesFromTarget();
    if (distance < bestDistance) {
      bestDistance = distance;
      std::copy(m_angles, m_angles + 7, bestAngles);
      bestCode = code;
      haveBest = true;
    }
    return false;
  };
  while (up < s + lrot::kPi || down > s - lrot::kPi) {
    if (up < s + lrot::kPi) {
      if (tryCandidate(up)) return SolutionFound;
      up += kSwivelStep;
    }
    if (down > s - lrot::kPi) {
      if (tryCandidate(down)) return SolutionFound;
      down -= kSwivelStep;
    }
  }
  if (haveBest) std::copy(bestAngles, bestAngles + 7, m_angles);
  // The repaired set reports its own violations; reach is the best candidate's.
  return fixInvalidConfiguration() | (bestCode & CannotReach);
}

// ---- Limit ellipses ------------------------------------------------------------------------

void IKAnalytic7::computeLimitEllipse(const unsigned& i, const unsigned& j, double* ellipse) const {
  ellipse[0] = (m_max[i] - m_min[i]) / 2;
  ellipse[1] = (m_max[j] - m_min[j]) / 2;
  ellipse[2] = (m_max[i] + m_min[i]) / 2;
  ellipse[3] = (m_max[j] + m_min[j]) / 2;
}

SimPath* IKAnalytic7::computeLimitEllipsePath(const double* ellipse) {
  SimPath* path = new SimPath();
  const int steps = 72;  // 360 degrees in steps of 5
  for (int k = steps; k >= 0; --k) {
    const double theta = k * kEllipseStep;
    const double p[3] = {ellipse[0] * std::cos(theta) + ellipse[2],
                         ellipse[1] * std::sin(theta) + ellipse[3], 0};
    path->AddRawPoint(p);
  }
  path->AddRawPoint(path->GetRawPoint(0));
  path->GeneratePath(SimPath::GM_RawPoints, 1.0, false);
  return path;
}

void IKAnalytic7::updateBaseEllipse(bool plot) {
  computeLimitEllipse(0, 1, m_baseEllipse);
  delete m_baseEllipsePath;
  m_baseEllipsePath = computeLimitEllipsePath(m_baseEllipse);
  if (plot)
    createEllipsePlot(m_name + "_BaseEllipse", m_baseEllipse, m_baseEllipsePath, 0, 1,
                      0.2 * m_linkDistances[0], m_osgBasePlot.get());
}

void IKAnalytic7::updateEndEllipse(bool plot) {
  computeLimitEllipse(5, 6, m_endEllipse);
  delete m_endEllipsePath;
  m_endEllipsePath = computeLimitEllipsePath(m_endEllipse);
  if (plot)
    createEllipsePlot("", m_endEllipse, m_endEllipsePath, 5, 6, 0.2 * m_linkDistances[1],
                      m_osgEndPlot.get());
}
