// The collision-avoidance manager on an arm whose torso box is the obstacle: repairing a pose,
// seeded two-tree and one-tree plans around the torso, shortening a plan, roadmaps, the time
// distribution, the collision-graph factories and the failures.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Motion/Planning/CollisionGraph.h"
#include "Motion/Planning/CollisionGraphElement.h"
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

// Every element of the two graphs, with its links and costs (named by grid slot), the same.
void ExpectSameGraph(const CollisionGraph& a, const CollisionGraph& b) {
  for (int axis = 0; axis < 3; ++axis) {
    ASSERT_EQ(a.GetNumElementsPerAxis(axis), b.GetNumElementsPerAxis(axis));
    EXPECT_EQ(a.GetMin()[axis], b.GetMin()[axis]);
    EXPECT_EQ(a.GetMax()[axis], b.GetMax()[axis]);
    EXPECT_EQ(a.GetVoxelSize(axis), b.GetVoxelSize(axis));
    EXPECT_EQ(a.GetAxisCost(axis), b.GetAxisCost(axis));
  }
  EXPECT_EQ(a.GetObjectGeometryVec(), b.GetObjectGeometryVec());
  unsigned elements = 0, links = 0;
  for (unsigned x = 0; x < a.GetNumElementsPerAxis(0); ++x)
    for (unsigned y = 0; y < a.GetNumElementsPerAxis(1); ++y)
      for (unsigned z = 0; z < a.GetNumElementsPerAxis(2); ++z) {
        const CollisionGraphElement* e = a.GetElementAt(x, y, z);
        const CollisionGraphElement* f = b.GetElementAt(x, y, z);
        ASSERT_EQ(e == nullptr, f == nullptr) << x << " " << y << " " << z;
        if (!e) continue;
        ++elements;
        EXPECT_NE(e, f);
        EXPECT_EQ(e->IsPassable(), f->IsPassable());
        EXPECT_EQ(e->IsFloor(), f->IsFloor());
        EXPECT_EQ(e->IsToBeIgnored(), f->IsToBeIgnored());
        for (int k = 0; k < 3; ++k) EXPECT_EQ(e->GetCenterPtr()[k], f->GetCenterPtr()[k]);
        ASSERT_EQ(e->GetNumOfNeighbours(), f->GetNumOfNeighbours());
        for (unsigned n = 0; n < e->GetNumOfNeighbours(); ++n) {
          ++links;
          const CollisionGraphElement* en = e->GetNeighbourAt(n);
          const CollisionGraphElement* fn = f->GetNeighbourAt(n);
          for (int k = 0; k < 3; ++k) EXPECT_EQ(en->GetIdx()[k], fn->GetIdx()[k]);
          // A link stays within its own graph.
          EXPECT_EQ(fn, b.GetElementAt(fn->GetIdxX(), fn->GetIdxY(), fn->GetIdxZ()));
          EXPECT_EQ(e->GetCostFromTravellingToNeighbourAt(n),
                    f->GetCostFromTravellingToNeighbourAt(n));
        }
      }
  EXPECT_GT(elements, 0u);
  EXPECT_GT(links, 0u);
}

