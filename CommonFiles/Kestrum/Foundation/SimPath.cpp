#include "Foundation/SimPath.h"

#include <cmath>
#include <cstdlib>

#include <osg/Group>
#include <osg/MatrixTransform>

#include "Foundation/KestrumObject.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimRandom.h"

namespace {

double* newPoint(const double* p) {
  double* q = new double[3];
  q[0] = p[0];
  q[1] = p[1];
  q[2] = p[2];
  return q;
}

double distance2D(const double* a, const double* b) {
  const double dx = a[0] - b[0];
  const double dy = a[1] - b[1];
  return std::sqrt(dx * dx + dy * dy);
}

double distance3D(const double* a, const double* b) { return SimMath::GetDistance3D(a, b); }

// The path point nearest to pos (the first of equal ones, none farther than 100000 away, else the
// fatal message) and the neighbour that encloses pos with it; the neighbour is the point itself
// when pos lies beyond that end of the path (or the path has a single point).
void nearestPair(const std::vector<double*>& points, const double* pos,
                 double (*distance)(const double*, const double*), const char* code,
                 unsigned int& nearest, unsigned int& other) {
  double best = 100000.0;
  bool found = false;
  for (unsigned int i = 0; i < points.size(); ++i) {
    const double d = distance(points[i], pos);
    if (d < best) {
      best = d;
      nearest = i;
      found = true;
    }
  }
  if (!found) KestrumObject::SimLogError(code);
  const unsigned int last = static_cast<unsigned int>(points.size()) - 1;
  if (last == 0) {
    other = nearest;
  } else if (nearest != 0 && nearest != last) {
    other = distance(pos, points[nearest + 1]) > distance(pos, points[nearest - 1]) ? nearest - 1
                                                                                    : nearest + 1;
  } else {
    const unsigned int b = nearest == 0 ? 1 : nearest - 1;
    other =
        SimMath::IsPointProjectionInsideLineAB(points[nearest], points[b], pos) >= 0 ? b : nearest;
  }
}

osg::Vec3d toVec(const double* p) { return osg::Vec3d(p[0], p[1], p[2]); }

// Nearest point on the segment a-b by bisection on the summed end distances; dims is 3 or 2.
void bisect(const double* a, const double* b, const double* pos, unsigned dims, double tolerance,
            double* out) {
  double A[3] = {a[0], a[1], a[2]};
  double B[3] = {b[0], b[1], b[2]};
  double result[3] = {A[0], A[1], A[2]};
  double prev = 0.0;
  for (;;) {
    const double dA = dims == 3 ? SimMath::GetDistance3D(A, pos) : distance2D(A, pos);
    const double dB = dims == 3 ? SimMath::GetDistance3D(B, pos) : distance2D(B, pos);
    const double s = dA + dB;
    if (std::fabs(s - prev) < tolerance) break;
    prev = s;
    double mid[3];
    for (unsigned k = 0; k < 3; ++k) mid[k] = 0.5 * (A[k] + B[k]);
    double* farther = dB < dA ? A : B;
    for (unsigned k = 0; k < 3; ++k) {
      farther[k] = mid[k];
      result[k] = mid[k];
    }
  }
  for (unsigned k = 0; k < dims; ++k) out[k] = result[k];
}

}  // namespace

SimPath::SimPath() {}

SimPath::SimPath(SimPath* other) { copyFrom(*other); }

SimPath::SimPath(const SimPath& other) { copyFrom(other); }

SimPath& SimPath::operator=(const SimPath& other) {
  if (this != &other) {
    clearRawPoints();
    clearPoints();
    m_mapOrientations.clear();
    copyFrom(other);
  }
  return *this;
}

SimPath::~SimPath() {
  clearRawPoints();
  clearPoints();
}

void SimPath::copyFrom(const SimPath& other) {
  m_name = other.m_name;
  for (double* p : other.m_vRawPoints) m_vRawPoints.push_back(newPoint(p));
  for (double* p : other.m_vPoints) m_vPoints.push_back(newPoint(p));
  m_mapOrientations = other.m_mapOrientations;
}

