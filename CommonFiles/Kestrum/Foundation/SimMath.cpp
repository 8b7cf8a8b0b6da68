#include "Foundation/SimMath.h"

#include <algorithm>
#include <cmath>

#include <opencv2/core.hpp>
#include <osg/Matrixd>
#include <osgUtil/DelaunayTriangulator>

namespace {

const double kTwoPi = 2.0 * SimMath::PI;

// Hamilton product out = a b of two (w, x, y, z) quaternions; out may alias neither input.
void MultiplyQuaternions(const double* a, const double* b, double* out) {
  out[0] = a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
  out[1] = a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2];
  out[2] = a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1];
  out[3] = a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0];
}

// The shortest rotation taking direction `from` to direction `to`, as (w, x, y, z).
void ShortestRotation(const double* from, const double* to, double* out) {
  const osg::Quat q =
      osg::Matrixd::rotate(SimMath::ToVec3d(from), SimMath::ToVec3d(to)).getRotate();
  SimMath::ConvertOsgToOde(q, out);
}

// Tangents t1 at P1 and t2 at P2 of the spline segment P1-P2 with neighbours P0 and P3, before the
// end-of-curve rules and the tangent scale.
void SegmentTangents(const double* p0, const double* p1, const double* p2, const double* p3,
                     bool tangentMode, double* t1, double* t2) {
  double d20[3], d31[3], d21[3], d10[3], d32[3];
  SimMath::GetDiff3D(p2, p0, d20);
  SimMath::GetDiff3D(p3, p1, d31);
  SimMath::GetDiff3D(p2, p1, d21);
  SimMath::GetDiff3D(p1, p0, d10);
  SimMath::GetDiff3D(p3, p2, d32);
  const double len21 = SimMath::GetLength(d21);
  if (tangentMode) {
    for (int i = 0; i < 3; ++i) {
      t1[i] = d20[i] * len21 / SimMath::GetLength(d20);
      t2[i] = d31[i] * len21 / SimMath::GetLength(d31);
    }
  } else {
    for (int i = 0; i < 3; ++i) {
      t1[i] = 0.5 * (d21[i] + d10[i] * len21 / SimMath::GetLength(d10));
      t2[i] = 0.5 * (d21[i] + d32[i] * len21 / SimMath::GetLength(d32));
    }
  }
}

}  // namespace

namespace SimMath {

// ---- Conversions and elementary vector functions ------------------------------------------

double ToRad(const double& degrees) { return degrees / 180.0 * PI; }
double ToDeg(const double& radians) { return radians / PI * 180.0; }

osg::Vec3d ToVec3d(const double* p) { return osg::Vec3d(p[0], p[1], p[2]); }
osg::Vec4d ToVec4d(const double* p) { return osg::Vec4d(p[0], p[1], p[2], p[3]); }

osg::Quat AxisAngleToOsgQuat(const double* axisAngle) {
  return osg::Quat(axisAngle[0], osg::Vec3d(axisAngle[1], axisAngle[2], axisAngle[3]));
}

osg::Quat OdeQuatToOsgQuat(const double* q) { return osg::Quat(q[1], q[2], q[3], q[0]); }

void ConvertOsgToOde(const osg::Quat& q, double* out) {
  out[0] = q.w();
  out[1] = q.x();
  out[2] = q.y();
  out[3] = q.z();
}

void ConvertOdeToOsg(const double (&q)[4], osg::Quat& out) { out.set(q[1], q[2], q[3], q[0]); }

void Copy2DPoint(const double* from, double* to) { std::copy(from, from + 2, to); }
void Copy3DPoint(const double* from, double* to) { std::copy(from, from + 3, to); }
void Copy3DPoint(const osg::Vec3d& from, double* to) {
  to[0] = from.x();
  to[1] = from.y();
  to[2] = from.z();
}
void Copy3DPoint(const double* from, osg::Vec3d& to) { to.set(from[0], from[1], from[2]); }
void Copy4DPoint(const double* from, double* to) { std::copy(from, from + 4, to); }
void Copy6DPoint(const double* from, double* to) { std::copy(from, from + 6, to); }

void SetZeroVec3(double* v) { v[0] = v[1] = v[2] = 0.0; }
void SetZeroRotVec4(double* axisAngle) {
  axisAngle[0] = 0.0;
  axisAngle[1] = 1.0;
  axisAngle[2] = axisAngle[3] = 0.0;
}
void SetZeroQuatWXYZ(double* q) {
  q[0] = 1.0;
  q[1] = q[2] = q[3] = 0.0;
}

void GetDiff3D(const double* a, const double* b, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}
void GetDiff3D(const float* a, const float* b, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}
void GetDiff2D(const double* a, const double* b, double* out) {
  for (int i = 0; i < 2; ++i) out[i] = a[i] - b[i];
}
void GetAdd3D(const double* a, const double* b, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] + b[i];
}
void GetMeanVec3(const double* a, const double* b, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = (a[i] + b[i]) * 0.5;
}
void Interpolate3D(const double* a, const double* b, const double& t, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = (1.0 - t) * a[i] + t * b[i];
}
void MultiplyByScalar(double* v, const double& s) {
  for (int i = 0; i < 3; ++i) v[i] *= s;
}
void MultiplyByScalar_slow(double* v, double s) { MultiplyByScalar(v, s); }

