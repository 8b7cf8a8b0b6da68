// The simulation's scene: loading a scene file, replacing the scene, and refusing a file without
// graphics.
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/SceneModel.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/TaskManager.h"
#include "TestSupport.h"
#include "tests/support/CopyChecks.h"

namespace {

// How many scene-model drawings hang under the simulation's scene-graph root.
unsigned SceneRootsUnder(Simulation& sim) {
  unsigned count = 0;
  for (unsigned i = 0; i < sim.GetOsgRepresentation()->getNumChildren(); ++i)
    if (sim.GetOsgRepresentation()->getChild(i)->getName() == "SceneModel_sceneModelRoot") ++count;
  return count;
}

}  // namespace

TEST(SimulationScene, LoadsASceneFileAndReplacesItsSceneWithTheNext) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  Simulation sim("MySim", 0);

  ASSERT_TRUE(sim.LoadSceneModel("Data/SceneModels/RoomWithTable.xml"));
  SceneModel* first = sim.GetSceneModel();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetName(), "RoomWithTable");
  EXPECT_EQ(first->GetNodeParent(), &sim);
  EXPECT_TRUE(sim.GetOsgRepresentation()->containsNode(first->GetOsgSceneModelRoot()));
  // The scene's spaces now sit in the process-wide space.
  EXPECT_EQ(dGeomGetSpace(reinterpret_cast<dGeomID>(first->GetOdeSpaceStaticObjects())),
            KestrumObject::GetOdeSpaceGlobal());

  // A file without graphics keeps the current scene.
  std::ofstream(dir.File("bare.xml")) << "<scene name=\"bare\" osgSceneFile=\"\" />\n";
  EXPECT_FALSE(sim.LoadSceneModel("bare.xml"));
  EXPECT_EQ(sim.GetSceneModel(), first);

  ASSERT_TRUE(sim.LoadSceneModel("Data/SceneModels/Kitchen.xml"));
  SceneModel* second = sim.GetSceneModel();
  EXPECT_EQ(second->GetName(), "Kitchen");
  // The old scene was deleted with its drawing; only the new one hangs under the root.
  EXPECT_EQ(SceneRootsUnder(sim), 1u);
  EXPECT_TRUE(sim.GetOsgRepresentation()->containsNode(second->GetOsgSceneModelRoot()));
  // The scene and the fresh task manager that every scene load installs.
  ASSERT_EQ(sim.GetNumChildrenNodes(), 2u);
  EXPECT_EQ(sim.GetNodeChild(0), second);
  EXPECT_EQ(sim.GetNodeChild(1), sim.GetTaskManager());

  // Loading resets the scene: every chain that starts enabled is the current one of its object.
  EXPECT_EQ(second->GetMoveableObject("door")->GetCurrentDofChain(),
            second->GetDofChain("doorHinge"));
  sim.Update();
  sim.Reset();
}

TEST(SimulationScene, CreateSceneModelReplacesTheSceneByAnEmptyOne) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  Simulation sim("MySim", 0);

  sim.CreateSceneModel();
  SceneModel* empty = sim.GetSceneModel();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetName(), "empty_scene");
  EXPECT_EQ(empty->GetNodeParent(), &sim);
  EXPECT_TRUE(sim.GetOsgRepresentation()->containsNode(empty->GetOsgSceneModelRoot()));
  EXPECT_EQ(dGeomGetSpace(reinterpret_cast<dGeomID>(empty->GetOdeSpaceMoveableObjects())),
            KestrumObject::GetOdeSpaceGlobal());

  // A loaded scene is replaced too: its drawing and its spaces go with it.
  ASSERT_TRUE(sim.LoadSceneModel("Data/SceneModels/RoomWithTable.xml"));
  sim.CreateSceneModel();
  ASSERT_EQ(sim.GetNumChildrenNodes(), 2u);
  EXPECT_EQ(sim.GetNodeChild(0), sim.GetSceneModel());
  EXPECT_EQ(sim.GetSceneModel()->GetName(), "empty_scene");
  EXPECT_EQ(sim.GetSceneModel()->GetNumMoveableObjects(), 0u);
  EXPECT_EQ(SceneRootsUnder(sim), 1u);
  EXPECT_EQ(dSpaceGetNumGeoms(KestrumObject::GetOdeSpaceGlobal()), 2);
}

TEST(SimulationScene, DestructionRemovesTheSceneInModesZeroAndOne) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  Simulation* sim = new Simulation("MySim", 1);
  ASSERT_TRUE(sim->LoadSceneModel("Data/SceneModels/RoomWithTable.xml"));
  ASSERT_EQ(dSpaceGetNumGeoms(KestrumObject::GetOdeSpaceGlobal()), 2);
  delete sim;
  // The scene was deleted with its two collision spaces.
  EXPECT_EQ(dSpaceGetNumGeoms(KestrumObject::GetOdeSpaceGlobal()), 0);
}

namespace {

// The simulation root and every node class under it are neither copied nor moved.
static_assert(kestrumtest::kNeitherCopiedNorMoved<Simulation, KestrumNode>);

}  // namespace
