#include "Foundation/SimTimePath.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/MatrixTransform>

#include <gtest/gtest.h>

#include "Foundation/DTW.h"

namespace {

struct PointList {
  std::vector<std::unique_ptr<double[]>> owned;
  std::vector<double*> points;
  void add(double x, double y, double z) {
    owned.emplace_back(new double[3]{x, y, z});
    points.push_back(owned.back().get());
  }
};

std::unique_ptr<SimTimePath> linePath(const std::vector<double>& times,
                                      const std::vector<double>& xs) {
  PointList list;
  for (double x : xs) list.add(x, 0, 0);
  return std::unique_ptr<SimTimePath>(new SimTimePath(times, list.points));
}

std::vector<double> grid(unsigned n, double step) {
  std::vector<double> t;
  for (unsigned i = 0; i < n; ++i) t.push_back(i * step);
  return t;
}

TEST(SimTimePath, ResamplingOnAUniformGrid) {
  std::unique_ptr<SimTimePath> path = linePath({0, 0.025, 0.05}, {0, 1, 2});
  path->ResampleUniform(0.01);
  ASSERT_EQ(path->GetNumPoints(), 6u);
  for (unsigned k = 0; k < 6; ++k) EXPECT_EQ(path->GetTimes()[k], k * 0.01);
  // Samples exactly at the old time stamps keep their points.
  EXPECT_DOUBLE_EQ(path->GetPoint(0)[0], 0.0);
  EXPECT_DOUBLE_EQ(path->GetPoint(5)[0], 2.0);
  // In the first interval the start tangent has no earlier sample: s = 0.4 gives 0.328.
  EXPECT_NEAR(path->GetPoint(1)[0], 0.328, 1e-12);
  // In the second interval the end tangent has no later sample: s = 0.2 and 0.6.
  const double s2[] = {0.2, 0.6};
  for (int k = 0; k < 2; ++k) {
    const double s = s2[k];
    const double expected = (1 - s) * (1 - s) * (1 + 2 * s) * 1 + s * (1 - s) * (1 - s) * 1 +
                            s * s * (3 - 2 * s) * 2 + s * s * (s - 1) * 0.5;
    EXPECT_NEAR(path->GetPoint(3 + k)[0], expected, 1e-12);
  }

  // A single sample keeps its time and point.
  std::unique_ptr<SimTimePath> single = linePath({0.3}, {7});
  single->ResampleUniform(0.01);
  ASSERT_EQ(single->GetNumPoints(), 1u);
  EXPECT_EQ(single->GetTimes()[0], 0.3);
  EXPECT_EQ(single->GetPoint(0)[0], 7);

  // The last time stamp is kept only when it falls on the grid.
  std::unique_ptr<SimTimePath> offGrid = linePath({0, 0.035}, {0, 1});
  offGrid->ResampleUniform(0.01);
  EXPECT_EQ(offGrid->GetNumPoints(), 4u);
}

TEST(SimTimePath, ResamplingRefusesBadInput) {
  std::unique_ptr<SimTimePath> empty = linePath({}, {});
  EXPECT_EXIT(empty->ResampleUniform(0.01), testing::ExitedWithCode(1), "0730");
  std::unique_ptr<SimTimePath> path = linePath({0, 1}, {0, 1});
  path->ResampleUniform(0.0);  // refused with a warning: nothing changes
  EXPECT_EQ(path->GetNumPoints(), 2u);
}

// Two samples recorded at one time (a frame that did not advance the clock).
TEST(SimTimePath, RepeatedTimeStamps) {
  // At the end of the path: the time belongs to the last sample, not to a division by zero.
  std::unique_ptr<SimTimePath> atEnd = linePath({0, 1, 1}, {0, 1, 2});
  atEnd->ResampleUniform(0.5);
  ASSERT_EQ(atEnd->GetNumPoints(), 3u);
  for (unsigned k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(atEnd->GetPoint(k)[0])) << k;
  EXPECT_EQ(atEnd->GetPoint(2)[0], 2.0);

  // A smallest time step of 0 leaves the fifty-millisecond band no limit: the windowed warping
  // distance is the unconstrained one, which here differs from any finite band (the performed
  // motion starts seven samples late).
  std::vector<double> times = grid(12, 0.01);
  times[2] = times[1];
  std::unique_ptr<SimTimePath> late = linePath(times, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3});
  std::unique_ptr<SimTimePath> ideal =
      linePath(grid(12, 0.01), {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3});
  double windowed = -1, free = -2;
  std::vector<double> windowedDistances, freeDistances;
  late->GetDistanceTo(ideal.get(), SimTimePath::DT_DTW_Window50ms, windowed, &windowedDistances,
                      nullptr);
  late->GetDistanceTo(ideal.get(), SimTimePath::DT_DTW, free, &freeDistances, nullptr);
  EXPECT_EQ(windowed, free);
  EXPECT_EQ(windowedDistances, freeDistances);
  std::vector<double*> a, b;
  for (unsigned i = 0; i < 12; ++i) {
    a.push_back(late->GetPoint(i));
    b.push_back(ideal->GetPoint(i));
  }
  GestureRecognition::DTW dtw(a, b, false);
  for (int band : {1, 5}) EXPECT_NE(dtw.ComputeDistance(band, nullptr, nullptr), free) << band;
}