double GetDotProduct(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void GetCrossProduct(const double* a, const double* b, double* out) {
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

double GetLength(const double* v) { return std::sqrt(GetDotProduct(v, v)); }

void MakeUnitVector(double* v) {
  const double length = GetLength(v);
  if (length == 0.0) {
    SetZeroVec3(v);
    return;
  }
  for (int i = 0; i < 3; ++i) v[i] /= length;
}

void MakeUnitVector2D(double* v) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  if (length <= 1e-8) {
    v[0] = v[1] = 0.0;
    return;
  }
  v[0] /= length;
  v[1] /= length;
}

double GetProjectionOfAOnB(const double* a, const double* b, double* out) {
  const double f = GetDotProduct(a, b) / GetDotProduct(b, b);
  for (int i = 0; i < 3; ++i) out[i] = f * b[i];
  return f;
}

void GetProjectionOfVectorOnPlane(const double* v, const double* n, double* out) {
  double projection[3];
  GetProjectionOfAOnB(v, n, projection);
  GetDiff3D(v, projection, out);
}

double GetDistance2D(const double* a, const double* b) {
  const double dx = a[0] - (b ? b[0] : 0.0);
  const double dy = a[1] - (b ? b[1] : 0.0);
  return std::sqrt(dx * dx + dy * dy);
}

double GetDistance3D(const double* a, const double* b) {
  if (!b) return GetLength(a);
  double d[3];
  GetDiff3D(a, b, d);
  return GetLength(d);
}

double GetDistance3D(const double& x1, const double& y1, const double& z1, const double& x2,
                     const double& y2, const double& z2) {
  const double a[3] = {x1, y1, z1};
  const double b[3] = {x2, y2, z2};
  return GetDistance3D(a, b);
}

double GetDistance4D(const double* a, const double* b) {
  double sum = 0.0;
  for (int i = 0; i < 4; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum);
}

double GetDistanceAxisAngle(const double* a, const double* b) {
  double d[3];
  for (int i = 0; i < 3; ++i) d[i] = a[0] * a[i + 1] - b[0] * b[i + 1];
  return GetLength(d);
}

double GetDistanceQuat(const double* a, const double* b) {
  return 1.0 - (a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]);
}

double GetMin(const double& a, const double& b) { return a < b ? a : b; }
double GetMax(const double& a, const double& b) { return a > b ? a : b; }
unsigned GetMin(const unsigned& a, const unsigned& b) { return a < b ? a : b; }
unsigned GetMax(const unsigned& a, const unsigned& b) { return a > b ? a : b; }

void RestrictValue(double& v, const double& min, const double& max) {
  if (v > max) {
    v = max;
  } else if (v < min) {
    v = min;
  }
}

