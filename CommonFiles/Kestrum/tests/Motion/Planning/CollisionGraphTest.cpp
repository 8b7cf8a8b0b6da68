// The voxel collision graph: step costs of the four neighbourhoods, voxelisation and floor-only
// columns, the A* searches, the windowed nearest queries, the ignore marks and the drawing.
#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Motion/Planning/CollisionGraph.h"
#include "PlanningFixtures.h"
#include "tests/support/FatalMessages.h"

namespace collisiongraphtest {

using kestrumtest::StopsWith;
using planningtest::Boxes;

// The exported accessors hand out references to the graph's name and the element's costs.
static_assert(
    std::is_same_v<decltype(std::declval<const CollisionGraph&>().GetName()), const std::string&>);
static_assert(std::is_same_v<decltype(std::declval<const CollisionGraphElement&>().GetTotalCost()),
                             const int&>);
static_assert(
    std::is_same_v<decltype(std::declval<const CollisionGraphElement&>().GetCostFromStart()),
                   const int&>);

// The step costs of an element's links, sorted.
std::vector<int> LinkCosts(const CollisionGraphElement* e) {
  std::vector<int> costs;
  for (unsigned i = 0; i < e->GetNumOfNeighbours(); ++i)
    costs.push_back(e->GetCostFromTravellingToNeighbourAt(i));
  std::sort(costs.begin(), costs.end());
  return costs;
}

std::map<int, int> CountOf(const std::vector<int>& costs) {
  std::map<int, int> count;
  for (int c : costs) ++count[c];
  return count;
}

// Open 5 x 5 x 5 (or 5 x 5 x 1 in 2-D) grid of unit voxels: the middle element's links.
TEST(CollisionGraph, NeighbourhoodCosts) {
  const struct {
    CollisionGraph::NeighbourhoodType type;
    std::map<int, int> costs;  // cost -> number of links
    int cz;
  } cases[] = {
      {CollisionGraph::NT_6, {{10, 6}}, 10},
      {CollisionGraph::NT_8, {{10, 4}, {14, 4}}, 0},
      {CollisionGraph::NT_16, {{10, 4}, {14, 4}, {22, 8}}, 0},
      {CollisionGraph::NT_26, {{10, 6}, {14, 12}, {17, 8}}, 10},
  };
  Boxes boxes;
  for (const auto& c : cases) {
    const bool planar = c.type == CollisionGraph::NT_8 || c.type == CollisionGraph::NT_16;
    CollisionGraph graph("g", c.type);
    const double lo[3] = {0, 0, 0}, hi[3] = {5, 5, planar ? 1.0 : 5.0};
    graph.Create(5, 5, planar ? 1 : 5, lo, hi, boxes.List(), false);
    EXPECT_EQ(graph.GetAxisCost(0), 10);
    EXPECT_EQ(graph.GetAxisCost(1), 10);
    EXPECT_EQ(graph.GetAxisCost(2), c.cz);
    const CollisionGraphElement* middle = graph.GetElementAt(2, 2, planar ? 0 : 2);
    EXPECT_EQ(CountOf(LinkCosts(middle)), c.costs) << "type " << c.type;
    // A corner links only to neighbours inside the grid.
    EXPECT_LT(graph.GetElementAt(0, 0, 0)->GetNumOfNeighbours(), middle->GetNumOfNeighbours());
  }
}

TEST(CollisionGraph, UnequalVoxelsAndZeroCounts) {
  Boxes boxes;
  CollisionGraph graph("g", CollisionGraph::NT_26);
  const double lo[3] = {0, 0, 0}, hi[3] = {4, 2, 1};
  graph.Create(2, 2, 0, lo, hi, boxes.List(), false);
  EXPECT_EQ(graph.GetNumElementsPerAxis(2), 1u);
  EXPECT_DOUBLE_EQ(graph.GetVoxelSize(0), 2.0);
  EXPECT_DOUBLE_EQ(graph.GetVoxelSize(2), 1.0);
  EXPECT_EQ(graph.GetAxisCost(0), 10);
  EXPECT_EQ(graph.GetAxisCost(1), 5);
  EXPECT_EQ(graph.GetAxisCost(2), 5);
  EXPECT_TRUE(StopsWith([&] { graph.Create(1, 1, 1, lo, hi, boxes.List(), false); }, "0490"));
}

// Two floors stacked 1 m apart; a wall listed first stands on the lower floor at x in [3, 4].
TEST(CollisionGraph, FloorOnlyKeepsTheUpperFloorOfEachColumn) {
  Boxes boxes;
  boxes.Add(3.05, 0, 0, 3.95, 4, 2, false);    // wall, before the floors
  boxes.Add(0, 0, -0.1, 6, 4, 0.03, true);     // lower floor
  boxes.Add(0, 0, 0.97, 1.95, 4, 1.03, true);  // upper floor over x in [0, 2]
  CollisionGraph graph("floor", CollisionGraph::NT_26);
  const double lo[3] = {0, 0, -0.05}, hi[3] = {6, 4, 1.95};
  graph.Create(6, 4, 20, lo, hi, boxes.List(), true);
  for (unsigned x = 0; x < 6; ++x) {
    std::vector<unsigned> kept;
    for (unsigned z = 0; z < 20; ++z)
      if (CollisionGraphElement* e = graph.GetElementAt(x, 1, z)) {
        kept.push_back(z);
        EXPECT_TRUE(e->IsPassable() && e->IsFloor());
      }
    if (x < 2) {
      EXPECT_EQ(kept, std::vector<unsigned>({10})) << x;  // the upper floor only
    } else if (x == 3) {
      EXPECT_TRUE(kept.empty()) << x;  // the wall comes first in the list
    } else {
      EXPECT_EQ(kept, std::vector<unsigned>({0})) << x;
    }
  }
}

// A 10 x 5 floor plan (2-D, 8 neighbours) with a wall in the voxels x = 4, y = 0 to 3.
class CollisionGraphSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes.Add(4.05, 0, -1, 4.95, 3.9, 2, false);
    const double lo[3] = {0, 0, 0}, hi[3] = {10, 5, 1};
    graph.Create(10, 5, 1, lo, hi, boxes.List(), false);
  }
  Boxes boxes;
  CollisionGraph graph{"plan", CollisionGraph::NT_8};
};

