/*
 * Tests angles, rotations, vectors, geometry, splines and point analysis, with expected values
 * worked out by hand or reached by a second route, often the scene graph's own quaternions.
 * Quaternions held in arrays run w, x, y, z while osg::Quat runs x, y, z, w, and axis-angle arrays
 * start with the angle. Several functions return vectors of newly allocated arrays that the caller
 * must free. Points owns the input arrays, and its static Free releases such results.
 */
#include "Foundation/SimMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <osg/Matrixd>

namespace {

using SimMath::PI;
const double kTwoPi = 2.0 * PI;

// Owns the point arrays handed to or returned by the functions under test.
class Points {
 public:
  Points() = default;
  Points(std::initializer_list<std::vector<double>> points) {
    for (const auto& p : points) Add(p);
  }
  ~Points() { Free(m_points); }
  // The destructor frees the arrays: a copy would free them twice.
  Points(const Points&) = delete;
  Points& operator=(const Points&) = delete;

  void Add(const std::vector<double>& p) {
    // Allocates at least three zeroed values, so a 2D point such as {2, 2} can also be read as (2,
    // 2, 0).
    double* copy = new double[std::max<size_t>(p.size(), 3)]();
    std::copy(p.begin(), p.end(), copy);
    m_points.push_back(copy);
  }
  // Lends the arrays without giving them up; the pointers hold until this object is destroyed.
  std::vector<double*>& Get() { return m_points; }

  // Also serves the arrays returned by the functions under test, which must come from new[].
  // Clearing the vector keeps a later call from freeing the same pointers again.
  static void Free(std::vector<double*>& points) {
    for (double* p : points) delete[] p;
    points.clear();
  }