double RoundToUnit(double v, double unit) { return unit * std::trunc(v / unit + 0.5); }

Sign GetSign(const double& x) { return x >= 0.0 ? 1 : -1; }

bool IsXApproximationOfY(double x, double y, double tolerance) {
  return std::fabs(x - y) <= tolerance;
}

double GetTanAB(const double& a, const double& b, const double& x) { return a * std::tan(b * x); }

void ConvertSphericalToCartesianCoordinates(double r, double theta, double phi, double* out) {
  out[0] = r * std::sin(theta) * std::cos(phi);
  out[1] = r * std::sin(theta) * std::sin(phi);
  out[2] = r * std::cos(theta);
}

void GetPointOnSphere(const double* centre, const double& r, const double& theta, const double& phi,
                      double* out) {
  double offset[3];
  ConvertSphericalToCartesianCoordinates(r, theta, phi, offset);
  GetAdd3D(centre, offset, out);
}

double GetMaxValueInVector(const double* values, unsigned n, unsigned& index) {
  index = 0;
  double best = values[0];
  for (unsigned i = 1; i < n; ++i) {
    if (values[i] > best) {
      best = values[i];
      index = i;
    }
  }
  return best;
}

double Get3DCurveLength(const std::vector<double*>& points) {
  double length = 0.0;
  for (size_t i = 1; i < points.size(); ++i) length += GetDistance3D(points[i - 1], points[i]);
  return length;
}

std::vector<double*> GetIntermediatePoints_Interpolation(const double* a, const double* b,
                                                         unsigned n) {
  std::vector<double*> points;
  for (unsigned i = 0; i < n; ++i) {
    const double t = static_cast<double>(i + 1) / n;
    double* p = new double[2];
    for (int k = 0; k < 2; ++k) p[k] = t * b[k] + (1.0 - t) * a[k];
    points.push_back(p);
  }
  return points;
}

// ---- Angles and rotations -----------------------------------------------------------------

double GetAngleBetweenVectors(const double* a, const double* b) {
  const double la = GetLength(a);
  const double lb = GetLength(b);
  if (la == 0.0 || lb == 0.0) return 0.0;
  const double c = std::max(-1.0, std::min(1.0, GetDotProduct(a, b) / la / lb));
  return std::fabs(std::acos(c));
}

double GetAngleBetweenVectors_signed(const double* a, const double* b, const double* n) {
  const double angle = GetAngleBetweenVectors(a, b);
  double cross[3];
  GetCrossProduct(a, b, cross);
  return GetDotProduct(cross, n) < 0.0 ? -angle : angle;
}

double GetAngleBetweenVectors2D(const double* a, const double* b) {
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1]);
  const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1]);
  const double c = std::max(-1.0, std::min(1.0, (a[0] * b[0] + a[1] * b[1]) / la / lb));
  return std::acos(c);
}

void ConvertAxisAngleToQuaternion(double angle, double x, double y, double z, double& w, double& qx,
                                  double& qy, double& qz) {
  const double length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(angle)) {
    // No axis to turn about (or no finite turn): no rotation, never a quaternion of NaNs.
    w = 1.0;
    qx = qy = qz = 0.0;
    return;
  }
  const double s = std::sin(angle / 2.0) / length;
  w = std::cos(angle / 2.0);
  qx = s * x;
  qy = s * y;
  qz = s * z;
}

void ConvertQuaternionToAxisAngle(double w, double x, double y, double z, double& angle, double& ax,
                                  double& ay, double& az) {
  angle = 2.0 * std::acos(w);
  const double s = std::sin(angle / 2.0);
  if (s == 0.0) {
    ax = 1.0;
    ay = az = 0.0;
    return;
  }
  ax = x / s;
  ay = y / s;
  az = z / s;
}

bool AreAxisAnglesEqual(const double* a, const double* b) {
  const osg::Quat difference = AxisAngleToOsgQuat(a).inverse() * AxisAngleToOsgQuat(b);
  double angle = 0.0;
  osg::Vec3d axis;
  difference.getRotate(angle, axis);
  return angle <= 0.00001745329252;
}

