// Pose roadmaps on the arm of the planning fixture: edges and their costs, nearest queries,
// making a pose valid, the search by each metric, sampling limits and the unsupported reader.
#include <string>

#include <gtest/gtest.h>

#include "Motion/Planning/ConfigurationGraph.h"
#include "PlanningArm.h"
#include "tests/support/FatalMessages.h"

namespace roadmaptest {

using kestrumtest::StopsWith;
using planningtest::PlanningArm;

struct Roadmap : PlanningArm {
  Roadmap() : graph("map", chain, &scene) {}
  // Adds a copy of the pose as a node.
  ConfigurationGraphElement* Add(DataConfiguration* pose, double maxDifference) {
    graph.AddNonCollidingNode(new DataConfiguration(pose), maxDifference);
    return graph.GetElement(graph.GetNumElements() - 1);
  }
  static double Diff(DataConfiguration* a, DataConfiguration* b, int metric) {
    return a->GetDifferenceFrom(b, static_cast<DataConfiguration::DifferenceMetric>(metric));
  }
  ConfigurationGraph graph;
};

TEST(ConfigurationGraph, EdgesAndTheirCostSlots) {
  Roadmap map;
  DataConfiguration* a = map.Pose({0, 0, 0}, 0.0);
  DataConfiguration* near = map.Pose({0, 0, 0}, 0.01);
  DataConfiguration* far = map.Pose({0, -1.5, 0}, 0.0);
  ConfigurationGraphElement* ea = map.Add(a, 0.1);
  ConfigurationGraphElement* en = map.Add(near, 0.1);
  ConfigurationGraphElement* ef = map.Add(far, 0.1);
  EXPECT_EQ(ef->GetNumNeighbour(), 0u);  // farther than the maximum difference
  ASSERT_EQ(ea->GetNumNeighbour(), 1u);
  ASSERT_EQ(en->GetNumNeighbour(), 1u);
  EXPECT_EQ(ea->GetNeighbour(0), en);
  // Each metric reads the differences taken by that metric; both ends share the array.
  for (int metric = 0; metric < 4; ++metric) {
    const unsigned slot = ConfigurationGraphElement::CostSlot(metric);
    EXPECT_DOUBLE_EQ(ea->GetNeighbourCost(0, slot), Roadmap::Diff(a, near, metric)) << metric;
    EXPECT_DOUBLE_EQ(en->GetNeighbourCost(0, slot), ea->GetNeighbourCost(0, slot));
  }
  EXPECT_EQ(ConfigurationGraphElement::CostSlot(1), 2u);  // the file's slot order 0, 2, 1
  EXPECT_EQ(ConfigurationGraphElement::CostSlot(2), 1u);
}

// Three poses of growing elbow flexion joined in a row: the search cost of the last node is the
// sum of the edges' differences by the metric searched for.
TEST(ConfigurationGraph, SearchAddsTheMetricAskedFor) {
  Roadmap map;
  DataConfiguration* p[3] = {map.Pose({0, 0, 0}, 0.0), map.Pose({0, 0, 0}, 0.1),
                             map.Pose({0, 0, 0}, 0.2)};
  for (DataConfiguration* pose : p) map.Add(pose, 0.05);
  ASSERT_EQ(map.graph.GetElement(1)->GetNumNeighbour(), 2u);
  ASSERT_EQ(map.graph.GetElement(0)->GetNumNeighbour(), 1u);  // 0 and 2 lie too far apart
  for (int metric : {0, 1, 2}) {
    DataConfiguration start(p[0]), goal(p[2]);
    std::deque<DataConfiguration*> path =
        map.graph.FindPath_BinaryHeap(&start, &goal, true, false, metric);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[1], map.graph.GetElement(1)->GetIKData());
    const double expected = Roadmap::Diff(p[0], p[1], metric) + Roadmap::Diff(p[1], p[2], metric);
    EXPECT_NEAR(map.graph.GetElement(2)->GetCostFromStart(), expected, 1e-12) << metric;
  }
  // Start and goal nearest to one node: that node's pose alone.
  DataConfiguration start(p[1]), goal(p[1]);
  EXPECT_EQ(map.graph.FindPath_BinaryHeap(&start, &goal, true, false, 1).size(), 1u);
}