 private:
  std::vector<double*> m_points;
};

void ExpectVec3Near(const double* actual, const std::vector<double>& expected, double tolerance,
                    const char* what = "") {
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}

// Same rotation: equal up to the sign of the whole quaternion.
void ExpectSameRotation(const double* q1, const double* q2) {
  // For unit quaternions the dot product is the cosine of half the angle between the rotations. It
  // is -1 for q and -q, which turn a vector alike, hence the absolute value.
  const double dot = q1[0] * q2[0] + q1[1] * q2[1] + q1[2] * q2[2] + q1[3] * q2[3];
  EXPECT_NEAR(std::fabs(dot), 1.0, 1e-12);
}

TEST(SimMathAngles, LimitAngleInsidePI) {
  const struct {
    double in, out;
  } cases[] = {
      {7.0, 7.0 - kTwoPi}, {-7.0, -7.0 + kTwoPi},       {-PI, -PI}, {PI, PI}, {0.0, 0.0},
      {3.0 * PI, PI},      {-20.0, -20.0 + 3 * kTwoPi},
  };
  // Both ends of the range stay as they are, so PI is not turned into -PI. 3 PI loses one full
  // turn and ends on PI.
  for (const auto& c : cases) {
    double a = c.in;
    SimMath::LimitAngleInsidePI(a);
    EXPECT_NEAR(a, c.out, 1e-12) << c.in;
    EXPECT_NEAR(SimMath::LimitAngleInsidePI_slow(c.in), c.out, 1e-12) << c.in;
  }
  // Values far out, infinities and NaN must not hang the wrap.
  for (double far : {1e20, -3e17, 1e7}) {
    // Subtracting full turns one at a time cannot work out here: doubles near 1e20 are 16384
    // apart, so taking away 2 PI leaves the value unchanged.
    const double wrapped = SimMath::LimitAngleInsidePI_slow(far);
    EXPECT_LE(std::fabs(wrapped), PI) << far;
  }
  EXPECT_TRUE(
      std::isinf(SimMath::LimitAngleInsidePI_slow(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(SimMath::LimitAngleInsidePI_slow(std::nan(""))));
}

TEST(SimMathAngles, LimitAngleMovesToTheNearerBoundAroundTheCircle) {
  const struct {
    double a, min, max, out;
  } cases[] = {
      {-3.0, -1.0, 2.5, 2.5},                // dMin 2.0, dMax 0.78: across the seam to max
      {-2.0, -1.0, 1.0, -1.0},               // dMin 1.0, dMax 3.28
      {0.5, -1.0, 1.0, 0.5},                 // inside
      {3.0, -1.0, 2.5, 2.5},                 // dMax 0.5, dMin 2.28
      {3.0, -2.5, 1.0, -2.5},                // dMax 2.0, dMin 0.78: across the seam to min
      {7.0, -1.0, 1.0, 0.7168146928204138},  // wrapped first, then inside
  };
  // In the first row the way from -3.0 to 2.5 across the seam is 2 PI - 5.5 = 0.78, shorter than
  // the 2.0 to the lower bound, so the angle lands on the upper one.
  for (const auto& c : cases) {
    double a = c.a;
    SimMath::LimitAngle(a, c.min, c.max);
    EXPECT_NEAR(a, c.out, 1e-12) << c.a << " in [" << c.min << ", " << c.max << "]";
  }
}

TEST(SimMathAngles, DistanceAndConversions) {
  // The short way from 3.0 to -3.0 crosses the seam at PI and measures about 0.28, not 6. Whole
  // turns between two angles drop out in the next check.
  EXPECT_NEAR(SimMath::GetDistance_Angle(3.0, -3.0), kTwoPi - 6.0, 1e-12);
  EXPECT_NEAR(SimMath::GetDistance_Angle(0.5, 0.5 + 3 * kTwoPi), 0.0, 1e-12);
  EXPECT_NEAR(SimMath::GetDistance_Angle(-1.0, 1.0), 2.0, 1e-12);
  EXPECT_DOUBLE_EQ(SimMath::ToRad(180.0), PI);
  EXPECT_DOUBLE_EQ(SimMath::ToDeg(PI / 2), 90.0);

  const double a[3] = {1, 0, 0}, b[3] = {0, 2, 0}, zero[3] = {0, 0, 0};
  const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  EXPECT_NEAR(SimMath::GetAngleBetweenVectors(a, b), PI / 2, 1e-12);
  // A vector without length has no direction, and the angle is given as 0 instead of a division by
  // zero.
  EXPECT_EQ(SimMath::GetAngleBetweenVectors(a, zero), 0.0);
  // The third vector gives the side to look from: a x b is (0, 0, 2), along up, so the angle is
  // positive. Seen against down it turns negative.
  EXPECT_NEAR(SimMath::GetAngleBetweenVectors_signed(a, b, up), PI / 2, 1e-12);
  EXPECT_NEAR(SimMath::GetAngleBetweenVectors_signed(a, b, down), -PI / 2, 1e-12);
  // Parallel vectors whose cosine rounds above 1 still give 0, not NaN.
  const double p[3] = {-7.641625926578779, 5.219248898251511, -0.5550951284776673};
  const double q[3] = {p[0] * 1.7, p[1] * 1.7, p[2] * 1.7};
  EXPECT_EQ(SimMath::GetAngleBetweenVectors(p, q), 0.0);
  const double a2[2] = {1, 1}, b2[2] = {-1, 1};
  EXPECT_NEAR(SimMath::GetAngleBetweenVectors2D(a2, b2), PI / 2, 1e-12);
}

TEST(SimMathRotations, QuaternionOrdersAtTheBoundaries) {
  // Four different values make a swapped component show up. They do not form a unit quaternion,
  // and the exact comparisons demand that the conversions just reorder without normalising.
  const double wxyz[4] = {0.1, 0.2, 0.3, 0.4};
  const osg::Quat osgQuat = SimMath::OdeQuatToOsgQuat(wxyz);
  EXPECT_EQ(osgQuat.x(), 0.2);
  EXPECT_EQ(osgQuat.y(), 0.3);
  EXPECT_EQ(osgQuat.z(), 0.4);
  EXPECT_EQ(osgQuat.w(), 0.1);
  double back[4];
  SimMath::ConvertOsgToOde(osgQuat, back);
  EXPECT_EQ(std::vector<double>(back, back + 4), std::vector<double>(wxyz, wxyz + 4));
  osg::Quat converted;
  SimMath::ConvertOdeToOsg(wxyz, converted);
  EXPECT_EQ(converted, osgQuat);

  // The same rotation through the array and the scene-graph paths.
  const double axisAngle[4] = {1.2, 0.0, 3.0, 4.0};
  double q[4];
  SimMath::ConvertAxisAngleToQuaternion(1.2, 0.0, 3.0, 4.0, q[0], q[1], q[2], q[3]);
  double fromOsg[4];
  SimMath::ConvertOsgToOde(SimMath::AxisAngleToOsgQuat(axisAngle), fromOsg);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], fromOsg[i], 1e-12);

  // Without an axis (or with a non-finite value) the rotation is none, never NaNs.
  const double inf = std::numeric_limits<double>::infinity();
  const double degenerate[][4] = {{0.5, 0, 0, 0}, {0.5, inf, 0, 0}, {inf, 0, 0, 1}, {NAN, 0, 1, 0}};
  double none[4];
  for (const auto& d : degenerate) {
    SimMath::ConvertAxisAngleToQuaternion(d[0], d[1], d[2], d[3], none[0], none[1], none[2],
                                          none[3]);
    EXPECT_EQ(std::vector<double>(none, none + 4), (std::vector<double>{1, 0, 0, 0}));
  }

  double angle, ax, ay, az;
  // Reads back q as set from the axis-angle above. The angle survives, but the axis returns at
  // unit length and not as (0, 3, 4).
  SimMath::ConvertQuaternionToAxisAngle(q[0], q[1], q[2], q[3], angle, ax, ay, az);
  EXPECT_NEAR(angle, 1.2, 1e-12);
  ExpectVec3Near(std::vector<double>{ax, ay, az}.data(), {0.0, 0.6, 0.8}, 1e-12);

  // The identity has no axis of its own; the function gives angle 0 with the x axis, so callers
  // still receive a unit vector.
  SimMath::ConvertQuaternionToAxisAngle(1, 0, 0, 0, angle, ax, ay, az);
  EXPECT_EQ(angle, 0.0);
  EXPECT_EQ(std::vector<double>({ax, ay, az}), std::vector<double>({1, 0, 0}));

  double conjugate[4];
  SimMath::GetQuaternionConjugate(wxyz, conjugate);
  EXPECT_EQ(std::vector<double>(conjugate, conjugate + 4),
            std::vector<double>({0.1, -0.2, -0.3, -0.4}));
}

TEST(SimMathRotations, RotatingVectors) {
  // A quarter turn about z takes x to y, by every route.
  double w, x, y, z;
  SimMath::ConvertAxisAngleToQuaternion(PI / 2, 0, 0, 1, w, x, y, z);
  const double v[3] = {1, 0, 0};
  double out[3];
  SimMath::RotateVectorByQuaternion(v, w, x, y, z, out);
  ExpectVec3Near(out, {0, 1, 0}, 1e-12, "by quaternion");

  double around[3] = {1, 0, 0};
  // The length of 2 must not change the result, so the function has to normalise the axis. It
  // turns the vector in place.
  const double axis[3] = {0, 0, 2};
  const double quarter = PI / 2;
  SimMath::RotateVectorAroundAxis(around, axis, quarter);
  ExpectVec3Near(around, {0, 1, 0}, 1e-12, "around axis");

  // An arbitrary rotation agrees with the scene graph's own.
  const double axisAngle[4] = {2.1, 1.0, -2.0, 0.5};
  const double u[3] = {0.3, -1.2, 2.5};
  double q[4];
  SimMath::ConvertAxisAngleToQuaternion(axisAngle[0], axisAngle[1], axisAngle[2], axisAngle[3],
                                        q[0], q[1], q[2], q[3]);
  SimMath::RotateVectorByQuaternion(u, q[0], q[1], q[2], q[3], out);
  // An osg::Quat times a vector gives the turned vector, which makes it an independent reference
  // for the array version.
  const osg::Vec3d expected = SimMath::AxisAngleToOsgQuat(axisAngle) * SimMath::ToVec3d(u);
  ExpectVec3Near(out, {expected.x(), expected.y(), expected.z()}, 1e-12, "arbitrary");
}

TEST(SimMathRotations, EulerOrders) {
  const double a = 0.4, b = -0.3, c = 1.1;
  // ConvertEulerToQuaternion turns about x first, then y, then z.
  double q[4];
  SimMath::ConvertEulerToQuaternion(a, b, c, q[0], q[1], q[2], q[3]);
  double v[3] = {0.2, 0.7, -1.3};
  const double original[3] = {0.2, 0.7, -1.3};
  const double xAxis[3] = {1, 0, 0}, yAxis[3] = {0, 1, 0}, zAxis[3] = {0, 0, 1};
  // Each call works in place on the result of the one before, about axes that stay fixed, so the
  // order of these three lines is the order under test.
  SimMath::RotateVectorAroundAxis(v, xAxis, a);
  SimMath::RotateVectorAroundAxis(v, yAxis, b);
  SimMath::RotateVectorAroundAxis(v, zAxis, c);
  double out[3];
  SimMath::RotateVectorByQuaternion(original, q[0], q[1], q[2], q[3], out);
  ExpectVec3Near(out, {v[0], v[1], v[2]}, 1e-12, "x then y then z");

  // ConvertQuaternionToEuler reads back the angles of a turn about z first, then y, then x.
  const osg::Quat zyx(c, osg::Vec3d(0, 0, 1), b, osg::Vec3d(0, 1, 0), a, osg::Vec3d(1, 0, 0));
  double ea, eb, ec;
  EXPECT_TRUE(SimMath::ConvertQuaternionToEuler(zyx, ea, eb, ec));
  EXPECT_NEAR(ea, a, 1e-12);
  EXPECT_NEAR(eb, b, 1e-12);
  EXPECT_NEAR(ec, c, 1e-12);
  // Near the singular pose the flag drops.
  const osg::Quat singular(PI / 2, osg::Vec3d(0, 1, 0));
  EXPECT_FALSE(SimMath::ConvertQuaternionToEuler(singular, ea, eb, ec));

  // The other Euler triple describes the same rotation.
  double a2, b2, c2, q2[4];
  SimMath::ConvertEulerToAnotherEuler(a, b, c, a2, b2, c2);
  for (double angle : {a2, b2, c2}) EXPECT_LE(std::fabs(angle), PI);
  SimMath::ConvertEulerToQuaternion(a2, b2, c2, q2[0], q2[1], q2[2], q2[3]);
  // Compares rotations because the angles of two equivalent triples differ, and either sign of the
  // quaternion is accepted.
  ExpectSameRotation(q, q2);
}

TEST(SimMathRotations, EulerForAvatarJointsByName) {
  // A turn whose exchanged-axes Euler angles are all distinct.
  const osg::Quat q(0.3, osg::Vec3d(0, 0, 1), -0.2, osg::Vec3d(1, 0, 0), 0.5, osg::Vec3d(0, 1, 0));
  double e1, e2, e3;
  SimMath::ConvertQuaternionToEuler(q.w(), -q.y(), q.x(), q.z(), e1, e2, e3);
  // If the first two angles were alike, the rows below could not tell a reordered result from a
  // plain one.
  ASSERT_GT(std::fabs(e1 - e2), 1e-3);

  const struct {
    const char* joint;
    std::vector<double> abc;
  } cases[] = {
      {"LeftShoulder_j", {e2, e3, e1}},
      {"LeftUpperLeg_j", {-e1, 0, 0}},
      {"RightUpperLeg_j", {-e1, 0, 0}},
      {"RightShoulder_j", {e1, e2, e3}},
      {"LeftToe_j", {e1, e2, e3}},
      {"", {e1, e2, e3}},
      {"Head_j", {0, 0, 0}},
  };
  // The name picks the mapping: the left shoulder gets the three angles in rotated order, the
  // upper legs keep just -e1 in the first place, and Head_j gets zeros.
  for (const auto& c : cases) {
    // 9 is not among the expected values, so an output that a branch forgets to write shows up,
    // even where 0 is expected.
    double a = 9, b = 9, cc = 9;
    EXPECT_TRUE(SimMath::ConvertQuaternionToEuler_VerAE(q, c.joint, a, b, cc));
    EXPECT_EQ(std::vector<double>({a, b, cc}), c.abc) << c.joint;
  }
}

TEST(SimMathRotations, SwingTwist) {
  double s1, s2, t;
  // A quaternion holds half the angle, so 0.35 about z is a twist of 0.7 with no swing. The 0.25
  // about x below is likewise a swing of 0.5 in the first output.
  SimMath::ConvertQuaternionToSwingTwist(std::cos(0.35), 0, 0, std::sin(0.35), s1, s2, t);
  EXPECT_NEAR(t, 0.7, 1e-12);
  EXPECT_NEAR(s1, 0.0, 1e-12);
  EXPECT_NEAR(s2, 0.0, 1e-12);
  SimMath::ConvertQuaternionToSwingTwist(std::cos(0.25), std::sin(0.25), 0, 0, s1, s2, t);
  EXPECT_NEAR(s1, 0.5, 1e-12);
  EXPECT_NEAR(s2, 0.0, 1e-12);
  EXPECT_NEAR(t, 0.0, 1e-12);
  SimMath::ConvertQuaternionToSwingTwist(1, 0, 0, 0, s1, s2, t);
  EXPECT_EQ(std::vector<double>({s1, s2, t}), std::vector<double>({0, 0, 0}));
  // w and z both near zero: no twist.
  SimMath::ConvertQuaternionToSwingTwist(0, 1, 0, 0, s1, s2, t);
  EXPECT_EQ(t, 0.0);
  EXPECT_NEAR(s1, PI, 1e-12);
}

TEST(SimMathRotations, AxisAngleEquality) {
  const struct {
    std::vector<double> a, b;
    bool equal;
  } cases[] = {
      {{0, 1, 0, 0}, {kTwoPi, 1, 0, 0}, false},  // quaternions of opposite sign: angle 2 pi
      {{0.5, 1, 0, 0}, {0.5, 2, 0, 0}, true},    // axis length does not matter
      {{0.3, 1, 0, 0}, {-0.3, -1, 0, 0}, true},    {{0.5, 1, 0, 0}, {0.5001, 1, 0, 0}, false},
      {{0.5, 1, 0, 0}, {0.500001, 1, 0, 0}, true}, {{0.5, 1, 0, 0}, {0.5, 0, 1, 0}, false},
  };
  // The tolerance on the angle lies between the last rows: a difference of 0.000001 passes and
  // 0.0001 does not. Reversing both the angle and the axis gives the same rotation and compares
  // equal.
  for (const auto& c : cases) {
    EXPECT_EQ(SimMath::AreAxisAnglesEqual(c.a.data(), c.b.data()), c.equal)
        << c.a[0] << " vs " << c.b[0];
  }
}

TEST(SimMathRotations, QuaternionFromTwoPairsOfVectors) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  double out[4], turned[3];
  // a1 already on b1: the result is the turn of a2 onto b2.
  SimMath::GetQuaternionFromTwoPairsOfVectors(x, y, x, z, out);
  SimMath::RotateVectorByQuaternion(y, out[0], out[1], out[2], out[3], turned);
  ExpectVec3Near(turned, {0, 0, 1}, 1e-12, "second pair");
  SimMath::RotateVectorByQuaternion(x, out[0], out[1], out[2], out[3], turned);
  ExpectVec3Near(turned, {1, 0, 0}, 1e-12, "first pair");

