#include "Foundation/SimTimePath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <osg/Group>
#include <osg/MatrixTransform>

#include "Foundation/DTW.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"

namespace {

double* newPoint(const double* p) { return new double[3]{p[0], p[1], p[2]}; }

osg::Vec3d toVec(const double* p) { return osg::Vec3d(p[0], p[1], p[2]); }

}  // namespace

const std::string SimTimePath::s_vRecDistTypeToStr[3] = {
    "Simple euclidean", "DTW (without constraints)", "DTW (window-50mSec)"};

SimTimePath::SimTimePath(const std::vector<double>& times, const std::vector<double*>& points) {
  if (times.size() != points.size()) KestrumObject::SimLogError("0734");
  m_vTimes = times;
  for (double* p : points) m_vPoints.push_back(newPoint(p));
}

SimTimePath::SimTimePath(double* times, double (*points)[3], int count) {
  for (int i = 0; i < count; ++i) {
    m_vTimes.push_back(times[i]);
    m_vPoints.push_back(newPoint(points[i]));
  }
}

SimTimePath::SimTimePath(SimTimePath* other) : SimTimePath(*other) {}

SimTimePath::SimTimePath(const SimTimePath& other) : m_vTimes(other.m_vTimes) {
  for (double* p : other.m_vPoints) m_vPoints.push_back(newPoint(p));
}

SimTimePath& SimTimePath::operator=(const SimTimePath& other) {
  if (this != &other) {
    clearPoints();
    m_vTimes = other.m_vTimes;
    for (double* p : other.m_vPoints) m_vPoints.push_back(newPoint(p));
  }
  return *this;
}

SimTimePath::~SimTimePath() { clearPoints(); }

void SimTimePath::clearPoints() {
  for (double* p : m_vPoints) delete[] p;
  m_vPoints.clear();
}

double SimTimePath::GetMinDT() const {
  if (m_vTimes.size() < 2) KestrumObject::SimLogError("0732");
  double minDT = m_vTimes[1] - m_vTimes[0];
  for (size_t i = 2; i < m_vTimes.size(); ++i)
    minDT = std::min(minDT, m_vTimes[i] - m_vTimes[i - 1]);
  return minDT;
}

void SimTimePath::ResetTime() {
  if (m_vTimes.empty()) return;
  const double t0 = m_vTimes[0];
  for (double& t : m_vTimes) t -= t0;
}

void SimTimePath::NormalizeTime() {
  if (m_vTimes.empty()) return;
  const double t0 = m_vTimes.front();
  const double range = m_vTimes.back() - t0;
  // A path whose first and last time stamps agree has no range to map onto 0..1: it is only
  // shifted to start at 0.
  for (double& t : m_vTimes) t = range != 0.0 ? (t - t0) / range : t - t0;
}

void SimTimePath::ResampleUniform(const double& step) {
  if (m_vTimes.empty()) KestrumObject::SimLogError("0730");
  if (!(step > 0.0)) {
    KestrumObject::SimLogWarning("0730: a timed path can only be resampled with a positive step");
    return;
  }
  const double t0 = m_vTimes.front();
  const double tLast = m_vTimes.back();
  std::vector<double> times;
  std::vector<double*> points;
  for (unsigned long k = 0;; ++k) {
    const double t = t0 + static_cast<double>(k) * step;
    if (t > tLast) break;
    times.push_back(t);
    double* p = new double[3];
    estimatePointAtTime(t, p);
    points.push_back(p);
  }
  clearPoints();
  m_vTimes.swap(times);
  m_vPoints.swap(points);
}

