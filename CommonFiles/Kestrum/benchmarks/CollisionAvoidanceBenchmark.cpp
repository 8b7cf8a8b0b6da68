// Collision avoidance on the kitchen scene (Data/SceneModels/Kitchen.xml) and on an arm built in
// code:
//   KitchenGraph/FloorOnly       building the walking graph: 0.1 m voxels, floor-only columns;
//   KitchenGraph/Full3D          building the 3-D graph of the same scene at 0.1 m;
//   KitchenGraph/AStar           an A* search across the kitchen on the walking graph, after a
//                                walker (0.4 x 0.4 x 1.7 m) marked where it cannot stand; the
//                                path length (m) and its element count are counters;
//   ArmPlan/TwoTrees             the seeded two-tree plan that swings the forearm of the test arm
//                                from in front of the torso to behind it; the path's pose count,
//                                the trees' node count and the hand's travel (m) are counters.
#include <benchmark/benchmark.h>

#include <deque>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <ode/ode.h>

#include "BenchmarkFolder.h"
#include "Motion/Planning/CollisionAvoidanceManager.h"
#include "Motion/Planning/CollisionGraph.h"
#include "Motion/Planning/RapidlyExploringTree.h"
#include "Scene/SceneModel.h"
#include "Simulation/Simulation.h"
#include "tests/Motion/Planning/PlanningArm.h"

namespace {

planningtest::PlanningArm* g_arm = nullptr;
Simulation* g_simulation = nullptr;

// Keeps the graph's and the planner's progress lines out of the benchmark's table.
class QuietOutput {
 public:
  QuietOutput() : m_saved(std::cout.rdbuf(m_sink.rdbuf())) {}
  ~QuietOutput() { std::cout.rdbuf(m_saved); }
  // The destructor gives the console its buffer back: a copy would do it a second time.
  QuietOutput(const QuietOutput&) = delete;
  QuietOutput& operator=(const QuietOutput&) = delete;

 private:
  std::ostringstream m_sink;
  std::streambuf* m_saved;
};

CollisionAvoidanceManager& kitchenManager() {
  static CollisionAvoidanceManager manager;
  manager.SetSceneModel(g_simulation->GetSceneModel());
  return manager;
}

void buildGraph(benchmark::State& state, bool floorOnly) {
  QuietOutput quiet;
  std::size_t elements = 0;
  for (auto _ : state) {
    std::unique_ptr<CollisionGraph> graph(
        kitchenManager().CreateCollisionGraph("kitchen", 10.0, floorOnly, nullptr, nullptr));
    elements = std::size_t(graph->GetNumElementsPerAxis(0)) * graph->GetNumElementsPerAxis(1) *
               graph->GetNumElementsPerAxis(2);
    benchmark::DoNotOptimize(graph.get());
  }
  state.counters["voxels"] = double(elements);
}

void BM_KitchenFloorGraph(benchmark::State& state) { buildGraph(state, true); }
void BM_Kitchen3DGraph(benchmark::State& state) { buildGraph(state, false); }

void BM_KitchenAStar(benchmark::State& state) {
  QuietOutput quiet;
  std::unique_ptr<CollisionGraph> graph(
      kitchenManager().CreateCollisionGraph("walk", 10.0, true, nullptr, nullptr));
  dGeomID walker = dCreateBox(nullptr, 0.4, 0.4, 1.7);
  graph->OptimizeWalkingGraph(walker, 0.0);
  dGeomDestroy(walker);
  const double from[3] = {-2.6, -2.1, 0.0}, to[3] = {2.6, 2.1, 0.0};
  CollisionGraphElement* start = graph->GetNearestElement_Floor(from, 2);
  CollisionGraphElement* goal = graph->GetNearestElement_Floor(to, 2);
  if (!start || !goal) {
    state.SkipWithError("no floor element near the corners");
    return;
  }
  const double a[3] = {start->GetCenterPtr()[0], start->GetCenterPtr()[1],
                       start->GetCenterPtr()[2]};
  const double b[3] = {goal->GetCenterPtr()[0], goal->GetCenterPtr()[1], goal->GetCenterPtr()[2]};
  double length = 0.0;
  std::deque<CollisionGraphElement*> path;
  for (auto _ : state) length = graph->FindPath_BinaryHeap(a, b, &path);
  state.counters["path_m"] = length;
  state.counters["elements"] = double(path.size());
}

void BM_ArmTwoTrees(benchmark::State& state) {
  QuietOutput quiet;
  planningtest::PlanningArm& arm = *g_arm;
  DataConfiguration* start = arm.Pose({-1.5, 0.75, 0}, 1.2);
  DataConfiguration* goal = arm.Pose({1.5, 0.75, 0}, 1.2);
  double poses = 0.0, nodes = 0.0, travel = 0.0;
  for (auto _ : state) {
    arm.manager.SetRandomSeed(7);
    std::deque<DataConfiguration*> path =
        arm.manager.ComputePath_RapidlyExploringTree_2(start, goal);
    poses = double(path.size());
    nodes = double(arm.manager.GetRapidlyExploringTreeA()->GetNumNodes() +
                   arm.manager.GetRapidlyExploringTreeB()->GetNumNodes());
    travel = 0.0;
    for (std::size_t i = 1; i < path.size(); ++i)
      travel += path[i]->GetDifferenceFrom(path[i - 1], DataConfiguration::DiffPosAbsEffector);
    for (DataConfiguration* pose : path) delete pose;
  }
  state.counters["poses"] = poses;
  state.counters["tree_nodes"] = nodes;
  state.counters["hand_travel_m"] = travel;
}

}  // namespace

BENCHMARK(BM_KitchenFloorGraph)->Name("KitchenGraph/FloorOnly")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kitchen3DGraph)->Name("KitchenGraph/Full3D")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitchenAStar)->Name("KitchenGraph/AStar")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArmTwoTrees)->Name("ArmPlan/TwoTrees")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The library's log goes to a temporary folder (BenchmarkFolder.h), not the build folder.
  benchsupport::TemporaryRunFolder folder("kestrum-planning-benchmark", argc, argv);
  // The arm's set-up starts the process state afresh, so it comes before the simulation.
  std::unique_ptr<planningtest::PlanningArm> arm(new planningtest::PlanningArm());
  g_arm = arm.get();
  std::unique_ptr<Simulation> simulation;
  {
    QuietOutput quiet;
    simulation.reset(new Simulation("benchmark", 0));
    if (!simulation->LoadSceneModel("Data/SceneModels/Kitchen.xml")) return 1;
  }
  g_simulation = simulation.get();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