  // The first turn alone already places a2 on b2: the result is that turn.
  SimMath::GetQuaternionFromTwoPairsOfVectors(x, z, y, z, out);
  double expected[4];
  SimMath::ConvertAxisAngleToQuaternion(PI / 2, 0, 0, 1, expected[0], expected[1], expected[2],
                                        expected[3]);
  ExpectSameRotation(out, expected);

  // In general the result is q1 q2: q2 is applied first, then q1.
  const double a1[3] = {1, 1, 0}, a2[3] = {0, 0, 1}, b1[3] = {0, 1, 1}, b2[3] = {1, 0, 0};
  SimMath::GetQuaternionFromTwoPairsOfVectors(a1, a2, b1, b2, out);
  const osg::Quat q1 = osg::Matrixd::rotate(SimMath::ToVec3d(a1), SimMath::ToVec3d(b1)).getRotate();
  // a2 has to be moved by q1 first, because q2 is the turn from that new place onto b2.
  const osg::Vec3d a2Turned = q1 * SimMath::ToVec3d(a2);
  const osg::Quat q2 = osg::Matrixd::rotate(a2Turned, SimMath::ToVec3d(b2)).getRotate();
  double composed[4];
  SimMath::ConvertOsgToOde(q2 * q1, composed);  // scene-graph order: q2 first, then q1
  ExpectSameRotation(out, composed);
}

