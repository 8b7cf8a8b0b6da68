// The collision-avoidance manager on an arm whose torso box is the obstacle: repairing a pose,
// seeded two-tree and one-tree plans around the torso, shortening a plan, roadmaps, the time
// distribution, the collision-graph factories and the failures.
#include <string>

#include <gtest/gtest.h>

#include "Motion/Planning/CollisionGraph.h"
#include "Motion/Planning/ConfigurationGraph.h"
#include "Motion/Planning/RapidlyExploringTree.h"
#include "PlanningArm.h"
#include "PlanningFixtures.h"
#include "Scene/SceneModel.h"
#include "Scene/StaticObject.h"
#include "tests/support/FatalMessages.h"

namespace avoidancetest {

using kestrumtest::StopsWith;
using planningtest::PlanningArm;

// Upper arm raised sideways in front of the chest, elbow bent: the hand crosses in front of the
// torso; the goal is the same pose behind the back, and the straight move swings the forearm
// through the torso.
struct AroundTheTorso : PlanningArm {
  AroundTheTorso() {
    start = Pose({-1.5, 0.75, 0}, 1.2);
    goal = Pose({1.5, 0.75, 0}, 1.2);
    manager.SetRandomSeed(7);
  }
  // Every pose of the path is free, and so is every move between neighbours.
  void ExpectFree(const std::deque<DataConfiguration*>& path) {
    for (std::size_t i = 0; i < path.size(); ++i) {
      EXPECT_FALSE(Collides(path[i])) << "pose " << i;
      if (i > 0) {
        EXPECT_FALSE(MoveCollides(path[i - 1], path[i], 10)) << "move " << i;
      }
    }
  }
  static void Free(std::deque<DataConfiguration*>& path) {
    for (DataConfiguration* p : path) delete p;
    path.clear();
  }
  DataConfiguration* start = nullptr;
  DataConfiguration* goal = nullptr;
};

TEST(CollisionAvoidanceManager, TwoTreesMoveTheArmAroundTheTorso) {
  AroundTheTorso arm;
  ASSERT_FALSE(arm.Collides(arm.start));
  ASSERT_FALSE(arm.Collides(arm.goal));
  ASSERT_TRUE(arm.MoveCollides(arm.start, arm.goal, 20));

  testing::internal::CaptureStdout();
  std::deque<DataConfiguration*> path =
      arm.manager.ComputePath_RapidlyExploringTree_2(arm.start, arm.goal);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_GE(path.size(), 3u) << out;
  EXPECT_NE(out.find("Done! Nodes="), std::string::npos);
  EXPECT_LT(path.front()->GetDifferenceFrom(arm.start, DataConfiguration::DiffPosAbs), 1e-9);
  EXPECT_LT(path.back()->GetDifferenceFrom(arm.goal, DataConfiguration::DiffPosAbs), 1e-9);
  arm.ExpectFree(path);
  ASSERT_NE(arm.manager.GetRapidlyExploringTreeA(), nullptr);
  EXPECT_EQ(arm.manager.GetOsgGraphics()->getNumChildren(), 2u);

  // The same seed plans the same path.
  std::deque<DataConfiguration*> again =
      arm.manager.ComputePath_RapidlyExploringTree_2(arm.start, arm.goal);
  ASSERT_EQ(again.size(), path.size());
  for (std::size_t i = 0; i < path.size(); ++i)
    EXPECT_LT(again[i]->GetDifferenceFrom(path[i], DataConfiguration::DiffPosAbs), 1e-12);

  // Shortening keeps the ends and free poses (the roadmap tests its edges at ten samples per
  // metre of hand travel, more coarsely than the trees).
  const std::size_t before = path.size();
  arm.manager.OptimizePath_UsingConfigurationGraph(path);
  ASSERT_GE(path.size(), 2u);
  EXPECT_LT(path.size(), before);
  EXPECT_LT(path.front()->GetDifferenceFrom(arm.start, DataConfiguration::DiffPosAbs), 1e-9);
  EXPECT_LT(path.back()->GetDifferenceFrom(arm.goal, DataConfiguration::DiffPosAbs), 1e-9);
  for (DataConfiguration* pose : path) EXPECT_FALSE(arm.Collides(pose));
  arm.manager.OptimizePath_UsingExtrapolation(path);
  ASSERT_GE(path.size(), 2u);
  for (DataConfiguration* pose : path) EXPECT_FALSE(arm.Collides(pose));

  // Timed over the path, the fractions add up to one.
  double total = 0.0;
  std::vector<double> fractions =
      arm.manager.GetPathTimeDistribution(path, DataConfiguration::DiffPosAbs, &total);
  double sum = 0.0;
  for (double f : fractions) sum += f;
  EXPECT_NEAR(sum, 1.0, 1e-12);
  EXPECT_GT(total, 0.0);
  AroundTheTorso::Free(path);
  AroundTheTorso::Free(again);
}

TEST(CollisionAvoidanceManager, TwoTreeFailures) {
  AroundTheTorso arm;
  DataConfiguration* bent = arm.Pose({0, 0, 0}, 2.5);  // the forearm inside the torso
  ASSERT_TRUE(arm.Collides(bent));
  const struct {
    bool startColliding;
    const char* text;
  } cases[] = {{true, "path start is colliding\n"}, {false, "path end is colliding\n"}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    std::deque<DataConfiguration*> path =
        c.startColliding ? arm.manager.ComputePath_RapidlyExploringTree_2(bent, arm.goal)
                         : arm.manager.ComputePath_RapidlyExploringTree_2(arm.start, bent);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(path.empty());
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    EXPECT_EQ(arm.manager.GetRapidlyExploringTreeA(), nullptr);
  }

  // Two roots already exceed a node limit of one: the search stops before growing.
  KestrumObject::SetParam(KestrumObject::SP_RRTNodeLimit, 1);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(arm.manager.ComputePath_RapidlyExploringTree_2(arm.start, arm.goal).empty());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("failed!\n"), std::string::npos);
  KestrumObject::SetParam(KestrumObject::SP_RRTNodeLimit, 5000);