TEST_F(CollisionGraphSearch, PathLengths) {
  const double r2 = std::sqrt(2.0);
  const struct {
    double from[3], to[3];
    double length;
    std::size_t elements;
  } cases[] = {
      {{0.5, 0.5, 0.5}, {3.5, 0.5, 0.5}, 3.0, 4},
      {{0.5, 0.5, 0.5}, {3.5, 3.5, 0.5}, 3 * r2, 4},
      {{2.5, 2.5, 0.5}, {2.5, 2.5, 0.5}, 0.0, 1},
      // Around the wall through the gap at y = 4.
      {{3.5, 0.5, 0.5}, {5.5, 0.5, 0.5}, 6 + 2 * r2, 9},
  };
  for (const auto& c : cases) {
    std::deque<CollisionGraphElement*> path;
    EXPECT_NEAR(graph.FindPath_BinaryHeap(c.from, c.to, &path), c.length, 1e-9);
    ASSERT_EQ(path.size(), c.elements);
    EXPECT_EQ(path.front(), graph.GetNearestElement(c.from));
    EXPECT_EQ(path.back(), graph.GetNearestElement(c.to));
    for (std::size_t i = 1; i < path.size(); ++i) EXPECT_TRUE(path[i]->IsPassable());
    // The sorted-list search finds a path of the same length, without the start.
    std::deque<CollisionGraphElement*> other;
    EXPECT_NEAR(graph.FindPath(c.from, c.to, &other), c.length, 1e-9);
    EXPECT_EQ(other.size(), c.elements - 1);
  }
}