TEST(SimMathVectors, ElementaryFunctions) {
  const double a[3] = {1, 2, 3}, b[3] = {4, -5, 6};
  double out[3];
  SimMath::GetCrossProduct(a, b, out);
  EXPECT_EQ(std::vector<double>(out, out + 3), std::vector<double>({27, 6, -13}));
  double alias[3] = {1, 2, 3};
  // The components must be worked out before they are stored. If 27 had already replaced the 1,
  // the second would be 3 * 4 - 27 * 6 = -150 instead of 6.
  SimMath::GetCrossProduct(alias, b, alias);  // output may be an input
  EXPECT_EQ(std::vector<double>(alias, alias + 3), std::vector<double>({27, 6, -13}));
  EXPECT_EQ(SimMath::GetDotProduct(a, b), 12.0);
  // Moves a quarter of the way from a to b: 1 + 0.25 * 3 = 1.75 and 2 - 0.25 * 7 = 0.25.
  SimMath::Interpolate3D(a, b, 0.25, out);
  ExpectVec3Near(out, {1.75, 0.25, 3.75}, 1e-15);

  double zero[3] = {0, 0, 0};
  // A zero vector comes back as zeros, not as the NaNs of 0 / 0.
  SimMath::MakeUnitVector(zero);
  EXPECT_EQ(std::vector<double>(zero, zero + 3), std::vector<double>({0, 0, 0}));
  double tiny[2] = {1e-9, 0};
  // A length of 1e-9 counts as none: the vector becomes zero and not (1, 0).
  SimMath::MakeUnitVector2D(tiny);
  EXPECT_EQ(tiny[0], 0.0);
  double v2[2] = {3, 4};
  SimMath::MakeUnitVector2D(v2);
  EXPECT_NEAR(v2[0], 0.6, 1e-15);

  const double v[3] = {2, 3, 4}, n[3] = {0, 0, 2};
  // The returned value is the factor on n, not a length: 8 / 4 = 2, and 2 * n gives (0, 0, 4).
  // Taking that from v leaves (2, 3, 0) for the plane below.
  EXPECT_DOUBLE_EQ(SimMath::GetProjectionOfAOnB(v, n, out), 2.0);
  ExpectVec3Near(out, {0, 0, 4}, 1e-15);
  SimMath::GetProjectionOfVectorOnPlane(v, n, out);
  ExpectVec3Near(out, {2, 3, 0}, 1e-15);

  const double p[4] = {3, 4, 12, 1}, o[4] = {0, 0, 0, 0};
  // A null second point means the origin. The 2D form reads two values, 3 and 4, and the 3D form
  // adds 12 to reach 13.
  EXPECT_EQ(SimMath::GetDistance2D(p, nullptr), 5.0);
  EXPECT_EQ(SimMath::GetDistance3D(p, nullptr), 13.0);
  EXPECT_EQ(SimMath::GetDistance3D(p, o), 13.0);
  EXPECT_EQ(SimMath::GetDistance3D(3, 4, 12, 0, 0, 0), 13.0);
  EXPECT_DOUBLE_EQ(SimMath::GetDistance4D(p, o), std::sqrt(170.0));
  const double r1[4] = {0.5, 1, 0, 0}, r2[4] = {0.25, 0, 1, 0};
  // The angle scales the axis before the distance is taken, so the points compared are (0.5, 0, 0)
  // and (0, 0.25, 0).
  EXPECT_DOUBLE_EQ(SimMath::GetDistanceAxisAngle(r1, r2), std::sqrt(0.25 + 0.0625));
  const double q1[4] = {1, 0, 0, 0}, q2[4] = {0, 1, 0, 0};
  EXPECT_EQ(SimMath::GetDistanceQuat(q1, q1), 0.0);
  EXPECT_EQ(SimMath::GetDistanceQuat(q1, q2), 1.0);

  double sphere[3];
  const double centre[3] = {1, 1, 1};
  // Two quarter-turn angles point along +y from the centre, so a radius of 2 moves y from 1 to 3.
  SimMath::GetPointOnSphere(centre, 2.0, PI / 2, PI / 2, sphere);
  ExpectVec3Near(sphere, {1, 3, 1}, 1e-12);
}