void RotateVectorAroundAxis(double* v, const double* axis, const double& angle) {
  const osg::Vec3d rotated = osg::Quat(angle, ToVec3d(axis)) * ToVec3d(v);
  Copy3DPoint(rotated, v);
}

void RotateVectorByQuaternion(const double* v, const double& w, const double& x, const double& y,
                              const double& z, double* out) {
  const double q[4] = {w, x, y, z};
  const double conjugate[4] = {w, -x, -y, -z};
  const double p[4] = {0.0, v[0], v[1], v[2]};
  double qp[4], result[4];
  MultiplyQuaternions(q, p, qp);
  MultiplyQuaternions(qp, conjugate, result);
  Copy3DPoint(result + 1, out);
}

void GetQuaternionConjugate(const double* q, double* out) {
  out[0] = q[0];
  out[1] = -q[1];
  out[2] = -q[2];
  out[3] = -q[3];
}

void GetQuaternionFromTwoPairsOfVectors(const double* a1, const double* a2, const double* b1,
                                        const double* b2, double* out) {
  double q1[4], q2[4], a2Turned[3];
  ShortestRotation(a1, b1, q1);
  RotateVectorByQuaternion(a2, q1[0], q1[1], q1[2], q1[3], a2Turned);
  ShortestRotation(a2Turned, b2, q2);
  MultiplyQuaternions(q1, q2, out);
}

bool ConvertQuaternionToEuler(const double& w, const double& x, const double& y, const double& z,
                              double& a, double& b, double& c) {
  a = std::atan2(2.0 * (w * x - y * z), 1.0 - 2.0 * (x * x + y * y));
  const double s = 2.0 * (w * y + x * z);
  b = std::asin(s);
  c = std::atan2(2.0 * (w * z - x * y), 1.0 - 2.0 * (y * y + z * z));
  return std::fabs(s) < 0.99999;
}

bool ConvertQuaternionToEuler(const osg::Quat& q, double& a, double& b, double& c) {
  return ConvertQuaternionToEuler(q.w(), q.x(), q.y(), q.z(), a, b, c);
}

bool ConvertQuaternionToEuler_VerAE(const osg::Quat& q, const std::string& joint, double& a,
                                    double& b, double& c) {
  a = b = c = 0.0;
  double e1 = 0.0, e2 = 0.0, e3 = 0.0;
  const bool regular = ConvertQuaternionToEuler(q.w(), -q.y(), q.x(), q.z(), e1, e2, e3);
  static const char* const kDirectJoints[] = {
      "RightShoulder_j", "LeftElbow_j", "RightElbow_j", "LeftWrist_j", "RightWrist_j", "LeftKnee_j",
      "RightKnee_j",     "LeftAnkle_j", "RightAnkle_j", "LeftToe_j",   "RightToe_j",   ""};
  if (joint == "LeftShoulder_j") {
    a = e2;
    b = e3;
    c = e1;
  } else if (joint == "LeftUpperLeg_j" || joint == "RightUpperLeg_j") {
    a = -e1;
  } else if (std::find(std::begin(kDirectJoints), std::end(kDirectJoints), joint) !=
             std::end(kDirectJoints)) {
    a = e1;
    b = e2;
    c = e3;
  }
  return regular;
}

void ConvertEulerToQuaternion(const double& a, const double& b, const double& c, double& w,
                              double& x, double& y, double& z) {
  const osg::Quat q(a, osg::Vec3d(1, 0, 0), b, osg::Vec3d(0, 1, 0), c, osg::Vec3d(0, 0, 1));
  w = q.w();
  x = q.x();
  y = q.y();
  z = q.z();
}

void ConvertQuaternionToSwingTwist(const double& w, const double& x, const double& y,
                                   const double& z, double& swing1, double& swing2, double& twist) {
  twist = (std::fabs(z) <= 1e-6 && std::fabs(w) <= 1e-6) ? 0.0 : 2.0 * std::atan2(z, w);
  const double h = std::atan2(std::sqrt(x * x + y * y), std::sqrt(w * w + z * z));
  const double k = std::fabs(h) <= 1e-6 ? 1.0 : std::sin(h) / h;
  const double c = std::cos(twist / 2.0);
  const double s = std::sin(twist / 2.0);
  swing1 = (2.0 / k) * (x * c - y * s);
  swing2 = (2.0 / k) * (x * s + y * c);
}

