// Path shaping on the collision graph: the sampled and swept travel tests, the reduction of
// element paths to their turning elements, and floor paths.
#include <deque>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "Foundation/SimPath.h"
#include "Motion/Planning/CollisionGraph.h"
#include "PlanningFixtures.h"
#include "tests/support/FatalMessages.h"

namespace shapingtest {

using kestrumtest::StopsWith;
using planningtest::Boxes;

// A floor-only graph of 0.1 m voxels over a 3 x 1 m floor whose top is at z = 0.
class ShapingCorridor : public ::testing::Test {
 protected:
  void Build() {
    const double lo[3] = {0, 0, -0.05}, hi[3] = {3, 1, 0.95};
    graph.Create(30, 10, 10, lo, hi, boxes.List(), true);
  }
  std::deque<CollisionGraphElement*> Row(unsigned from, unsigned to, unsigned y = 5) {
    std::deque<CollisionGraphElement*> row;
    for (unsigned x = from; x <= to; ++x) row.push_back(graph.GetElementAt(x, y, 0));
    return row;
  }
  Boxes boxes;
  CollisionGraph graph{"corridor", CollisionGraph::NT_26};
};

TEST_F(ShapingCorridor, StraightPathsShrinkToTheirEnds) {
  boxes.Add(0, 0, -0.2, 3, 1, 0.0, true);
  Build();
  std::deque<CollisionGraphElement*> row = Row(2, 25);
  for (CollisionGraphElement* e : row) ASSERT_NE(e, nullptr);

  SimPath* path = graph.SimplifyPath_ray(row, nullptr);
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->GetNumRawPoints(), 2u);
  EXPECT_DOUBLE_EQ(path->GetRawPoint(0)[0], row.front()->GetCenterPtr()[0]);
  EXPECT_DOUBLE_EQ(path->GetRawPoint(1)[0], row.back()->GetCenterPtr()[0]);
  delete path;
  // Two elements (start and goal in adjacent voxels) give no path.
  EXPECT_EQ(graph.SimplifyPath_ray(Row(2, 3), nullptr), nullptr);

  std::deque<CollisionGraphElement*> anchors = graph.SimplifyPath(row);
  ASSERT_EQ(anchors.size(), 2u);
  EXPECT_EQ(anchors.front(), row.front());
  EXPECT_EQ(anchors.back(), row.back());
  EXPECT_TRUE(StopsWith([&] { graph.SimplifyPath(Row(2, 2)); }, "0291"));
}

// A pillar stands on the floor at x in [1.4, 1.6], y in [0.4, 1.0]: the walker's search goes
// round it and the shortened path keeps the corner element before the pillar.
TEST_F(ShapingCorridor, ObstacleKeepsTheElementBeforeIt) {
  boxes.Add(0, 0, -0.2, 3, 1, 0.0, true);
  boxes.Add(1.42, 0.42, -0.2, 1.58, 1.0, 1.0, false);
  Build();
  dGeomID walker = dCreateBox(nullptr, 0.1, 0.1, 0.5);
  graph.OptimizeWalkingGraph(walker, 0.0);
  std::deque<CollisionGraphElement*> elements;
  const double from[3] = {0.25, 0.75, 0.0}, to[3] = {2.75, 0.75, 0.0};
  ASSERT_GT(graph.FindPath_BinaryHeap(from, to, &elements), 2.5);
  SimPath* path = graph.SimplifyPath_ray(elements, walker);
  ASSERT_NE(path, nullptr);
  ASSERT_GE(path->GetNumRawPoints(), 3u);
  // No leg of the path crosses the pillar.
  for (unsigned i = 1; i < path->GetNumRawPoints(); ++i) {
    const double* a = path->GetRawPoint(i - 1);
    const double* b = path->GetRawPoint(i);
    for (double t = 0; t <= 1.0; t += 0.01) {
      const double x = a[0] + t * (b[0] - a[0]), y = a[1] + t * (b[1] - a[1]);
      EXPECT_FALSE(x > 1.42 && x < 1.58 && y > 0.42) << "leg " << i << " at " << x << "," << y;
    }
  }
  // Inner points carry the travel orientation of their leg.
  EXPECT_NE(path->GetQuat(1), osg::Quat());
  delete path;
  dGeomDestroy(walker);
}

// A raised floor from x = 1.52 on, both floor tops inside the first layer of 0.4 m voxels: a ball
// of radius 0.25 rolled from the voxel bottom walks over a step of 0.1 m and is stopped by one of
// 0.3 m, whose side it touches at its centre height (0.25 above its bottom).
TEST_F(ShapingCorridor, StepHeightOfTheSweep) {
  for (double step : {0.1, 0.3}) {
    Boxes stepped;
    stepped.Add(0, 0, -0.2, 3, 1, 0.0, true);
    stepped.Add(1.52, 0, -0.2, 3, 1, step, true);
    CollisionGraph g("step", CollisionGraph::NT_26);
    const double lo[3] = {0, 0, -0.05}, hi[3] = {3, 1, 1.95};
    g.Create(30, 10, 5, lo, hi, stepped.List(), true);
    dGeomID walker = dCreateSphere(nullptr, 0.25);
    dGeomID ray = dCreateRay(nullptr, 1.0);
    const double a[3] = {1.05, 0.55, 0.0}, b[3] = {1.95, 0.55, step};
    CollisionGraphElement* from = g.GetNearestElement_Floor(a, 1);
    CollisionGraphElement* to = g.GetNearestElement_Floor(b, 1);
    ASSERT_TRUE(from && to);
    EXPECT_TRUE(g.canTravelFromAToB(from, to, ray, nullptr, 0.2));
    EXPECT_EQ(g.canTravelFromAToB(from, to, ray, walker, 0.2), step < 0.2) << step;
    ASSERT_NE(to->GetQuatWXYZ(), nullptr);
    dGeomDestroy(ray);
    dGeomDestroy(walker);
  }
}

TEST_F(ShapingCorridor, FloorPaths) {
  boxes.Add(0, 0, -0.2, 1, 1, 0.0, true);
  Build();
  EXPECT_TRUE(StopsWith(
      [&] {
        SimPath* none = nullptr;
        graph.ConvertToFloorPath(none, 0.1);
      },
      "0492: null path pointer"));

  // 0.2 above the floor: lowered onto it; 0.3 above: dropped; over empty space: dropped.
  SimPath* path = new SimPath();
  const double points[][3] = {{0.2, 0.5, 0.2}, {0.5, 0.5, 0.2}, {0.8, 0.5, 0.3}, {2.0, 0.5, 0.0}};
  for (const auto& p : points) path->AddRawPoint(p);
  testing::internal::CaptureStdout();
  graph.ConvertToFloorPath(path, 10.0);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(path->GetNumRawPoints(), 2u);
  EXPECT_NEAR(path->GetRawPoint(0)[2], 0.0, 1e-9);
  EXPECT_NEAR(path->GetRawPoint(1)[0], 0.5, 1e-9);
  EXPECT_NE(out.find("point 0.8,0.5 ignored!\n"), std::string::npos);
  EXPECT_NE(out.find("point 2,0.5 ignored!\n"), std::string::npos);
  delete path;
}

}  // namespace shapingtest