  DataConfiguration stranger(arm.goal);
  stranger.SetCreatorName("RightShoulder_RightWrist_1ef");
  EXPECT_TRUE(StopsWith(
      [&] { arm.manager.ComputePath_RapidlyExploringTree_2(arm.start, &stranger); }, "0226"));
  DataConfiguration strangerStart(arm.start);
  strangerStart.SetCreatorName("RightShoulder_RightWrist_1ef");
  EXPECT_TRUE(StopsWith(
      [&] { arm.manager.ComputePath_RapidlyExploringTree_1(&strangerStart, &stranger); }, "0227"));
}

// The one-tree search grows from the start until the goal connects: here from the hanging arm to
// the arm swung out sideways.
TEST(CollisionAvoidanceManager, OneTreeReachesTheGoal) {
  AroundTheTorso arm;
  DataConfiguration* hanging = arm.Pose({0, 0, 0}, 0.0);
  DataConfiguration* out = arm.Pose({0, -0.75, 0}, 0.0);
  testing::internal::CaptureStdout();
  std::deque<DataConfiguration*> path =
      arm.manager.ComputePath_RapidlyExploringTree_1(hanging, out);
  const std::string text = testing::internal::GetCapturedStdout();
  ASSERT_GE(path.size(), 2u);
  EXPECT_NE(text.find("Rapid Exploring Tree nodes: "), std::string::npos);
  EXPECT_LT(path.front()->GetDifferenceFrom(hanging, DataConfiguration::DiffPosAbs), 1e-9);
  EXPECT_LT(path.back()->GetDifferenceFrom(out, DataConfiguration::DiffPosAbs), 1e-9);
  arm.ExpectFree(path);
  AroundTheTorso::Free(path);

  // Round the torso the goal does not connect before the tree passes a small node limit: the
  // search ends with a warning instead of running on.
  KestrumObject::SetParam(KestrumObject::SP_RRTNodeLimit, 2);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(arm.manager.ComputePath_RapidlyExploringTree_1(arm.start, arm.goal).empty());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("0214"), std::string::npos);
  KestrumObject::SetParam(KestrumObject::SP_RRTNodeLimit, 5000);
}

