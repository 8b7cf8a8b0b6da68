#pragma once
// Vector, rotation, angle and geometry math shared by every model class of the simulation core.
//
// Conventions of the whole namespace:
// - Points and vectors are arrays of double with as many elements as the function name says (2-D,
//   3-D, 4-D, 6-D); results go into caller-owned output arrays unless a function returns new ones.
// - A quaternion held in an array or in four separate values is (w, x, y, z), the rigid-body
//   library's order; osg::Quat holds (x, y, z, w). Each function converts at its boundary.
// - An axis-angle rotation held in an array is (angle in radians, axis x, y, z).
// - Angles are in radians.
// - Functions that return new point arrays allocate each point with new double[n]; the caller
//   frees them with delete[].
// - No function reports errors: degenerate input (zero-length vectors where a length divides,
//   acos/asin arguments outside [-1, 1]) yields the floating-point result of the formula, except
//   where a function states a guard.
#include <string>
#include <vector>

#include <osg/Quat>
#include <osg/Vec3d>
#include <osg/Vec4d>

// The series, random-number and human-performance functions of the namespace.
#include "Foundation/SimMathSeries.h"

namespace SimMath {

constexpr double PI = 3.141592653589793;
// The largest double.
constexpr double dVeryLargeNumber = 1.7976931348623157e308;
// The smallest positive normal double.
constexpr double dVerySmallNumber = 2.2250738585072014e-308;

// 1 for non-negative, -1 for negative.
typedef int Sign;

// ---- Conversions and elementary vector functions ------------------------------------------

double ToRad(const double& degrees);
double ToDeg(const double& radians);
osg::Vec3d ToVec3d(const double* p);
osg::Vec4d ToVec4d(const double* p);
// osg::Quat of the rotation (angle, axis x, y, z).
osg::Quat AxisAngleToOsgQuat(const double* axisAngle);
// (w, x, y, z) -> osg::Quat(x, y, z, w).
osg::Quat OdeQuatToOsgQuat(const double* q);
// osg::Quat -> out = (w, x, y, z).
void ConvertOsgToOde(const osg::Quat& q, double* out);
// (w, x, y, z) -> out = osg::Quat(x, y, z, w).
void ConvertOdeToOsg(const double (&q)[4], osg::Quat& out);

void Copy2DPoint(const double* from, double* to);
void Copy3DPoint(const double* from, double* to);
void Copy3DPoint(const osg::Vec3d& from, double* to);
void Copy3DPoint(const double* from, osg::Vec3d& to);
void Copy4DPoint(const double* from, double* to);
void Copy6DPoint(const double* from, double* to);

void SetZeroVec3(double* v);
// Angle 0 about x: (0, 1, 0, 0).
void SetZeroRotVec4(double* axisAngle);
// The identity quaternion (1, 0, 0, 0).
void SetZeroQuatWXYZ(double* q);

// out = a - b.
void GetDiff3D(const double* a, const double* b, double* out);
void GetDiff3D(const float* a, const float* b, float* out);
void GetDiff2D(const double* a, const double* b, double* out);
// out = a + b.
void GetAdd3D(const double* a, const double* b, double* out);
// out = (a + b) / 2.
void GetMeanVec3(const double* a, const double* b, double* out);
// out = (1 - t) a + t b.
void Interpolate3D(const double* a, const double* b, const double& t, double* out);
// v = v s (3 elements).
void MultiplyByScalar(double* v, const double& s);
void MultiplyByScalar_slow(double* v, double s);

double GetDotProduct(const double* a, const double* b);
void GetCrossProduct(const double* a, const double* b, double* out);
double GetLength(const double* v);
// v / |v|; (0, 0, 0) when |v| is 0.
void MakeUnitVector(double* v);
// v / |v| in x, y; (0, 0) when |v| <= 1e-8.
void MakeUnitVector2D(double* v);
// out = f b with f = (a . b) / |b|^2; returns f.
double GetProjectionOfAOnB(const double* a, const double* b, double* out);
// out = v minus its projection on the normal n.
void GetProjectionOfVectorOnPlane(const double* v, const double* n, double* out);

// |a - b| in x, y; |a| when b is null.
double GetDistance2D(const double* a, const double* b);
// |a - b|; |a| when b is null.
double GetDistance3D(const double* a, const double* b);
double GetDistance3D(const double& x1, const double& y1, const double& z1, const double& x2,
                     const double& y2, const double& z2);
double GetDistance4D(const double* a, const double* b);
// |a0 (a1, a2, a3) - b0 (b1, b2, b3)| of two axis-angles.
double GetDistanceAxisAngle(const double* a, const double* b);
// 1 - (a . b) over the four elements of two quaternions.
double GetDistanceQuat(const double* a, const double* b);

double GetMin(const double& a, const double& b);
double GetMax(const double& a, const double& b);
unsigned GetMin(const unsigned& a, const unsigned& b);
unsigned GetMax(const unsigned& a, const unsigned& b);
// v = max when v > max, else v = min when v < min.
void RestrictValue(double& v, const double& min, const double& max);
// unit times the integer part (toward zero) of v / unit + 0.5.
double RoundToUnit(double v, double unit);
Sign GetSign(const double& x);
bool IsXApproximationOfY(double x, double y, double tolerance);
// a tan(b x).
double GetTanAB(const double& a, const double& b, const double& x);
// out = r (sin t cos p, sin t sin p, cos t).
void ConvertSphericalToCartesianCoordinates(double r, double theta, double phi, double* out);
// out = centre + r (sin t cos p, sin t sin p, cos t).
void GetPointOnSphere(const double* centre, const double& r, const double& theta, const double& phi,
                      double* out);
// The largest of n values and (in index) its first position; values[0] and 0 when n <= 1.
double GetMaxValueInVector(const double* values, unsigned n, unsigned& index);
// Sum of the distances between consecutive points; 0 for fewer than two.
double Get3DCurveLength(const std::vector<double*>& points);
// n new 2-D points t b + (1 - t) a with t = (i + 1) / n, i = 0 .. n - 1 (b included, a not).
std::vector<double*> GetIntermediatePoints_Interpolation(const double* a, const double* b,
                                                         unsigned n);

// ---- Angles and rotations -----------------------------------------------------------------

// The unsigned angle between two 3-D vectors; 0 when either has length 0.
double GetAngleBetweenVectors(const double* a, const double* b);
// The same, negated when (a x b) . n < 0.
double GetAngleBetweenVectors_signed(const double* a, const double* b, const double* n);
// The angle between two 2-D vectors (no zero-length guard).
double GetAngleBetweenVectors2D(const double* a, const double* b);
// The axis need not be a unit vector; a zero or non-finite axis, or a non-finite angle, gives no
// rotation (1, 0, 0, 0).
void ConvertAxisAngleToQuaternion(double angle, double x, double y, double z, double& w, double& qx,
                                  double& qy, double& qz);
// angle = 2 acos(w); the axis is (1, 0, 0) when sin(angle / 2) is exactly 0.
void ConvertQuaternionToAxisAngle(double w, double x, double y, double z, double& angle, double& ax,
                                  double& ay, double& az);
// Whether the rotation from a to b (both axis-angles) is at most a thousandth of a degree. The
// angle is taken in [0, 2 pi], so a full turn about an axis does not equal no turn.
bool AreAxisAnglesEqual(const double* a, const double* b);
// Rotates v in place by angle about axis (right hand, through the origin).
void RotateVectorAroundAxis(double* v, const double* axis, const double& angle);
// out = q v q* for q = (w, x, y, z).
void RotateVectorByQuaternion(const double* v, const double& w, const double& x, const double& y,
                              const double& z, double* out);
// out = (w, -x, -y, -z).
void GetQuaternionConjugate(const double* q, double* out);
// out = q1 q2 as (w, x, y, z) (Hamilton product: q2 applied first, then q1), where q1 is the
// shortest rotation taking direction a1 to b1 and q2 the shortest one taking a2, turned by q1, to
// b2.
void GetQuaternionFromTwoPairsOfVectors(const double* a1, const double* a2, const double* b1,
                                        const double* b2, double* out);
// Euler angles of (w, x, y, z): a = atan2(2(wx - yz), 1 - 2(x^2 + y^2)), b = asin(2(wy + xz)),
// c = atan2(2(wz - xy), 1 - 2(y^2 + z^2)); false near the singular pose (|2(wy + xz)| >= 0.99999).
bool ConvertQuaternionToEuler(const double& w, const double& x, const double& y, const double& z,
                              double& a, double& b, double& c);
bool ConvertQuaternionToEuler(const osg::Quat& q, double& a, double& b, double& c);
// Euler angles as the avatar editor's joints use them: the conversion above on (w, -y, x, z),
// then arranged by joint name; 0, 0, 0 for joints it does not know.
bool ConvertQuaternionToEuler_VerAE(const osg::Quat& q, const std::string& joint, double& a,
                                    double& b, double& c);
// The quaternion (w, x, y, z) of a rotation by a about x, then b about y, then c about z.
void ConvertEulerToQuaternion(const double& a, const double& b, const double& c, double& w,
                              double& x, double& y, double& z);
// Swing angles about x and y and the twist about z of (w, x, y, z).
void ConvertQuaternionToSwingTwist(const double& w, const double& x, const double& y,
                                   const double& z, double& swing1, double& swing2, double& twist);
// The other Euler triple of the same rotation: (a + pi, pi - b, c - pi), each wrapped.
void ConvertEulerToAnotherEuler(const double& a, const double& b, const double& c, double& a2,
                                double& b2, double& c2);
// Wraps a into [-pi, pi] by whole turns; +-pi stay as they are. Non-finite values are left alone.
void LimitAngleInsidePI(double& a);
double LimitAngleInsidePI_slow(double a);
// Wraps a, then, when it lies outside [min, max], moves it to the nearer bound measured around the
// circle (on a tie the bound reached across the +-pi seam).
void LimitAngle(double& a, const double& min, const double& max);
// The distance of two angles around the circle, in [0, pi].
double GetDistance_Angle(double a, double b);

// ---- Geometry -----------------------------------------------------------------------------

// Distance of p from the line through a and b (a = b is not guarded).
double GetPointToLineDistance(const double* a, const double* b, const double* p);
// 2-D distance of p from the line through a and b; |p - a| when |a - b| <= 1e-6.
double GetPointToLineDistance2D(const double* a, const double* b, const double* p);
// t = ((p - a) . (b - a)) / |b - a|^2: the projection of p lies on the segment when 0 <= t <= 1.
double IsPointProjectionInsideLineAB(const double* a, const double* b, const double* p);
// The two intersection points of three spheres (centres p1, p2, p3 and radii r1, r2, r3); false
// when the first two spheres are apart or the three do not meet.
bool Trilaterate(const double* p1, double r1, const double* p2, double r2, const double* p3,
                 double r3, double* out1, double* out2);
// Samples up to n points of the circle where the spheres (c1, r1) and (c2, r2) meet, by
// trilaterating with spheres about p of growing radius. out holds n caller-owned 3-D points.
// Returns the number of points written (never more than n).
int GetIntersectionOfTwoSpheres(const double* c1, double r1, const double* c2, double r2,
                                const double* p, int n, double** out);
// Crossing of the lines through the 2-D segments a and b, written to out: 1 when it lies on
// segment a (within 0.001), -1 when it lies beyond it, 0 when the lines are parallel (out unset).
// Segment b's extent is not tested.
int GetLineSegmentsIntersection(const double* a1, const double* a2, const double* b1,
                                const double* b2, double* out);
// Crossing-count test of a 2-D point against a polygon (the closing edge included).
bool IsPointInsidePolygon2D(std::vector<double*> polygon, const double* p);
// Area of a 2-D polygon given as a closed ring (last point repeating the first); the closing pair
// is not added. 0 for fewer than two points.
double GetSimplePolygonArea2D(const std::vector<double*>& polygon);
// Delaunay triangles of 3-D points, triangulated in x and y: each triangle is a new unsigned[3] of
// indices into points (the caller frees them with delete[]).
std::vector<unsigned*> DelaunayTriangulate(const std::vector<double*>& points);
// Principal axes of 3-D points: frees every array in axes and appends three new double[3], the
// eigenvectors from the largest variance down; their eigenvalues go to values when given. With
// fewer than three points the missing axes and values are zero; with none, nothing is appended.
void CalculatePCA(const std::vector<double*>& points, std::vector<double*>& axes,
                  std::vector<double>* values);
// A cubic Hermite curve through 3-D points with n samples inserted between each pair: each
// segment gives its start point and n more samples; the last point itself is not a sample. The
// curve starts and ends with zero tangents (with exactly two points the end tangent is the chord
// times tangentScale). tangentMode picks the tangent rule (see the source). Fewer than two points
// give a copy; a negative n counts as 0. The caller frees the new arrays with delete[].
std::vector<double*> GetCubicHermiteSpline(const std::vector<double*>& points, int n,
                                           double tangentScale, bool tangentMode);

}  // namespace SimMath