void ConvertEulerToAnotherEuler(const double& a, const double& b, const double& c, double& a2,
                                double& b2, double& c2) {
  a2 = LimitAngleInsidePI_slow(a + PI);
  b2 = LimitAngleInsidePI_slow(PI - b);
  c2 = LimitAngleInsidePI_slow(c - PI);
}

void LimitAngleInsidePI(double& a) {
  // Infinities and NaN cannot be wrapped; far-out values are first brought near the range in one
  // step, since subtracting whole turns no longer changes a double that large.
  if (!std::isfinite(a)) return;
  if (std::fabs(a) > 1e6) a = std::fmod(a, kTwoPi);
  while (std::fabs(a) > PI) {
    if (a > PI) {
      a -= kTwoPi;
    } else if (a < -PI) {
      a += kTwoPi;
    }
  }
}

double LimitAngleInsidePI_slow(double a) {
  LimitAngleInsidePI(a);
  return a;
}

void LimitAngle(double& a, const double& min, const double& max) {
  LimitAngleInsidePI(a);
  if (a >= min && a <= max) return;
  if (a < min) {
    const double dMin = min - a;
    const double dMax = a + kTwoPi - max;
    a = dMax <= dMin ? max : min;
  } else {
    const double dMax = a - max;
    const double dMin = min + kTwoPi - a;
    a = dMin > dMax ? max : min;
  }
}

double GetDistance_Angle(double a, double b) {
  LimitAngleInsidePI(a);
  LimitAngleInsidePI(b);
  const double d = std::fabs(a - b);
  return std::min(d, kTwoPi - d);
}

// ---- Geometry -----------------------------------------------------------------------------

double GetPointToLineDistance(const double* a, const double* b, const double* p) {
  double ap[3], bp[3], ab[3], cross[3];
  GetDiff3D(a, p, ap);
  GetDiff3D(b, p, bp);
  GetDiff3D(a, b, ab);
  GetCrossProduct(ap, bp, cross);
  return GetLength(cross) / GetLength(ab);
}

double GetPointToLineDistance2D(const double* a, const double* b, const double* p) {
  const double length = GetDistance2D(a, b);
  if (length <= 1e-6) return GetDistance2D(p, a);
  const double cross = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
  return std::fabs(cross) / length;
}

double IsPointProjectionInsideLineAB(const double* a, const double* b, const double* p) {
  double ap[3], ab[3];
  GetDiff3D(p, a, ap);
  GetDiff3D(b, a, ab);
  return GetDotProduct(ap, ab) / GetDotProduct(ab, ab);
}

bool Trilaterate(const double* p1, double r1, const double* p2, double r2, const double* p3,
                 double r3, double* out1, double* out2) {
  double ex[3], ey[3], ez[3], d31[3];
  GetDiff3D(p2, p1, ex);
  const double d = GetLength(ex);
  if (d > r1 + r2) return false;
  MultiplyByScalar(ex, 1.0 / d);
  GetDiff3D(p3, p1, d31);
  const double i = GetDotProduct(ex, d31);
  for (int k = 0; k < 3; ++k) ey[k] = d31[k] - i * ex[k];
  MakeUnitVector(ey);
  GetCrossProduct(ex, ey, ez);
  const double j = GetDotProduct(ey, d31);

  const double x = (r1 * r1 - r2 * r2 + d * d) / (2.0 * d);
  const double y = (r1 * r1 - r3 * r3 + i * i + j * j) / (2.0 * j) - (i / j) * x;
  const double z2 = r1 * r1 - x * x - y * y;
  if (z2 < 0.0) return false;
  const double z = std::sqrt(z2);
  for (int k = 0; k < 3; ++k) {
    const double base = p1[k] + x * ex[k] + y * ey[k];
    out1[k] = base + z * ez[k];
    out2[k] = base - z * ez[k];
  }
  return true;
}