TEST(CollisionAvoidanceManager, MakeCollisionFreeData) {
  PlanningArm arm;
  arm.manager.SetRandomSeed(3);
  DataConfiguration* free = arm.Pose({0, 0, 0}, 0.5);
  DataConfiguration kept(free);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(arm.manager.MakeCollisionFreeData(free, 1000, 1.0, 0.1, 2.0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Making collision free data... Done! [d=0.0]\n");
  EXPECT_EQ(free->GetDifferenceFrom(&kept, DataConfiguration::DiffQuatRel), 0.0);

  // A colliding pose with its hand's target just outside the torso; fewer than ten rounds run.
  DataConfiguration* bent = arm.Pose({0, 0, 0}, 2.5);
  const double target[3] = {0.3, -0.1, 0.7};
  arm.chain->SetTarget(0u, target);
  for (unsigned rounds : {0u, 5u}) {
    testing::internal::CaptureStdout();
    const bool made = arm.manager.MakeCollisionFreeData(bent, rounds, 1.0, 0.3, 2.0);
    const std::string out = testing::internal::GetCapturedStdout();
    if (rounds == 0) {
      EXPECT_FALSE(made);
      EXPECT_NE(out.find("Failed!\n"), std::string::npos);
    } else {
      EXPECT_TRUE(made) << out;
      EXPECT_FALSE(arm.Collides(bent));
    }
  }
  DataConfiguration stranger(bent);
  stranger.SetCreatorName("nobody");
  EXPECT_TRUE(
      StopsWith([&] { arm.manager.MakeCollisionFreeData(&stranger, 10, 1.0, 0.1, 1.0); }, "0228"));
}

TEST(CollisionAvoidanceManager, TimeDistribution) {
  PlanningArm arm;
  DataConfiguration* a = arm.Pose({0, 0, 0}, 0.0);
  DataConfiguration* b = arm.Pose({0, -0.5, 0}, 0.0);
  DataConfiguration* c = arm.Pose({0, -0.5, 0}, 1.0);
  const double ab = b->GetDifferenceFrom(a, DataConfiguration::DiffPosAbs);
  const double bc = c->GetDifferenceFrom(b, DataConfiguration::DiffPosAbs);
  const struct {
    std::deque<DataConfiguration*> path;
    std::vector<double> fractions;
    double total;
  } cases[] = {
      {{a, b}, {1.0}, ab},
      {{a, b, c}, {ab / (ab + bc), bc / (ab + bc)}, ab + bc},
      {{a, b, a}, {0.5, 0.5}, 2 * ab},  // back to the start: no division by zero
      {{a, a, a}, {0.5, 0.5}, 0.0},     // a path that does not move splits evenly
      {{}, {}, 0.0},
  };
  for (const auto& k : cases) {
    double total = -1.0;
    std::vector<double> f =
        arm.manager.GetPathTimeDistribution(k.path, DataConfiguration::DiffPosAbs, &total);
    ASSERT_EQ(f.size(), k.fractions.size());
    for (std::size_t i = 0; i < f.size(); ++i) EXPECT_NEAR(f[i], k.fractions[i], 1e-12);
    EXPECT_NEAR(total, k.total, 1e-12);
  }
  EXPECT_TRUE(StopsWith(
      [&] { arm.manager.GetPathTimeDistribution({a}, DataConfiguration::DiffPosAbs, nullptr); },
      "0368"));
}

TEST(CollisionAvoidanceManager, Roadmaps) {
  AroundTheTorso arm;
  testing::internal::CaptureStdout();
  arm.manager.CreateConfigurationGraph("arm", "LeftShoulder_LeftWrist_1ef", 10, true, "arm.cfg");
  testing::internal::GetCapturedStdout();
  ConfigurationGraph* roadmap = arm.manager.GetConfigurationGraph("arm");
  ASSERT_NE(roadmap, nullptr);
  EXPECT_EQ(arm.manager.GetConfigurationGraph(0u), roadmap);
  EXPECT_EQ(arm.manager.GetConfigurationGraph(1u), nullptr);
  ASSERT_EQ(roadmap->GetNumElements(), 9u);  // 8 near obstacles and 1 free
  for (unsigned long i = 0; i < roadmap->GetNumElements(); ++i) {
    EXPECT_FALSE(arm.Collides(roadmap->GetElement(i)->GetIKData()));
    EXPECT_EQ(roadmap->GetElement(i)->GetIndex(), i);
  }
  std::ifstream in("arm.cfg");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "NAME:\tarm");
  std::getline(in, line);
  EXPECT_EQ(line, "IKSET:\tLeftShoulder_LeftWrist_1ef");
  std::getline(in, line);
  EXPECT_EQ(line, "NODES:\t9");
  std::getline(in, line);
  EXPECT_EQ(line, "0\t0\t");

  // The roadmap path between two of its own nodes consists of roadmap poses.
  DataConfiguration s(roadmap->GetElement(0)->GetIKData());
  DataConfiguration g(roadmap->GetElement(8)->GetIKData());
  std::deque<DataConfiguration*> path = arm.manager.ComputePath_ConfigurationGraph("arm", &s, &g);
  for (DataConfiguration* p : path) EXPECT_FALSE(arm.Collides(p));
  AroundTheTorso::Free(path);

  EXPECT_TRUE(StopsWith(
      [&] {
        arm.manager.CreateConfigurationGraph("arm", "LeftShoulder_LeftWrist_1ef", 1, false, "");
      },
      "0221"));
  EXPECT_TRUE(StopsWith([&] { arm.manager.CreateConfigurationGraph("b", "nobody", 1, false, ""); },
                        "0222"));
  EXPECT_TRUE(StopsWith(
      [&] { arm.manager.CreateConfigurationGraph("c", "LeftShoulder_LeftWrist_1ef", 1, true, ""); },
      "0223"));
  EXPECT_TRUE(StopsWith([&] { arm.manager.LoadConfigurationGraph("arm.cfg"); }, "0224"));
  {
    std::ofstream other("other.cfg");
    other << "NAME:\tother\nIKSET:\tnobody\n";
  }
  EXPECT_TRUE(StopsWith([&] { arm.manager.LoadConfigurationGraph("other.cfg"); }, "0225"));
  {
    std::ofstream other("other.cfg");
    other << "NAME:\tother\nIKSET:\tLeftShoulder_LeftWrist_1ef\n";
  }
  EXPECT_TRUE(StopsWith([&] { arm.manager.LoadConfigurationGraph("other.cfg"); }, "0271"));
  EXPECT_TRUE(
      StopsWith([&] { arm.manager.ComputePath_ConfigurationGraph("none", &s, &g); }, "0227"));
}

// A scene lying at positive coordinates: a floor slab and a box on it.
TEST(CollisionAvoidanceManager, CollisionGraphFactories) {
  planningtest::Boxes world;
  SceneModel scene("scene");
  StaticObject* floor = new StaticObject("floor");
  ObjectGeometry* slab = new ObjectGeometry();
  double pos[3] = {0, 0, 0}, rot[4] = {0, 1, 0, 0}, size[3] = {4, 2, 0.1};
  slab->Create(ObjectGeometry::ST_Box, pos, rot, size, nullptr, osg::Vec4d(1, 1, 1, 1));
  slab->SetIsFloor(true);
  floor->AddGeometry(slab);
  floor->SetPosition(3, 2, 0.05);
  floor->SetRotation(0, 1, 0, 0);
  floor->Update();
  scene.AddStaticObject(floor);
  CollisionAvoidanceManager manager;
  manager.SetSceneModel(&scene);

  testing::internal::CaptureStdout();
  CollisionGraph* graph = manager.CreateCollisionGraph("walk", 2.0, true, nullptr, nullptr);
  CollisionGraph* plan = manager.CreateCollisionGraph2D("plan", 2.0, nullptr, nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_NEAR(graph->GetMin()[0], 0.0, 1e-12);
  EXPECT_NEAR(graph->GetMin()[1], 0.0, 1e-12);
  EXPECT_NEAR(graph->GetMin()[2], -0.01, 1e-12);
  // The scene's box comes from its drawings, in single precision.
  EXPECT_NEAR(graph->GetMax()[0], 5.0, 1e-6);
  EXPECT_NEAR(graph->GetMax()[2], 2.1, 1e-6);
  EXPECT_EQ(graph->GetNumElementsPerAxis(0), 10u);
  // The static objects' geometries, then the terrain.
  ASSERT_EQ(graph->GetObjectGeometryVec().size(), 2u);
  EXPECT_EQ(graph->GetObjectGeometryVec()[0], slab);
  EXPECT_EQ(graph->GetObjectGeometryVec()[1], scene.GetTerrainGeometry());
  EXPECT_EQ(plan->GetNumElementsPerAxis(2), 1u);
  EXPECT_EQ(plan->GetNeighbourhoodType(), CollisionGraph::NT_16);
  EXPECT_TRUE(plan->GetObjectGeometryVec().empty());  // floors are left out

  manager.AddCollisionGraph(graph);
  EXPECT_EQ(manager.GetCollisionGraph("walk"), graph);
  EXPECT_EQ(manager.GetCollisionGraph(0u), graph);
  EXPECT_EQ(manager.GetCollisionGraph(1u), nullptr);
  CollisionGraph twin("walk", CollisionGraph::NT_6);
  EXPECT_TRUE(StopsWith([&] { manager.AddCollisionGraph(&twin); }, "0219"));
  delete plan;
  scene.RemoveStaticObject(floor, true);
  KestrumNode::DeleteDetachedTree(floor);  // with its slab
}

}  // namespace avoidancetest