TEST(SimTimePath, TimeShiftsAndScales) {
  std::unique_ptr<SimTimePath> path = linePath({2, 3, 6}, {0, 1, 2});
  SimTimePath copy(path.get());
  path->NormalizeTime();
  EXPECT_EQ(path->GetTimes(), (std::vector<double>{0, 0.25, 1}));
  copy.ResetTime();
  EXPECT_EQ(copy.GetTimes(), (std::vector<double>{0, 1, 4}));
  EXPECT_EQ(copy.GetEndTime(), 4);
  EXPECT_DOUBLE_EQ(copy.GetMinDT(), 1.0);

  std::unique_ptr<SimTimePath> one = linePath({1}, {0});
  EXPECT_EXIT(one->GetMinDT(), testing::ExitedWithCode(1), "0732");
  PointList list;
  list.add(0, 0, 0);
  EXPECT_EXIT(SimTimePath({0, 1}, list.points), testing::ExitedWithCode(1), "0734");
}

TEST(SimTimePath, PointByPointDistanceOnASharedGrid) {
  std::unique_ptr<SimTimePath> shorter = linePath(grid(5, 0.01), {0, 0, 0, 0, 1});
  std::unique_ptr<SimTimePath> longer = linePath(grid(7, 0.01), {0, 1, 0, 0, 3, 5, 4});
  double distance = -1;
  std::vector<double> perPoint;
  std::multimap<double*, double*> pairs;
  shorter->GetDistanceTo(longer.get(), SimTimePath::DT_SimpleEuclidean, distance, &perPoint,
                         &pairs);
  // The two surplus samples are measured to the shorter path's last point.
  EXPECT_EQ(perPoint, (std::vector<double>{0, 1, 0, 0, 2, 4, 3}));
  EXPECT_DOUBLE_EQ(distance, 10.0 / 7);
  EXPECT_EQ(pairs.count(shorter->GetPoint(4)), 3u);

  // Seen from the longer path the same pairs appear the other way round.
  longer->GetDistanceTo(shorter.get(), SimTimePath::DT_SimpleEuclidean, distance, &perPoint,
                        nullptr);
  EXPECT_EQ(perPoint.size(), 7u);
  EXPECT_DOUBLE_EQ(distance, 10.0 / 7);

  std::unique_ptr<SimTimePath> offset = linePath({0, 0.02}, {0, 0});
  EXPECT_EXIT(shorter->GetDistanceTo(offset.get(), SimTimePath::DT_SimpleEuclidean, distance,
                                     nullptr, nullptr),
              testing::ExitedWithCode(1), "0733");
  EXPECT_EXIT(shorter->GetDistanceTo(offset.get(), static_cast<SimTimePath::DistType>(4), distance,
                                     nullptr, nullptr),
              testing::ExitedWithCode(1), "ERROR");
}

// A ramp and the same ramp eight samples later: the wider the warping window, the closer they
// can be matched.
void shiftedRamps(double step, std::unique_ptr<SimTimePath>& a, std::unique_ptr<SimTimePath>& b,
                  PointList& pa, PointList& pb) {
  const unsigned n = 30;
  for (unsigned i = 0; i < n; ++i) {
    pa.add(0.1 * i, 0, 0);
    pb.add(i < 8 ? 0.0 : 0.1 * (i - 8), 0, 0);
  }
  a.reset(new SimTimePath(grid(n, step), pa.points));
  b.reset(new SimTimePath(grid(n, step), pb.points));
}