TEST(SimMathVectors, ScalarHelpers) {
  const struct {
    double v, unit, out;
  } rounding[] = {{0.26, 0.05, 0.25}, {-0.26, 0.05, -0.2}, {0.275, 0.05, 0.3}, {7.0, 2.0, 8.0}};
  // Exact halves go up in the positive rows: 0.275 is 5.5 units and becomes 6, or 0.3, and 7.0 is
  // 3.5 units of 2 and becomes 8.
  for (const auto& c : rounding) {
    EXPECT_NEAR(SimMath::RoundToUnit(c.v, c.unit), c.out, 1e-12) << c.v;
  }
  // Zero counts as positive, and there is no dead band around it: even -1e-300 is negative.
  EXPECT_EQ(SimMath::GetSign(0.0), 1);
  EXPECT_EQ(SimMath::GetSign(-1e-300), -1);
  double v = 5;
  SimMath::RestrictValue(v, -1, 2);
  EXPECT_EQ(v, 2);
  v = -5;
  SimMath::RestrictValue(v, -1, 2);
  EXPECT_EQ(v, -1);
  // 1.1 - 1.0 comes out slightly above 0.1 in doubles, so a tolerance of exactly 0.1 would make
  // this check hang on rounding.
  EXPECT_TRUE(SimMath::IsXApproximationOfY(1.0, 1.1, 0.1 + 1e-12));
  EXPECT_FALSE(SimMath::IsXApproximationOfY(1.0, 1.2, 0.1));

  const double values[3] = {1, 5, 5};
  unsigned index = 99;
  // On a tie the first position wins, so index 1 and not 2.
  EXPECT_EQ(SimMath::GetMaxValueInVector(values, 3, index), 5.0);
  EXPECT_EQ(index, 1u);
  const double single[1] = {-3};
  // A search that began from 0 would miss a vector holding nothing above it; with one value of -3
  // the result must be that value.
  EXPECT_EQ(SimMath::GetMaxValueInVector(single, 1, index), -3.0);
  EXPECT_EQ(index, 0u);
}