void SimTimePath::estimatePointAtTime(double t, double* out) {
  const size_t count = m_vTimes.size();
  if (count == 0) KestrumObject::SimLogError("0730");
  if (count == 1) {
    out[0] = m_vPoints[0][0];
    out[1] = m_vPoints[0][1];
    out[2] = m_vPoints[0][2];
    return;
  }
  out[0] = out[1] = out[2] = 0.0;
  size_t i = 0, j = 0;
  bool found = false;
  for (size_t k = 1; k < count; ++k) {
    if (m_vTimes[k - 1] <= t && t < m_vTimes[k]) {
      i = k - 1;
      j = k;
      found = true;
      break;
    }
  }
  if (!found) {
    if (std::fabs(t - m_vTimes[count - 1]) > 0.00001) KestrumObject::SimLogError("0731");
    i = count - 2;
    j = count - 1;
  }
  const size_t h = i == 0 ? i : i - 1;
  const size_t u = j == count - 1 ? j : j + 1;
  const double th = m_vTimes[h], ti = m_vTimes[i], tj = m_vTimes[j], tu = m_vTimes[u];
  const double* P0 = m_vPoints[h];
  const double* P1 = m_vPoints[i];
  const double* P2 = m_vPoints[j];
  const double* P3 = m_vPoints[u];
  const double d = tj - ti;
  if (d == 0.0) {
    // The last two samples share their time stamp: the time belongs to the last of them.
    out[0] = P2[0];
    out[1] = P2[1];
    out[2] = P2[2];
    return;
  }
  const double s = (t - ti) / d;
  // A neighbour at the same time stamp as the interval's end gives no slope of its own.
  const bool useBefore = h != i && ti - th != 0.0;
  const bool useAfter = u != j && tu - tj != 0.0;
  const double h00 = (1 - s) * (1 - s) * (1 + 2 * s);
  const double h10 = s * (1 - s) * (1 - s);
  const double h01 = s * s * (3 - 2 * s);
  const double h11 = s * s * (s - 1);
  for (unsigned c = 0; c < 3; ++c) {
    double m1 = 0.5 * (P2[c] - P1[c]);
    if (useBefore) m1 += 0.5 * (P1[c] - P0[c]) * d / (ti - th);
    double m2 = 0.5 * (P2[c] - P1[c]);
    if (useAfter) m2 += 0.5 * (P3[c] - P2[c]) * d / (tu - tj);
    out[c] = h00 * P1[c] + h10 * m1 + h01 * P2[c] + h11 * m2;
  }
}

void SimTimePath::GetDistanceTo(SimTimePath* other, const DistType& type, double& distance,
                                std::vector<double>* perPoint,
                                std::multimap<double*, double*>* pairs) {
  distance = 0.0;
  int window = -1;
  switch (type) {
    case DT_SimpleEuclidean:
      distance = getDistanceTo_Eucl(other, perPoint, pairs);
      return;
    case DT_DTW:
      window = -1;
      break;
    case DT_DTW_Window50ms: {
      const double samples = 0.05 / std::min(other->GetMinDT(), GetMinDT()) + 0.5;
      // Repeated time stamps (a smallest step of 0) make the band endless: no band at all.
      if (!(samples < static_cast<double>(std::numeric_limits<int>::max()))) {
        window = -1;
        break;
      }
      window = static_cast<int>(samples);
      if (window == 0) window = 1;
      break;
    }
    default:
      KestrumObject::SimLogError("");
  }
  distance = getDistanceTo_DTW(other, window, perPoint, pairs);
}

double SimTimePath::getDistanceTo_Eucl(SimTimePath* other, std::vector<double>* perPoint,
                                       std::multimap<double*, double*>* pairs) {
  // The comparison needs a last point on both sides; empty paths are refused as the warping
  // distance refuses them.
  if (m_vPoints.empty()) KestrumObject::SimLogError("0726");
  if (other->m_vPoints.empty()) KestrumObject::SimLogError("0727");
  if (pairs) pairs->clear();
  std::vector<double> list;
  const size_t nThis = m_vPoints.size();
  const size_t nOther = other->m_vPoints.size();
  const size_t n = std::min(nThis, nOther);
  for (size_t i = 0; i < n; ++i) {
    if (std::fabs(m_vTimes[i] - other->m_vTimes[i]) > 1e-6) KestrumObject::SimLogError("0733");
    list.push_back(SimMath::GetDistance3D(m_vPoints[i], other->m_vPoints[i]));
    if (pairs) pairs->insert(std::make_pair(m_vPoints[i], other->m_vPoints[i]));
  }
  if (nThis < nOther) {
    for (size_t k = n; k < nOther; ++k) {
      list.push_back(SimMath::GetDistance3D(m_vPoints.back(), other->m_vPoints[k]));
      if (pairs) pairs->insert(std::make_pair(m_vPoints.back(), other->m_vPoints[k]));
    }
  } else {
    for (size_t k = n; k < nThis; ++k) {
      list.push_back(SimMath::GetDistance3D(m_vPoints[k], other->m_vPoints.back()));
      if (pairs) pairs->insert(std::make_pair(m_vPoints[k], other->m_vPoints.back()));
    }
  }
  double sum = 0.0;
  for (double d : list) sum += d;
  const double mean = sum / static_cast<double>(list.size());
  if (perPoint) perPoint->swap(list);
  return mean;
}