TEST(ConfigurationGraph, NearestConfigurations) {
  Roadmap map;
  DataConfiguration* query = map.Pose({0, 0, 0}, 0.0);
  // Elbow flexions at growing distance from the query, added out of order, and a twin.
  DataConfiguration* p2 = map.Pose({0, 0, 0}, 0.4);
  DataConfiguration* p1 = map.Pose({0, 0, 0}, 0.2);
  DataConfiguration* p3 = map.Pose({0, 0, 0}, 0.6);
  for (DataConfiguration* pose : {p2, p1, p3, p1}) map.Add(pose, 0.0);
  EXPECT_EQ(map.graph.GetNearestConfiguration(query, 1), map.graph.GetElement(1));
  std::vector<ConfigurationGraphElement*> two = map.graph.GetNearestConfigurations(query, 1, 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], map.graph.GetElement(3));  // of equal differences the later node first
  EXPECT_EQ(two[1], map.graph.GetElement(1));
  std::vector<ConfigurationGraphElement*> all = map.graph.GetNearestConfigurations(query, 1, 10);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2], map.graph.GetElement(0));
  EXPECT_EQ(all[3], map.graph.GetElement(2));
  ConfigurationGraph empty("empty", map.chain, &map.scene);
  EXPECT_EQ(empty.GetNearestConfiguration(query, 1), nullptr);
  EXPECT_TRUE(empty.GetNearestConfigurations(query, 1, 3).empty());
  EXPECT_EQ(empty.ConvertToValid(query, true, true, false, 1), 0u);
  DataConfiguration start(query), goal(query);
  EXPECT_TRUE(empty.FindPath_BinaryHeap(&start, &goal, false, true, 1).empty());
}

TEST(ConfigurationGraph, ConvertToValid) {
  Roadmap map;
  DataConfiguration* node = map.Pose({0, 0, 0}, 0.3);
  map.Add(node, 0.1);
  DataConfiguration free(map.Pose({0, 0, 0}, 0.25));
  DataConfiguration kept(&free);
  EXPECT_EQ(map.graph.ConvertToValid(&free, false, false, false, 1), 0u);
  EXPECT_EQ(Roadmap::Diff(&free, &kept, 3), 0.0);

  DataConfiguration bent(map.Pose({0, 0, 0}, 2.5));
  ASSERT_TRUE(map.Collides(&bent));
  EXPECT_EQ(map.graph.ConvertToValid(&bent, false, false, false, 1), 1u);
  EXPECT_LT(Roadmap::Diff(&bent, node, 3), 1e-12);
  EXPECT_EQ(map.graph.GetNumElements(), 1u);  // result 1 adds nothing

  // A free pose away from the roadmap is added when asked.
  DataConfiguration out(map.Pose({0, -0.3, 0}, 0.3));
  EXPECT_EQ(map.graph.ConvertToValid(&out, false, true, false, 1), 0u);
  EXPECT_EQ(map.graph.GetNumElements(), 2u);
}

TEST(ConfigurationGraph, SamplingIsBoundedAndLoadingRefused) {
  Roadmap map;
  testing::internal::CaptureStdout();
  EXPECT_EQ(map.graph.Create(3, ConfigurationGraph::CS_Free, 0.2), 3u);
  testing::internal::GetCapturedStdout();
  for (unsigned long i = 0; i < 3; ++i)
    EXPECT_FALSE(map.Collides(map.graph.GetElement(i)->GetIKData()));
  // Without any collision test no pose collides: sampling near obstacles gives up.
  KestrumObject::SetParam(KestrumObject::SP_IKSelfCollisionTest, 0.0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(map.graph.Create(2, ConfigurationGraph::CS_NearObstacle, 0.2), 0u);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(map.graph.GetNumElements(), 3u);
  EXPECT_TRUE(StopsWith([&] { map.graph.LoadFromFile("map.cfg"); }, "0271"));
}

}  // namespace roadmaptest
