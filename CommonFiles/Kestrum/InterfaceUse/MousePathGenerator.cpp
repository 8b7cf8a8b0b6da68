/*
 * Builds a pointer path as a list of whole-pixel points. A random walk is drawn around each end,
 * the walks supply the outer control points of a Bezier curve, and the inner ones are scattered
 * between them; the path is the start walk, the sampled curve, then the end walk backwards. With
 * two control points no random number is drawn. The number and order of draws determine what a
 * given seed produces.
 */
#include "InterfaceUse/MousePathGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimRandom.h"

namespace {

const double kPi = 3.141592653589793;

// n! in 32-bit integer arithmetic (exact up to 12!).
std::int32_t factorial(int n) {
  // 12! = 479001600 still fits 32 bits and 13! does not; the clamp to 13 control points keeps n at
  // 12 or less.
  std::int32_t f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

}  // namespace

MousePathGenerator::MousePathGenerator(const InterfaceUseParameters& user)
    : m_numControlPoints(std::max(
          2, std::min(13, static_cast<int>(user.GetGUIParam_HTF(InterfaceUseParameters::HTF_WZ))))),
      m_spread(user.GetGUIParam_HTF(InterfaceUseParameters::HTF_WP)) {}

int MousePathGenerator::draw() { return SimRandom::Draw() % 32768; }

MousePath MousePathGenerator::calculateMousePathWexcombe(const double start[2], const double end[2],
                                                         double movementTime, unsigned& count) {
  const double d = std::hypot(end[0] - start[0], end[1] - start[1]);
  const int n = m_numControlPoints;

  MousePath nearStart;
  MousePath nearEnd;
  MousePath control(n);
  if (n == 2) {
    control[0] = cv::Point(static_cast<int>(start[0]), static_cast<int>(start[1]));
    control[1] = cv::Point(static_cast<int>(end[0]), static_cast<int>(end[1]));
  } else {
    // Both walks hold at least one point, so back() and front() are valid. The reversed end walk
    // finishes on the same point as the curve.
    nearStart = calculateCloseToStartMovement(start, d, 2.0 * movementTime, true);
    nearEnd = calculateCloseToStartMovement(end, d, 2.0 * movementTime, false);
    control[0] = nearStart.back();
    control[n - 1] = nearEnd.front();
    for (int k = 1; k <= n - 2; ++k) {
      control[k] = getBezierBasePoint(control[0], control[n - 1], k - 1);
    }
  }

  const double timeStep = KestrumObject::GetGlobalTimeStep();
  // A 1 s movement with a time step of 0.01 s gives 1.25 / 0.04 = 31.25, so 31 samples. Fewer than
  // 2 would make t divide by zero.
  const int m = std::max(2, static_cast<int>(movementTime * 1.25 / (timeStep * 4.0)));
  MousePath path(nearStart);
  path.reserve(nearStart.size() + m + nearEnd.size());
  for (int i = 0; i < m; ++i) {
    path.push_back(getBezierCurvePoint(control, static_cast<double>(i) / (m - 1)));
  }
  path.insert(path.end(), nearEnd.rbegin(), nearEnd.rend());
  count = static_cast<unsigned>(path.size());
  return path;
}

MousePath MousePathGenerator::calculateCloseToStartMovement(const double p[2], double d,
                                                            double /*time*/, bool include) {
  const int k = std::max(1, m_numControlPoints - 2);
  const int q = draw() % 5 + k;
  const double radius = 0.1 * d;
  const cv::Point origin(static_cast<int>(p[0]), static_cast<int>(p[1]));

  MousePath points;
  if (include) points.push_back(origin);
  for (int j = 0; j < q; ++j) {
    const cv::Point base = (j == 0) ? origin : points.back();
    cv::Point candidate = base;
    // A draw that lands radius or more from p is repeated; after 100 attempts the last one is
    // kept. For d = 0 the test never holds and the point stays on base.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const double a = (draw() % 360) * kPi / 180.0;
      const double r = (draw() % 101) / 100.0 * radius;
      candidate = cv::Point(static_cast<int>(std::floor(std::cos(a) * r) + base.x),
                            static_cast<int>(std::floor(std::sin(a) * r) + base.y));
      if (std::hypot(candidate.x - p[0], candidate.y - p[1]) < radius) break;
    }
    points.push_back(candidate);
  }
  return points;
}

cv::Point MousePathGenerator::getBezierBasePoint(const cv::Point& p0, const cv::Point& pn, int k) {
  const int n = m_numControlPoints;
  const int ddx = pn.x - p0.x;
  const int ddy = pn.y - p0.y;
  const double d = std::sqrt(static_cast<double>(ddx) * ddx + static_cast<double>(ddy) * ddy);
  const int u1 = draw();
  const double theta = std::atan2(static_cast<double>(ddy), static_cast<double>(ddx));
  const int u2 = draw();
  const int u3 = draw();

  const double l = 1.0 / (n - 2);
  // Each inner point falls in its own slice of the distance, shifted by a tenth of a slice. For n
  // = 4, k = 1, u1 % 101 = 50 and d = 100: (0.25 + 0.5 + 0.05) * 100 = 80 pixels. n must exceed 2.
  const double along = ((u1 % 101) / 100.0 * l + l * k + l * 0.1) * d;
  const double e = d * (u2 % 100) / 100.0 * m_spread;
  cv::Point point;
  point.x = static_cast<int>(std::cos(theta) * along + p0.x + ((u3 % 2) ? e : -e));
  const int u4 = draw();
  point.y = static_cast<int>(std::sin(theta) * along + p0.y + ((u4 % 2) ? e : -e));
  return point;
}

cv::Point MousePathGenerator::getBezierCurvePoint(const MousePath& control, double t) const {
  const int n = static_cast<int>(control.size());
  cv::Point point(0, 0);
  for (int i = 0; i < n; ++i) {
    // The coefficient depends on m_numControlPoints, so control must have that many entries. Since
    // pow(0, 0) is 1, t = 0 and t = 1 give the outer control points exactly.
    const double b = getBinomialCoefficient(i) * std::pow(t, i) * std::pow(1.0 - t, n - 1 - i);
    point.x += static_cast<int>(std::floor(b * control[i].x + 0.5));
    point.y += static_cast<int>(std::floor(b * control[i].y + 0.5));
  }
  return point;
}

int MousePathGenerator::getBinomialCoefficient(int i) const {
  const int n = m_numControlPoints - 1;
  if (i < 0 || i > n) return 0;
  return factorial(n) / (factorial(i) * factorial(n - i));
}