TEST(SimTimePath, WarpingWindowIsFiftyMillisecondsInSamples) {
  struct Case {
    double step;
    int window;
  };
  for (const Case& c : {Case{0.01, 5}, Case{0.2, 1}}) {
    PointList pa, pb;
    std::unique_ptr<SimTimePath> a, b;
    shiftedRamps(c.step, a, b, pa, pb);
    double windowed = 0, free = 0;
    a->GetDistanceTo(b.get(), SimTimePath::DT_DTW_Window50ms, windowed, nullptr, nullptr);
    a->GetDistanceTo(b.get(), SimTimePath::DT_DTW, free, nullptr, nullptr);
    auto byWindow = [&](int w) {
      GestureRecognition::DTW dtw(pa.points, pb.points, true);
      return dtw.ComputeDistance(w, nullptr, nullptr);
    };
    EXPECT_DOUBLE_EQ(windowed, byWindow(c.window)) << c.step;
    EXPECT_NE(windowed, byWindow(c.window + 1)) << c.step;
    EXPECT_DOUBLE_EQ(free, byWindow(-1));
    EXPECT_LT(free, windowed);
  }
}

TEST(SimTimePath, DistanceTypeTexts) {
  EXPECT_EQ(SimTimePath::ConvertStrToDistType("Simple euclidean"), 0);
  EXPECT_EQ(SimTimePath::ConvertStrToDistType("DTW (without constraints)"), 1);
  EXPECT_EQ(SimTimePath::ConvertStrToDistType("DTW (window-50mSec)"), 2);
  EXPECT_EQ(SimTimePath::ConvertStrToDistType("dtw"), 4);
}

osg::Vec3Array* lineVertices(osg::Node* node) {
  osg::MatrixTransform* t = dynamic_cast<osg::MatrixTransform*>(node);
  osg::Geode* geode = t ? dynamic_cast<osg::Geode*>(t->getChild(0)) : nullptr;
  osg::Geometry* geometry = geode ? geode->getDrawable(0)->asGeometry() : nullptr;
  return geometry ? dynamic_cast<osg::Vec3Array*>(geometry->getVertexArray()) : nullptr;
}

// Lines are drawn only for pairs whose own distance is at least 0.001; each distance must be
// matched with its own pair, however the points lie in memory.
TEST(SimTimePath, DistanceGraphicsPairDistancesInPathOrder) {
  std::unique_ptr<SimTimePath> other = linePath(grid(4, 0.01), {0, 1, 2, 3});
  const std::vector<double> times = grid(4, 0.01);
  PointList input;
  for (double y : {0.0, 0.0, 1.0, 1.0}) input.add(0, y, 0);
  for (unsigned i = 0; i < 4; ++i) input.points[i][0] = i;
  // Blocks of the points' size freed just before the path copies its points come back in
  // reverse order, so that the address order of the copies differs from the path order.
  std::vector<double*> keep, scratch;
  for (int i = 0; i < 16; ++i) keep.push_back(new double[3]);
  for (int i = 0; i < 7; ++i) scratch.push_back(new double[3]);
  for (double* p : scratch) delete[] p;
  SimTimePath path(times, input.points);
  for (double* p : keep) delete[] p;

  for (SimTimePath::DistType type : {SimTimePath::DT_SimpleEuclidean, SimTimePath::DT_DTW}) {
    double distance = 0;
    std::vector<double> perPoint;
    std::multimap<double*, double*> pairs;
    osg::ref_ptr<osg::Group> group =
        path.GetDistanceTo_wGraphics(other.get(), type, distance, &perPoint, &pairs);
    EXPECT_EQ(group->getName(), "SimTimePath_Distances");
    EXPECT_EQ(perPoint, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(pairs.size(), 4u);
    ASSERT_EQ(group->getNumChildren(), 2u);
    for (unsigned i = 0; i < group->getNumChildren(); ++i) {
      osg::Vec3Array* v = lineVertices(group->getChild(i));
      ASSERT_TRUE(v);
      EXPECT_NEAR(((*v)[1] - (*v)[0]).length(), 1.0, 1e-6);
    }
  }
}

TEST(SimTimePath, DrawingHasOneLinePerStep) {
  std::unique_ptr<SimTimePath> path = linePath({0, 1, 2}, {0, 1, 2});
  osg::ref_ptr<osg::Group> group = path->CreateDrawing(true, osg::Vec4d(1, 1, 1, 1), 1.0);
  ASSERT_EQ(group->getNumChildren(), 5u);
  EXPECT_EQ(group->getChild(0)->getName(), "timepath_line");
  EXPECT_EQ(group->getChild(2)->getName(), "cone");
}

}  // namespace