int GetIntersectionOfTwoSpheres(const double* c1, double r1, const double* c2, double r2,
                                const double* p, int n, double** out) {
  if (n <= 0) return 0;
  const double reach = 2.0 * GetPointToLineDistance(c1, c2, p);
  if (reach < 0.001) return 0;
  const double step = (reach - 0.001) * 2.0 / n;
  if (step < 0.001) return 0;
  int written = 0;
  for (double e = 0.001; e <= reach; e += step) {
    double first[3], second[3];
    if (!Trilaterate(c1, r1, c2, r2, p, e, first, second)) continue;
    Copy3DPoint(first, out[written++]);
    if (written == n) return written;
    Copy3DPoint(second, out[written++]);
    if (written == n) return written;
  }
  return written;
}

int GetLineSegmentsIntersection(const double* a1, const double* a2, const double* b1,
                                const double* b2, double* out) {
  const bool aVertical = a1[0] == a2[0];
  const bool bVertical = b1[0] == b2[0];
  double ma = 0.0, ka = 0.0, mb = 0.0, kb = 0.0;
  if (!aVertical) {
    ma = (a2[1] - a1[1]) / (a2[0] - a1[0]);
    ka = a1[1] - ma * a1[0];
  }
  if (!bVertical) {
    mb = (b2[1] - b1[1]) / (b2[0] - b1[0]);
    kb = b1[1] - mb * b1[0];
  }
  if (aVertical && bVertical) return 0;
  if (aVertical) {
    out[0] = a1[0];
    out[1] = mb * a1[0] + kb;
  } else if (bVertical) {
    out[0] = b1[0];
    out[1] = ma * b1[0] + ka;
  } else {
    if (ma == mb) return 0;
    out[0] = (kb - ka) / (ma - mb);
    out[1] = ma * out[0] + ka;
  }
  const double margin = 0.001;
  const bool insideX =
      std::min(a1[0], a2[0]) - margin <= out[0] && out[0] <= std::max(a1[0], a2[0]) + margin;
  const bool insideY =
      std::min(a1[1], a2[1]) - margin <= out[1] && out[1] <= std::max(a1[1], a2[1]) + margin;
  return insideX && insideY ? 1 : -1;
}

bool IsPointInsidePolygon2D(std::vector<double*> polygon, const double* p) {
  const size_t n = polygon.size();
  unsigned crossings = 0;
  for (size_t i = 0; i < n; ++i) {
    const double* v0 = polygon[i];
    const double* v1 = polygon[(i + 1) % n];
    const double loX = std::min(v0[0], v1[0]);
    const double hiX = std::max(v0[0], v1[0]);
    if (!(loX < p[0] && p[0] <= hiX)) continue;
    if (!(v0[1] > p[1] || v1[1] >= p[1])) continue;
    const double dx = v1[0] - v0[0];
    const double slope = std::fabs(dx) < 1e-6 ? dVeryLargeNumber : (v1[1] - v0[1]) / dx;
    if (v0[1] - slope * v0[0] + slope * p[0] >= p[1]) ++crossings;
  }
  return crossings % 2 == 1;
}

double GetSimplePolygonArea2D(const std::vector<double*>& polygon) {
  if (polygon.size() < 2) return 0.0;
  double sum = 0.0;
  for (size_t i = 0; i + 1 < polygon.size(); ++i) {
    sum += polygon[i][0] * polygon[i + 1][1] - polygon[i][1] * polygon[i + 1][0];
  }
  return std::fabs(0.5 * sum);
}