double SimTimePath::getDistanceTo_DTW(SimTimePath* other, const int& window,
                                      std::vector<double>* perPoint,
                                      std::multimap<double*, double*>* pairs) {
  GestureRecognition::DTW dtw(m_vPoints, other->m_vPoints, false);
  return dtw.ComputeDistance(window, perPoint, pairs);
}

osg::ref_ptr<osg::Group> SimTimePath::GetDistanceTo_wGraphics(
    SimTimePath* other, const DistType& type, double& distance, std::vector<double>* perPoint,
    std::multimap<double*, double*>* pairs) {
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->setName("SimTimePath_Distances");
  std::vector<double> localDistances;
  std::multimap<double*, double*> localPairs;
  GetDistanceTo(other, type, distance, &localDistances, &localPairs);

  // The per-point distances run in path order, while the map orders pairs by address. Both
  // matchings are monotone in the two point indices, so sorting the pairs by those indices
  // restores the path order and pairs every distance with its own two points.
  std::map<const double*, size_t> indexThis, indexOther;
  for (size_t i = 0; i < m_vPoints.size(); ++i) indexThis[m_vPoints[i]] = i;
  for (size_t i = 0; i < other->m_vPoints.size(); ++i) indexOther[other->m_vPoints[i]] = i;
  std::vector<std::pair<std::pair<size_t, size_t>, std::pair<double*, double*>>> ordered;
  for (const auto& pair : localPairs)
    ordered.push_back(
        std::make_pair(std::make_pair(indexThis[pair.first], indexOther[pair.second]), pair));
  std::sort(ordered.begin(), ordered.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t k = 0; k < ordered.size() && k < localDistances.size(); ++k) {
    if (localDistances[k] >= 0.001)
      group->addChild(OSGShapeCreator::CreateOSGLine("", toVec(ordered[k].second.first),
                                                     toVec(ordered[k].second.second),
                                                     osg::Vec4d(1, 1, 1, 1), 1.0));
  }
  if (perPoint) perPoint->swap(localDistances);
  if (pairs) pairs->swap(localPairs);
  return group;
}

osg::ref_ptr<osg::Group> SimTimePath::CreateDrawing(bool drawCones, osg::Vec4d colour,
                                                    double lineWidth) {
  osg::ref_ptr<osg::Group> group = new osg::Group;
  for (size_t i = 1; i < m_vPoints.size(); ++i)
    group->addChild(OSGShapeCreator::CreateOSGLine("timepath_line", toVec(m_vPoints[i - 1]),
                                                   toVec(m_vPoints[i]), colour, lineWidth));
  if (drawCones) {
    for (double* p : m_vPoints)
      group->addChild(
          OSGShapeCreator::CreateOSGCone("cone", toVec(p), 0.1, 0.2, osg::Vec4d(0, 0, 1, 1)));
  }
  return group;
}

SimTimePath::DistType SimTimePath::ConvertStrToDistType(const std::string& text) {
  for (int i = 0; i < 3; ++i)
    if (s_vRecDistTypeToStr[i] == text) return static_cast<DistType>(i);
  return static_cast<DistType>(4);
}