void SimPath::clearRawPoints() {
  for (double* p : m_vRawPoints) delete[] p;
  m_vRawPoints.clear();
}

void SimPath::clearPoints() {
  for (double* p : m_vPoints) delete[] p;
  m_vPoints.clear();
}

const osg::Quat& SimPath::GetQuat(const unsigned int& i) {
  std::map<unsigned int, osg::Quat>::iterator it = m_mapOrientations.find(i);
  if (it == m_mapOrientations.end())
    it = m_mapOrientations.insert(std::make_pair(i, osg::Quat(0, 0, 0, 1))).first;
  return it->second;
}

void SimPath::AddRawPoint(const double* p) { m_vRawPoints.push_back(newPoint(p)); }

void SimPath::AddRawPoint(const double* p, const osg::Quat& q) {
  m_mapOrientations[GetNumRawPoints()] = q;
  m_vRawPoints.push_back(newPoint(p));
}

void SimPath::AddRawPoint(const double* p, const double* q) {
  if (q) m_mapOrientations[GetNumRawPoints()] = osg::Quat(q[1], q[2], q[3], q[0]);
  m_vRawPoints.push_back(newPoint(p));
}

void SimPath::SetRawPath(const std::vector<double*>& points) {
  clearRawPoints();
  for (double* p : points) m_vRawPoints.push_back(newPoint(p));
}

void SimPath::IncreaseRawPointsDensity(double maxSpacing) {
  if (m_vRawPoints.size() < 2) return;
  std::vector<double*> dense;
  dense.push_back(m_vRawPoints[0]);
  for (size_t i = 1; i < m_vRawPoints.size(); ++i) {
    const double* a = m_vRawPoints[i - 1];
    const double* b = m_vRawPoints[i];
    const double d = SimMath::GetDistance3D(a, b);
    if (d > maxSpacing) {
      const int k = static_cast<int>(d / maxSpacing);
      for (int m = 1; m <= k; ++m) {
        const double f = static_cast<double>(m) / (k + 1);
        double* p = new double[3];
        for (unsigned c = 0; c < 3; ++c) p[c] = f * b[c] + (1.0 - f) * a[c];
        dense.push_back(p);
      }
    }
    dense.push_back(m_vRawPoints[i]);
  }
  m_vRawPoints.swap(dense);
}

void SimPath::GeneratePath(const GenerationMethod& method, double tangentScale, bool tangentMode) {
  clearPoints();
  switch (method) {
    case GM_RawPoints:
      for (double* p : m_vRawPoints) m_vPoints.push_back(newPoint(p));
      break;
    case GM_Spline:
      if (m_vRawPoints.size() == 2) {
        for (double* p : m_vRawPoints) m_vPoints.push_back(newPoint(p));
      } else {
        m_vPoints = SimMath::GetCubicHermiteSpline(m_vRawPoints, 10, tangentScale, tangentMode);
      }
      break;
    case GM_ClosedSpline: {
      // A closed loop needs two raw points at least; with fewer the path stays empty.
      const size_t n = m_vRawPoints.size();
      if (n < 2) break;
      std::vector<double*> control;
      control.push_back(m_vRawPoints[n - 1]);
      for (double* p : m_vRawPoints) control.push_back(p);
      control.push_back(m_vRawPoints[0]);
      control.push_back(m_vRawPoints[1]);
      std::vector<double*> spline =
          SimMath::GetCubicHermiteSpline(control, 10, tangentScale, tangentMode);
      const size_t count = spline.size();
      for (size_t i = 0; i < count; ++i) {
        if (i >= 11 && i + 11 <= count)
          m_vPoints.push_back(spline[i]);
        else
          delete[] spline[i];
      }
      while (m_vPoints.size() > 1 &&
             SimMath::GetDistance3D(m_vPoints.back(), m_vPoints.front()) > 1e-6) {
        delete[] m_vPoints.back();
        m_vPoints.pop_back();
      }
      break;
    }
    default:
      break;
  }
}