std::vector<unsigned*> DelaunayTriangulate(const std::vector<double*>& points) {
  std::vector<unsigned*> triangles;
  if (points.size() < 3) return triangles;

  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  for (const double* p : points) vertices->push_back(osg::Vec3(p[0], p[1], p[2]));
  osg::ref_ptr<osgUtil::DelaunayTriangulator> triangulator =
      new osgUtil::DelaunayTriangulator(vertices.get());
  if (!triangulator->triangulate()) return triangles;
  triangulator->removeInternalTriangles(nullptr);

  // The triangulator sorts and merges its input, so its indices are mapped back to the caller's
  // points by the nearest point in x and y.
  const osg::Vec3Array* used = triangulator->getInputPointArray();
  const osg::DrawElementsUInt* elements = triangulator->getTriangles();
  if (!used || !elements) return triangles;
  for (size_t t = 0; t + 2 < elements->size(); t += 3) {
    unsigned* triangle = new unsigned[3]();
    for (int corner = 0; corner < 3; ++corner) {
      const osg::Vec3& v = (*used)[(*elements)[t + corner]];
      double best = 100000.0;
      for (size_t k = 0; k < points.size(); ++k) {
        const double dx = points[k][0] - v.x();
        const double dy = points[k][1] - v.y();
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (distance < best) {
          best = distance;
          triangle[corner] = static_cast<unsigned>(k);
        }
      }
    }
    triangles.push_back(triangle);
  }
  return triangles;
}

void CalculatePCA(const std::vector<double*>& points, std::vector<double*>& axes,
                  std::vector<double>* values) {
  for (double* axis : axes) delete[] axis;
  axes.clear();
  if (values) values->clear();
  if (points.empty()) return;

  cv::Mat data(static_cast<int>(points.size()), 3, CV_64F);
  for (int r = 0; r < data.rows; ++r) {
    for (int c = 0; c < 3; ++c) data.at<double>(r, c) = points[r][c];
  }
  const cv::PCA pca(data, cv::noArray(), cv::PCA::DATA_AS_ROW);
  for (int i = 0; i < 3; ++i) {
    double* axis = new double[3]();
    double value = 0.0;
    if (i < pca.eigenvectors.rows) {
      for (int c = 0; c < 3; ++c) axis[c] = pca.eigenvectors.at<double>(i, c);
      value = pca.eigenvalues.at<double>(i);
    }
    axes.push_back(axis);
    if (values) values->push_back(value);
  }
}

std::vector<double*> GetCubicHermiteSpline(const std::vector<double*>& points, int n,
                                           double tangentScale, bool tangentMode) {
  std::vector<double*> samples;
  const size_t m = points.size();
  if (m < 2) {
    for (const double* p : points) {
      double* copy = new double[3];
      Copy3DPoint(p, copy);
      samples.push_back(copy);
    }
    return samples;
  }
  const double step = 1.0 / (std::max(n, 0) + 1);
  for (size_t k = 0; k + 1 < m; ++k) {
    const double* p0 = points[k == 0 ? 0 : k - 1];
    const double* p1 = points[k];
    const double* p2 = points[k + 1];
    const double* p3 = points[k + 2 < m ? k + 2 : k + 1];
    const bool first = k == 0;
    const bool last = k + 2 == m;

    double t1[3], t2[3];
    SegmentTangents(p0, p1, p2, p3, tangentMode, t1, t2);
    if (first) {
      SetZeroVec3(t1);
      // A single segment has no neighbour to shape its end: its end tangent is the chord.
      if (last) GetDiff3D(p2, p1, t2);
    } else if (last) {
      SetZeroVec3(t2);
    }
    MultiplyByScalar(t1, tangentScale);
    MultiplyByScalar(t2, tangentScale);

    for (double s = 0.0; s < 1.0; s += step) {
      const double s2 = s * s;
      const double s3 = s2 * s;
      const double h00 = 2 * s3 - 3 * s2 + 1;
      const double h10 = s3 - 2 * s2 + s;
      const double h01 = -2 * s3 + 3 * s2;
      const double h11 = s3 - s2;
      double* sample = new double[3];
      for (int c = 0; c < 3; ++c) {
        sample[c] = h00 * p1[c] + h10 * t1[c] + h01 * p2[c] + h11 * t2[c];
      }
      samples.push_back(sample);
    }
  }
  return samples;
}

}  // namespace SimMath