TEST(SimMathVectors, PointSequences) {
  Points curve{{0, 0, 0}, {3, 4, 0}, {3, 4, 2}};
  EXPECT_DOUBLE_EQ(SimMath::Get3DCurveLength(curve.Get()), 7.0);
  Points single{{1, 2, 3}};
  EXPECT_EQ(SimMath::Get3DCurveLength(single.Get()), 0.0);

  const double a[2] = {0, 0}, b[2] = {4, 8};
  // The start is left out and the end included. Point k of 4 is a + (b - a) * k / 4, so the first
  // is (1, 2) and the last is b itself.
  std::vector<double*> steps = SimMath::GetIntermediatePoints_Interpolation(a, b, 4);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(std::vector<double>(steps[0], steps[0] + 2), std::vector<double>({1, 2}));
  EXPECT_EQ(std::vector<double>(steps[3], steps[3] + 2), std::vector<double>({4, 8}));
  Points::Free(steps);
  EXPECT_TRUE(SimMath::GetIntermediatePoints_Interpolation(a, b, 0).empty());
}

TEST(SimMathGeometry, LineDistances) {
  const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, p[3] = {5, 3, 4};
  // The distance is to the endless line: p projects to x = 5, beyond b at 2, and is still 5 away,
  // from its offsets 3 and 4.
  EXPECT_DOUBLE_EQ(SimMath::GetPointToLineDistance(a, b, p), 5.0);
  // Despite its name the function returns a position along AB, 0 at a and 1 at b. Here 5 / 2 = 2.5
  // lies past b, while 0.5 below lies midway.
  EXPECT_DOUBLE_EQ(SimMath::IsPointProjectionInsideLineAB(a, b, p), 2.5);
  const double inside[3] = {1, 7, 0};
  EXPECT_DOUBLE_EQ(SimMath::IsPointProjectionInsideLineAB(a, b, inside), 0.5);
  const double a2[2] = {0, 0}, b2[2] = {1, 1}, p2[2] = {0, 2}, same[2] = {1e-7, 0};
  EXPECT_NEAR(SimMath::GetPointToLineDistance2D(a2, b2, p2), std::sqrt(2.0), 1e-12);
  // Points 1e-7 apart give no usable direction, so the distance is measured to the point instead:
  // from (0, 2) to (0, 0) is 2.
  EXPECT_NEAR(SimMath::GetPointToLineDistance2D(a2, same, p2), 2.0, 1e-12);  // degenerate line
}

TEST(SimMathGeometry, Trilaterate) {
  // Three spheres through (1, 1, 1) and (1, 1, -1).
  const double p1[3] = {0, 0, 0}, p2[3] = {2, 0, 0}, p3[3] = {0, 2, 0};
  const double r = std::sqrt(3.0);
  double out1[3], out2[3];
  // The centres lie in the plane z = 0, so the two solutions mirror each other across it. The
  // order is checked as well: the point at z = 1 comes first.
  ASSERT_TRUE(SimMath::Trilaterate(p1, r, p2, r, p3, r, out1, out2));
  ExpectVec3Near(out1, {1, 1, 1}, 1e-12, "first");
  ExpectVec3Near(out2, {1, 1, -1}, 1e-12, "second");

  // Spheres that touch in one point give it twice.
  const double q3[3] = {1, 5, 0};
  // The first two spheres touch at (1, 0, 0), and the third, centred 5 above that point, just
  // reaches it. The looser tolerance is needed because a rounding error near 1e-16 under a square
  // root grows to about 1e-8.
  ASSERT_TRUE(SimMath::Trilaterate(p1, 1.0, p2, 1.0, q3, 5.0, out1, out2));
  ExpectVec3Near(out1, {1, 0, 0}, 1e-7);
  ExpectVec3Near(out2, {1, 0, 0}, 1e-7);

  EXPECT_FALSE(SimMath::Trilaterate(p1, 0.5, p2, 0.5, p3, 3.0, out1, out2));  // first two apart
  EXPECT_FALSE(SimMath::Trilaterate(p1, r, p2, r, p3, 0.1, out1, out2));      // third misses
}

TEST(SimMathGeometry, IntersectionOfTwoSpheresSamplesTheirCircle) {
  // Spheres about (-1, 0, 0) and (1, 0, 0) of radius sqrt(2) meet in the unit circle x = 0.
  const double c1[3] = {-1, 0, 0}, c2[3] = {1, 0, 0}, p[3] = {0, 1, 0};
  const double r = std::sqrt(2.0);
  // Covers an even and an odd count, so that an implementation filling the circle in pairs cannot
  // write one point too many unnoticed.
  for (int n : {6, 5}) {
    // One more place than asked for, to catch a write past n.
    std::vector<std::vector<double>> storage(n + 1, std::vector<double>(3, 77.0));
    std::vector<double*> out;
    // The caller supplies the memory: the function writes through these pointers into storage, and
    // nothing has to be freed.
    for (auto& s : storage) out.push_back(s.data());
    const int count = SimMath::GetIntersectionOfTwoSpheres(c1, r, c2, r, p, n, out.data());
    EXPECT_EQ(count, n);
    for (int i = 0; i < count; ++i) {
      // Lying at distance r from both centres puts a point on both spheres, and so on their common
      // circle.
      EXPECT_NEAR(SimMath::GetDistance3D(out[i], c1), r, 1e-9) << i;
      EXPECT_NEAR(SimMath::GetDistance3D(out[i], c2), r, 1e-9) << i;
    }
    EXPECT_EQ(storage[n], std::vector<double>(3, 77.0)) << "n = " << n;
  }
  double buffer[3];
  double* one[1] = {buffer};
  EXPECT_EQ(SimMath::GetIntersectionOfTwoSpheres(c1, r, c2, r, p, 0, one), 0);
  const double onAxis[3] = {0.5, 0, 0};
  // A point on the line through the centres singles out no direction around it, so the call
  // returns no samples.
  EXPECT_EQ(SimMath::GetIntersectionOfTwoSpheres(c1, r, c2, r, onAxis, 1, one), 0);
}