double SimPath::GetLength() const {
  double length = 0.0;
  for (size_t i = 1; i < m_vPoints.size(); ++i)
    length += SimMath::GetDistance3D(m_vPoints[i - 1], m_vPoints[i]);
  return length;
}

void SimPath::getTwoNearestPointsIdxOnPath(const double* pos, unsigned int& nearest,
                                           unsigned int& other) const {
  nearestPair(m_vPoints, pos, &distance3D, "0280", nearest, other);
}

void SimPath::getTwoNearestPointsIdxOnPath2D(const double* pos, unsigned int& nearest,
                                             unsigned int& other) const {
  nearestPair(m_vPoints, pos, &distance2D, "0280a", nearest, other);
}

void SimPath::GetPointOnPath(const double* pos, double* out, unsigned int* nearestOut,
                             unsigned int* otherOut) const {
  unsigned int nearest = 0, other = 0;
  getTwoNearestPointsIdxOnPath(pos, nearest, other);
  if (nearestOut) *nearestOut = nearest;
  if (otherOut) *otherOut = other;
  if (nearest == other) {
    const double* p = nearest != 0 ? m_vPoints.back() : m_vPoints.front();
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    return;
  }
  bisect(m_vPoints[nearest], m_vPoints[other], pos, 3, 0.01, out);
}

void SimPath::GetPointOnPath2D(const double* pos, double* out) {
  unsigned int nearest = 0, other = 0;
  getTwoNearestPointsIdxOnPath2D(pos, nearest, other);
  if (nearest == other) {
    const double* p = nearest != 0 ? m_vPoints.back() : m_vPoints.front();
    out[0] = p[0];
    out[1] = p[1];
    return;
  }
  bisect(m_vPoints[nearest], m_vPoints[other], pos, 2, 0.001, out);
}

bool SimPath::GetProgressVector(const double* pos, double distance, double* out) const {
  unsigned int nearest = 0, other = 0;
  getTwoNearestPointsIdxOnPath(pos, nearest, other);
  const unsigned int count = GetNumPoints();
  if (nearest == other && nearest == count - 1) {
    out[0] = out[1] = out[2] = 0.0;
    return true;
  }
  unsigned int b = nearest > other ? nearest : other;
  while (b < count && SimMath::GetDistance3D(pos, m_vPoints[b]) < distance) ++b;
  const unsigned int i = b == 0 ? 0 : b - 1;
  if (b == count) b = count - 1;
  const double dB = SimMath::GetDistance3D(pos, m_vPoints[b]);
  const double dI = SimMath::GetDistance3D(pos, m_vPoints[i]);
  const double w = dB + dI == 0.0 ? 0.0 : dB / (dB + dI);
  for (unsigned k = 0; k < 3; ++k)
    out[k] = (1.0 - w) * m_vPoints[i][k] + w * m_vPoints[b][k] - pos[k];
  SimMath::MakeUnitVector(out);
  return false;
}

void SimPath::GetLinearStepEndOnPath(double* pos, double step, double* out) {
  double v[3];
  GetProgressVector(pos, step, v);
  for (unsigned k = 0; k < 3; ++k) out[k] = pos[k] + step * v[k];
}

void SimPath::GetPathDirection(const double* pos, double* out) const {
  unsigned int nearest = 0, other = 0;
  getTwoNearestPointsIdxOnPath(pos, nearest, other);
  unsigned int lo = nearest < other ? nearest : other;
  unsigned int hi = nearest < other ? other : nearest;
  if (lo == hi) {
    if (GetNumPoints() < 2) {
      out[0] = out[1] = out[2] = 0.0;
      return;
    }
    if (lo == 0) {
      hi = 1;
    } else {
      lo = hi - 1;
    }
  }
  for (unsigned k = 0; k < 3; ++k) out[k] = m_vPoints[hi][k] - m_vPoints[lo][k];
  SimMath::MakeUnitVector(out);
}