// A floor slab (4 x 2 m) with a platform (a floor too, 0.4 m tall) standing on it, as one static
// object each.
struct SlabAndBox {
  explicit SlabAndBox(double boxX) : scene("scene") {
    floor = Add("floor", 4, 2, 0.1, 3, 2, 0.05, true);
    block = Add("platform", 0.6, 0.6, 0.4, boxX, 2, 0.3, true);
  }
  ~SlabAndBox() {
    for (StaticObject* object : {floor, block}) {
      scene.RemoveStaticObject(object, true);
      KestrumNode::DeleteDetachedTree(object);
    }
  }
  StaticObject* Add(const char* name, double sx, double sy, double sz, double x, double y, double z,
                    bool isFloor) {
    StaticObject* object = new StaticObject(name);
    ObjectGeometry* geometry = new ObjectGeometry();
    double pos[3] = {0, 0, 0}, rot[4] = {0, 1, 0, 0}, size[3] = {sx, sy, sz};
    geometry->Create(ObjectGeometry::ST_Box, pos, rot, size, nullptr, osg::Vec4d(1, 1, 1, 1));
    geometry->SetIsFloor(isFloor);
    object->AddGeometry(geometry);
    object->SetPosition(x, y, z);
    object->SetRotation(0, 1, 0, 0);
    object->Update();
    scene.AddStaticObject(object);
    return object;
  }
  // What the gait module asks for, and the graph built anew beside it.
  void Floors(std::unique_ptr<CollisionGraph>& shared, std::unique_ptr<CollisionGraph>& built) {
    CollisionAvoidanceManager manager;
    manager.SetSceneModel(&scene);
    const double lo[3] = {0, 0, 0}, hi[3] = {6, 4, 1};
    testing::internal::CaptureStdout();
    shared.reset(manager.CreateFloorGraph("walk", 4.0, lo, hi));
    built.reset(manager.CreateCollisionGraph("built", 4.0, true, lo, hi));
    testing::internal::GetCapturedStdout();
  }
  SceneModel scene;
  StaticObject* floor;
  StaticObject* block;
};

// Each walker of a scene gets a copy of the floor graph built once, equal to one built anew and
// its own to mark; a static object moved, or another scene, gets its own graph, never another's
// (blocked: the platform raises the column's floor).
TEST(CollisionAvoidanceManager, FloorGraphsAreSharedWithinOneSceneAsItStands) {
  planningtest::Boxes world;
  SlabAndBox one(2.0);
  std::unique_ptr<CollisionGraph> first, built, second, again;
  one.Floors(first, built);
  ExpectSameGraph(*built, *first);
  EXPECT_EQ(first->GetName(), "walk");
  // A walker marks its copy; the next copy is as the graph was built.
  for (unsigned x = 0; x < first->GetNumElementsPerAxis(0); ++x)
    for (unsigned y = 0; y < first->GetNumElementsPerAxis(1); ++y)
      for (unsigned z = 0; z < first->GetNumElementsPerAxis(2); ++z)
        if (CollisionGraphElement* e = first->GetElementAt(x, y, z)) e->SetToBeIgnored(true);
  one.Floors(second, built);
  ExpectSameGraph(*built, *second);

  // The box moved along the slab: the graph of the scene as it now stands.
  one.block->SetPosition(4.0, 2, 0.3);
  one.block->Update();
  one.Floors(again, built);
  ExpectSameGraph(*built, *again);
  // Whether the column at (x, 2) keeps its floor element above the slab's voxel layer.
  const auto blocked = [](const CollisionGraph& g, double x) {
    const double p[3] = {x, 2.0, 0.0};
    int idx[3];
    const_cast<CollisionGraph&>(g).GetNearestElement(p, idx);
    for (unsigned z = g.GetNumElementsPerAxis(2); z-- > 0;)
      if (g.GetElementAt(unsigned(idx[0]), unsigned(idx[1]), z)) return z > 1;
    return false;
  };
  EXPECT_TRUE(blocked(*second, 2.0));
  EXPECT_FALSE(blocked(*again, 2.0));
  EXPECT_TRUE(blocked(*again, 4.0));

  // Another scene of the same objects in other places, taken in turn with the first.
  SlabAndBox other(3.0);
  std::unique_ptr<CollisionGraph> theirs, ours;
  other.Floors(theirs, built);
  ExpectSameGraph(*built, *theirs);
  one.Floors(ours, built);
  ExpectSameGraph(*built, *ours);
  EXPECT_TRUE(blocked(*theirs, 3.0));
  EXPECT_FALSE(blocked(*ours, 3.0));
}

}  // namespace avoidancetest