TEST(SimMathGeometry, LineSegmentsIntersection) {
  const struct {
    const char* what;
    std::vector<double> a1, a2, b1, b2;
    int code;
    std::vector<double> at;  // empty: out not checked
  } cases[] = {
      {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},
      {"parallel", {0, 0}, {2, 2}, {0, 1}, {2, 3}, 0, {}},
      {"both vertical", {1, 0}, {1, 2}, {3, 0}, {3, 5}, 0, {}},
      {"a vertical", {1, -1}, {1, 3}, {0, 0}, {2, 2}, 1, {1, 1}},
      {"b vertical", {0, 0}, {2, 2}, {1, -1}, {1, 3}, 1, {1, 1}},
      {"beyond a", {0, 0}, {1, 1}, {0, 4}, {4, 0}, -1, {2, 2}},
      {"beyond b only", {0, 0}, {4, 4}, {0, 4}, {1, 3}, 1, {2, 2}},
      {"within the margin", {0, 0}, {1, 0}, {1.0005, -1}, {1.0005, 1}, 1, {1.0005, 0}},
  };
  // The code is 0 for parallel lines, 1 for a crossing within the first segment and -1 beyond it.
  // The extent of the second segment does not count, as the row beyond b shows. The margin lets a
  // crossing 0.0005 past the end still pass.
  for (const auto& c : cases) {
    double out[2] = {-7, -7};
    EXPECT_EQ(SimMath::GetLineSegmentsIntersection(c.a1.data(), c.a2.data(), c.b1.data(),
                                                   c.b2.data(), out),
              c.code)
        << c.what;
    // The point is also checked for code -1, so the output is filled in even when the crossing
    // lies beyond the first segment.
    if (!c.at.empty()) {
      EXPECT_NEAR(out[0], c.at[0], 1e-12) << c.what;
      EXPECT_NEAR(out[1], c.at[1], 1e-12) << c.what;
    }
  }
}

TEST(SimMathGeometry, PointInsidePolygon) {
  // An L shape: the notch at (1.5, 1.5) is outside.
  Points shape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  const struct {
    std::vector<double> p;
    bool inside;
  } cases[] = {
      {{0.5, 0.5}, true}, {{1.5, 0.5}, true},   {{0.5, 1.5}, true}, {{1.5, 1.5}, false},
      {{3, 0.5}, false},  {{-0.5, 0.5}, false}, {{0.5, -1}, false},
  };
  for (const auto& c : cases) {
    // The outline is closed without repeating its first point, unlike the area function below,
    // which needs the repeat for a full result.
    EXPECT_EQ(SimMath::IsPointInsidePolygon2D(shape.Get(), c.p.data()), c.inside)
        << c.p[0] << ", " << c.p[1];
  }
  const double p[2] = {0, 0};
  EXPECT_FALSE(SimMath::IsPointInsidePolygon2D({}, p));
}