TEST_F(CollisionGraphSearch, NoPathAndEmptyVoxels) {
  std::deque<CollisionGraphElement*> path;
  const double inWall[3] = {4.5, 1.5, 0.5}, free[3] = {0.5, 0.5, 0.5}, right[3] = {9.5, 0.5, 0.5};
  EXPECT_EQ(graph.FindPath_BinaryHeap(inWall, free, &path), -1.0);
  EXPECT_TRUE(path.empty());
  EXPECT_TRUE(graph.IsPointColliding(inWall));
  EXPECT_FALSE(graph.IsPointColliding(free));
  // Closing the gap with ignore marks cuts the plan in two.
  for (unsigned y = 0; y < 5; ++y)
    if (CollisionGraphElement* e = graph.GetElementAt(5, y, 0)) e->SetToBeIgnored(true);
  EXPECT_EQ(graph.FindPath_BinaryHeap(free, right, &path), -1.0);
  EXPECT_TRUE(path.empty());
  graph.ResetToBeIgnoredValues();
  EXPECT_GT(graph.FindPath_BinaryHeap(free, right, &path), 0.0);
}

TEST_F(CollisionGraphSearch, ExpandMarksElementsNearObstacles) {
  Boxes more;
  // A voxel touching a floor first and then the wall is a non-passable element (without the
  // floor it would be empty): Expand starts from those.
  more.Add(4.05, 0, -1, 4.95, 3.9, 0.2, true);
  more.Add(4.05, 0, -1, 4.95, 3.9, 2, false);
  CollisionGraph floored("f", CollisionGraph::NT_8);
  const double lo[3] = {0, 0, 0}, hi[3] = {10, 5, 1};
  floored.Create(10, 5, 1, lo, hi, more.List(), false);
  EXPECT_FALSE(floored.GetElementAt(4, 0, 0)->IsPassable());
  floored.Expand(1.01);
  for (const auto& xy : {std::make_pair(3, 0), std::make_pair(5, 2), std::make_pair(4, 4)})
    EXPECT_TRUE(floored.GetElementAt(xy.first, xy.second, 0)->IsToBeIgnored());
  for (const auto& xy : {std::make_pair(2, 0), std::make_pair(4, 0), std::make_pair(5, 4)})
    EXPECT_FALSE(floored.GetElementAt(xy.first, xy.second, 0)->IsToBeIgnored());
  EXPECT_TRUE(floored.GetElementAt(2, 0, 0)->HasIgnoredNeighbour());
}

// A row of ten voxels with one floor box under voxel f: which query positions find it.
TEST(CollisionGraph, WindowOfTheNearestQueries) {
  const struct {
    unsigned floorAt, queryAt, radius;
    bool found;
  } cases[] = {
      {1, 0, 1, true}, {2, 0, 1, false}, {6, 5, 1, true}, {7, 5, 1, false}, {4, 5, 1, true},
      {7, 5, 2, true}, {8, 5, 2, false}, {4, 5, 2, true}, {3, 5, 2, false}, {3, 5, 3, true},
  };
  for (const auto& c : cases) {
    Boxes boxes;
    boxes.Add(c.floorAt + 0.1, 0, -1, c.floorAt + 0.9, 1, 0.5, true);
    CollisionGraph graph("row", CollisionGraph::NT_6);
    const double lo[3] = {0, 0, 0}, hi[3] = {10, 1, 1};
    graph.Create(10, 1, 1, lo, hi, boxes.List(), true);
    const double p[3] = {c.queryAt + 0.5, 0.5, 0.5};
    int idx[3];
    CollisionGraphElement* e = graph.GetNearestElement_Floor(p, c.radius, idx);
    EXPECT_EQ(e != nullptr, c.found) << "floor " << c.floorAt << " query " << c.queryAt;
    EXPECT_EQ(idx[0], c.found ? int(c.floorAt) : -1);
    // A floor-only graph holds no passable non-floor element.
    EXPECT_EQ(graph.GetNearestElement_Passable(p, c.radius), nullptr);
  }
}