double SimPath::GetDeviationFromPath(double* start, double* end, osg::Group* debugGroup) {
  if (debugGroup) {
    debugGroup->addChild(OSGShapeCreator::CreateOSGLine("", toVec(start), toVec(end),
                                                        osg::Vec4d(1, 0.5, 0, 1), 1.0));
    debugGroup->addChild(
        OSGShapeCreator::CreateOSGCone("", toVec(start), 0.05, 0.15, osg::Vec4d(1, 1, 0, 1)));
    debugGroup->addChild(
        OSGShapeCreator::CreateOSGCone("", toVec(end), 0.05, 0.15, osg::Vec4d(1, 0, 0, 1)));
  }
  double projS[3], projE[3];
  unsigned int nS = 0, oS = 0, nE = 0, oE = 0;
  GetPointOnPath(start, projS, &nS, &oS);
  GetPointOnPath(end, projE, &nE, &oE);

  std::vector<double*> chain;
  chain.push_back(projS);
  for (unsigned int i = oS; i <= nE && oS <= nE; ++i) chain.push_back(m_vPoints[i]);
  chain.push_back(projE);
  chain.push_back(end);

  // Vertices are copied into the polygon, since crossings are computed on the fly.
  std::vector<double*> polygon;
  auto append = [&polygon](const double* p) { polygon.push_back(newPoint(p)); };
  double crossing[3] = {start[0], start[1], start[2]};
  double total = 0.0;
  auto closePolygon = [&]() {
    append(crossing);
    append(polygon.front());
    total += SimMath::GetSimplePolygonArea2D(polygon);
    if (debugGroup) {
      const double r = (SimRandom::Draw() % 501) / 1000.0 + 0.25;
      const double g = (SimRandom::Draw() % 501) / 1000.0 + 0.25;
      const double b = (SimRandom::Draw() % 501) / 1000.0 + 0.25;
      const osg::Vec4d colour(r, g, b, 1);
      std::vector<osg::Vec3d> outline;
      for (double* v : polygon) outline.push_back(toVec(v));
      debugGroup->addChild(OSGShapeCreator::CreateOSGLineStrip(outline, colour, 1.0));
      for (double* v : polygon)
        debugGroup->addChild(OSGShapeCreator::CreateOSGSphere("", toVec(v), 0.03, colour));
    }
    for (double* v : polygon) delete[] v;
    polygon.clear();
  };

  append(start);
  for (size_t k = 0; k < chain.size(); ++k) {
    double* q = chain[k];
    double x[3] = {0.0, 0.0, 0.0};
    if (SimMath::GetLineSegmentsIntersection(start, end, polygon.back(), q, x) == 1) {
      append(x);
      closePolygon();
      crossing[0] = x[0];
      crossing[1] = x[1];
      crossing[2] = x[2];
    } else if (k + 1 == chain.size()) {
      append(end);
      closePolygon();
    }
    append(q);
  }
  for (double* v : polygon) delete[] v;
  return total;
}

bool SimPath::IsPointInsidePolygon2D(double* p) {
  return SimMath::IsPointInsidePolygon2D(m_vPoints, p);
}

osg::ref_ptr<osg::Group> SimPath::CreateDrawing(bool drawRawLines, bool drawRawCones,
                                                osg::Vec4d colour, double lineWidth) {
  osg::ref_ptr<osg::Group> group = new osg::Group;
  if (drawRawLines) {
    for (size_t i = 1; i < m_vRawPoints.size(); ++i)
      group->addChild(OSGShapeCreator::CreateOSGLine("walk_line", toVec(m_vRawPoints[i - 1]),
                                                     toVec(m_vRawPoints[i]), osg::Vec4d(1, 1, 0, 1),
                                                     lineWidth));
  }
  if (drawRawCones) {
    for (double* p : m_vRawPoints)
      group->addChild(
          OSGShapeCreator::CreateOSGCone("cone", toVec(p), 0.1, 0.2, osg::Vec4d(0, 0, 1, 1)));
  }
  for (size_t i = 1; i < m_vPoints.size(); ++i)
    group->addChild(OSGShapeCreator::CreateOSGLine("walk_line", toVec(m_vPoints[i - 1]),
                                                   toVec(m_vPoints[i]), colour, lineWidth));
  return group;
}