TEST(SimMathGeometry, PolygonAreaLeavesTheClosingPairOut) {
  Points ring{{0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Adds the cross terms of neighbouring points and halves the sum: 0 + 0 + 1 + 1 gives 1.0.
  // Without the repeated first point the last term is missing, and 0.5 remains.
  EXPECT_DOUBLE_EQ(SimMath::GetSimplePolygonArea2D(ring.Get()), 1.0);
  Points open{{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  EXPECT_DOUBLE_EQ(SimMath::GetSimplePolygonArea2D(open.Get()), 0.5);
  Points clockwise{{0, 0}, {0, 3}, {4, 0}, {0, 0}};
  // The terms sum to -12 for this direction, so the result must be taken without its sign to give
  // 6.
  EXPECT_DOUBLE_EQ(SimMath::GetSimplePolygonArea2D(clockwise.Get()), 6.0);
  Points one{{2, 2}};
  EXPECT_EQ(SimMath::GetSimplePolygonArea2D(one.Get()), 0.0);
}

TEST(SimMathSpline, SamplesPerSegmentAndEnds) {
  Points points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  for (bool mode : {false, true}) {
    std::vector<double*> samples = SimMath::GetCubicHermiteSpline(points.Get(), 10, 0.5, mode);
    // A count of 10 gives 11 samples per segment, counting its start, so two segments make 22 and
    // the second one begins at index 11.
    ASSERT_EQ(samples.size(), 22u) << mode;
    ExpectVec3Near(samples[0], {0, 0, 0}, 1e-15, "start");
    ExpectVec3Near(samples[11], {1, 0, 0}, 1e-15, "second point starts segment two");
    for (const double* s : samples) {
      for (int c = 0; c < 3; ++c) ASSERT_TRUE(std::isfinite(s[c])) << mode;
    }
    // Zero tangents at the curve's ends: the samples next to the ends stay close to them.
    EXPECT_LT(SimMath::GetDistance3D(samples[1], samples[0]), 0.05);
    const double last[3] = {1, 1, 0};
    EXPECT_LT(SimMath::GetDistance3D(samples[21], last), 0.05);
    Points::Free(samples);
  }
}

TEST(SimMathSpline, TwoPointsShortInputAndNegativeCount) {
  Points line{{0, 0, 0}, {2, 0, 0}};
  for (bool mode : {false, true}) {
    std::vector<double*> samples = SimMath::GetCubicHermiteSpline(line.Get(), 4, 1.0, mode);
    ASSERT_EQ(samples.size(), 5u);
    for (const double* s : samples) {
      EXPECT_TRUE(std::isfinite(s[0])) << mode;
      EXPECT_EQ(s[1], 0.0);
      EXPECT_EQ(s[2], 0.0);
      EXPECT_GE(s[0], 0.0);
      // The samples stop short of the last point, which the strict comparison shows; a caller that
      // needs the exact end has to add it.
      EXPECT_LT(s[0], 2.0);
    }
    Points::Free(samples);
  }
  Points one{{1, 2, 3}};
  std::vector<double*> copy = SimMath::GetCubicHermiteSpline(one.Get(), 10, 1.0, false);
  ASSERT_EQ(copy.size(), 1u);
  // The single point must come back as a new array. If the result shared the input's pointer, Free
  // here and the destructor of one would both delete it.
  EXPECT_NE(copy[0], one.Get()[0]);
  ExpectVec3Near(copy[0], {1, 2, 3}, 0.0);
  Points::Free(copy);

  std::vector<double*> negative = SimMath::GetCubicHermiteSpline(line.Get(), -5, 1.0, false);
  // A negative count acts like 0 and leaves the segment's start as its one sample.
  EXPECT_EQ(negative.size(), 1u);
  Points::Free(negative);
}

TEST(SimMathAnalysis, PrincipalComponents) {
  // Points spread mostly along (1, 1, 0), a little along z.
  Points cloud;
  for (int i = -5; i <= 5; ++i) {
    // The z offset is the same for i and -i, so it does not correlate with the spread along x and
    // y. That is why the main axis is expected to have no z part.
    cloud.Add({i * 1.0, i * 1.0, (i % 2 == 0 ? 0.1 : -0.1)});
  }
  std::vector<double*> axes{new double[3]()};  // stale content is freed and replaced
  std::vector<double> values{42.0};
  SimMath::CalculatePCA(cloud.Get(), axes, &values);
  ASSERT_EQ(axes.size(), 3u);
  ASSERT_EQ(values.size(), 3u);
  // An axis and its opposite describe the same direction, so the sign is not fixed and the
  // absolute value is compared.
  EXPECT_NEAR(std::fabs(axes[0][0]), std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(std::fabs(axes[0][1]), std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(axes[0][2], 0.0, 1e-6);
  EXPECT_GE(values[0], values[1]);
  EXPECT_GE(values[1], values[2]);
  EXPECT_NEAR(values[2], 0.0, 1e-12);  // nothing along the third axis
  for (double* axis : axes) EXPECT_NEAR(SimMath::GetLength(axis), 1.0, 1e-9);

  // Two points: one real axis; the rest are zero.
  Points pair{{0, 0, 0}, {0, 0, 3}};
  // The spread values may be left out by passing null. The axes from the call before go in as they
  // are and are replaced.
  SimMath::CalculatePCA(pair.Get(), axes, nullptr);
  ASSERT_EQ(axes.size(), 3u);
  EXPECT_NEAR(std::fabs(axes[0][2]), 1.0, 1e-12);
  EXPECT_EQ(SimMath::GetLength(axes[2]), 0.0);

  Points none;
  // Without points both outputs are emptied. As the call frees the axes it is handed, the test has
  // nothing left to delete at its end.
  SimMath::CalculatePCA(none.Get(), axes, &values);
  EXPECT_TRUE(axes.empty());
  EXPECT_TRUE(values.empty());
}

TEST(SimMathAnalysis, DelaunayIndicesReferToTheCallersPoints) {
  // A square with its centre, given in an order the triangulator does not keep.
  Points square{{1, 1, 0}, {0.5, 0.5, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  std::vector<unsigned*> triangles = SimMath::DelaunayTriangulate(square.Get());
  // Four outer corners and one point inside give 2 * 5 - 2 - 4 = 4 triangles.
  ASSERT_EQ(triangles.size(), 4u);
  std::set<unsigned> used;
  double area = 0.0;
  for (const unsigned* t : triangles) {
    std::set<unsigned> corners(t, t + 3);
    EXPECT_EQ(corners.size(), 3u);
    // The centre is index 1 in the caller's order, so an index into some internally sorted list
    // would fail here.
    EXPECT_TRUE(corners.count(1)) << "every triangle touches the centre";
    used.insert(corners.begin(), corners.end());
    const double* a = square.Get()[t[0]];
    const double* b = square.Get()[t[1]];
    const double* c = square.Get()[t[2]];
    // Half the cross product of two edges is a triangle's area. A total equal to the square's,
    // with four triangles, rules out gaps and overlaps together with the corner checks.
    area += 0.5 * std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    // Each index triple is an array of its own that the caller has to release.
    delete[] t;
  }
  EXPECT_EQ(used.size(), 5u);
  EXPECT_NEAR(area, 1.0, 1e-6);

  Points two{{0, 0, 0}, {1, 0, 0}};
  EXPECT_TRUE(SimMath::DelaunayTriangulate(two.Get()).empty());
}

}  // namespace