TEST(CollisionGraph, NotPassableFindsEmptyVoxels) {
  Boxes boxes;
  boxes.Add(3.1, 0, -1, 3.9, 1, 2, false);
  CollisionGraph graph("row", CollisionGraph::NT_6);
  const double lo[3] = {0, 0, 0}, hi[3] = {10, 1, 1};
  graph.Create(10, 1, 1, lo, hi, boxes.List(), false);
  int idx[3];
  const double p[3] = {2.2, 0.5, 0.5};
  EXPECT_EQ(graph.GetNearestElement_NotPassable(p, 2, idx), nullptr);
  EXPECT_EQ(idx[0], 3);  // an empty voxel: indices without an element
  const double far[3] = {8.5, 0.5, 0.5};
  EXPECT_EQ(graph.GetNearestElement_NotPassable(far, 2, idx), nullptr);
  EXPECT_EQ(idx[0], -1);
  // Positions outside the box are clamped onto its border voxels.
  const double outside[3] = {-5, 0.5, 0.5};
  EXPECT_EQ(graph.GetNearestElement(outside), graph.GetElementAt(0, 0, 0));
  EXPECT_FALSE(graph.IsPointInsideGraph(outside));
  EXPECT_FALSE(graph.IsPointColliding(outside));
}

TEST(CollisionGraph, WalkerMarksFloorUnderObstacles) {
  Boxes boxes;
  boxes.Add(0, 0, -0.1, 10, 1, 0.05, true);
  boxes.Add(4, 0, 1.0, 5, 1, 1.2, false);  // a shelf 1 m above the floor
  CollisionGraph graph("walk", CollisionGraph::NT_8);
  const double lo[3] = {0, 0, -0.05}, hi[3] = {10, 1, 0.05};
  graph.Create(10, 1, 1, lo, hi, boxes.List(), true);
  dGeomID walker = dCreateBox(nullptr, 0.3, 0.3, 1.8);
  graph.OptimizeWalkingGraph(walker, 0.0);
  for (unsigned x = 0; x < 10; ++x)
    EXPECT_EQ(graph.GetElementAt(x, 0, 0)->IsToBeIgnored(), x == 4) << x;
  dGeomSetPosition(walker, 4.5, 0.5, 1.1);
  EXPECT_TRUE(graph.IsColliding(walker));
  dGeomSetPosition(walker, 7.5, 0.5, 1.5);
  EXPECT_FALSE(graph.IsColliding(walker));
  dGeomDestroy(walker);
}

TEST(CollisionGraph, RandomPointsDistancesAndDrawing) {
  Boxes boxes;
  boxes.Add(0, 0, -1, 1.9, 1, 0.5, true);
  CollisionGraph graph("d", CollisionGraph::NT_6);
  const double lo[3] = {0, 0, 0}, hi[3] = {4, 1, 1};
  graph.Create(4, 1, 1, lo, hi, boxes.List(), false);
  CollisionGraphElement* e = graph.GetElementAt(1, 0, 0);
  for (int i = 0; i < 20; ++i) {
    double p[3];
    graph.GetRandomPointInsideElement(e, p);
    EXPECT_LE(std::fabs(p[0] - 1.5), 0.5);
  }
  const double p[3] = {4.0, 0.5, 0.5};
  EXPECT_DOUBLE_EQ(graph.GetDistanceFromElementSurface(e, p), 1.5);

  EXPECT_FALSE(graph.CreateVoxelsDrawing(false, false, false, false).valid());
  // Elements 0 and 1 are floor but not passable (red when asked for), 2 and 3 free (green).
  EXPECT_EQ(graph.CreateVoxelsDrawing(true, false, false, false)->getNumChildren(), 2u);
  EXPECT_EQ(graph.CreateVoxelsDrawing(true, true, true, true)->getNumChildren(), 4u);
}

TEST(CollisionGraph, OpenElementsOnASphere) {
  Boxes boxes;
  CollisionGraph graph("s", CollisionGraph::NT_26);
  const double lo[3] = {0, 0, 0}, hi[3] = {5, 5, 5};
  graph.Create(5, 5, 5, lo, hi, boxes.List(), false);
  const double centre[3] = {2.5, 2.5, 2.5}, p[3] = {4.5, 2.5, 2.5};
  std::vector<CollisionGraphElement*> list = graph.GetListOfOpenGraphElementsOnSphere(centre, p);
  ASSERT_EQ(list.size(), 18u);
  // Lowest cost last: the sample towards p.
  EXPECT_EQ(list.back(), graph.GetElementAt(4, 2, 2));
  for (std::size_t i = 1; i < list.size(); ++i)
    EXPECT_GE(list[i - 1]->GetCostToKeep(), list[i]->GetCostToKeep());
}

}  // namespace collisiongraphtest
