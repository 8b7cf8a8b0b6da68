#include "Simulation/Simulation.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <osg/Image>
#include <osg/observer_ptr>
#include <osgDB/ReadFile>

#include "Camera/OrbitMotionModel.h"
#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/ViewContext.h"
#include "Human/Model/HumanModel.h"
#include "Motion/Planning/CollisionAvoidanceManager.h"
#include "OsgOffscreen.h"
#include "Scene/SceneModel.h"
#include "Simulation/Tasks/TaskManager.h"
#include "TestSupport.h"
#include "tests/support/DefaultHumanFiles.h"

TEST(SimulationRoot, BecomesTheRootAndTheCurrentSimulation) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  Simulation sim("MySim", 2);

  EXPECT_EQ(KestrumNode::t_root, static_cast<KestrumNode*>(&sim));
  EXPECT_EQ(KestrumObject::GetSimulationPointer(), &sim);
  EXPECT_EQ(sim.GetNodeClassType(), KestrumNode::CT_Simulation);
  EXPECT_EQ(sim.GetName(), "MySim");
  EXPECT_EQ(sim.GetMode(), 2);
  EXPECT_EQ(sim.GetSceneModel(), nullptr);
  EXPECT_EQ(sim.GetHumanModel(), nullptr);
  EXPECT_EQ(sim.GetWheelchairModel(), nullptr);

  // The world axes, the collision-avoidance drawings, the target box, the temporary group, the
  // label group, then the status display, under the simulation's scene-graph root.
  osg::Group* root = sim.GetOsgRepresentation();
  ASSERT_EQ(root->getNumChildren(), 6u);
  EXPECT_EQ(root->getChild(0), sim.GetOsgAxes());
  ASSERT_NE(sim.GetCollisionManager(), nullptr);
  EXPECT_EQ(root->getChild(1), sim.GetCollisionManager()->GetOsgGraphics());
  EXPECT_EQ(root->getChild(2), sim.GetOsgTargetBox());
  EXPECT_EQ(root->getChild(3), sim.GetOsgTmp());
  EXPECT_EQ(root->getChild(4), sim.GetOsgLabels());
  EXPECT_EQ(root->getChild(5), sim.GetOsgStatusDisplay());
  EXPECT_EQ(sim.GetOsgStatusDisplay()->getNodeMask(), 0x1000000u);
  EXPECT_EQ(sim.GetStatusText()->getText().createUTF8EncodedString(), "");
  EXPECT_NE(sim.GetOsgTmp(), sim.GetOsgLabels());
  EXPECT_EQ(sim.GetOsgAxes()->getName(), "Simulation_World_Axes");
  EXPECT_EQ(sim.GetOsgAxes()->getNodeMask(), 0x100u);
  EXPECT_EQ(sim.GetOsgAxes()->getNumChildren(), 3u);
  EXPECT_EQ(sim.GetOsgTargetBox()->getName(), "Simulation_targetBox");
  EXPECT_EQ(sim.GetOsgTargetBox()->getNodeMask(), 0x4000u);
  EXPECT_NEAR(sim.GetOsgTargetBox()->getMatrix().getTrans().z(), 2.0, 1e-12);
  EXPECT_EQ(sim.GetOdeMaxContacts(), 4u);

  // The camera slot holds what the host hands over, without owning it; a motion model given with
  // it is set to orbit one metre from its focal point and switched on.
  EXPECT_EQ(sim.GetCamera(), nullptr);
  EXPECT_EQ(sim.GetCameraMotionModel(), nullptr);
  platform::Camera camera("view");
  platform::OrbitMotionModel orbit;
  orbit.SetTarget(&camera);
  sim.SetCamera(&camera, &orbit);
  EXPECT_EQ(sim.GetCamera(), &camera);
  EXPECT_EQ(sim.GetCameraMotionModel(), &orbit);
  EXPECT_TRUE(orbit.IsEnabled());
  EXPECT_EQ(orbit.GetAngularRate(), 33.0);
  EXPECT_EQ(orbit.GetLinearRate(), -5.0);
  EXPECT_EQ(orbit.GetDistance(), 1.0);
  sim.SetCamera(nullptr);
  EXPECT_EQ(sim.GetCamera(), nullptr);
  EXPECT_EQ(sim.GetCameraMotionModel(), nullptr);

  // The process-wide space names the simulation as its owner.
  const ODEGeomUserData* data = static_cast<const ODEGeomUserData*>(
      dGeomGetData(reinterpret_cast<dGeomID>(KestrumObject::GetOdeSpaceGlobal())));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_node, static_cast<KestrumNode*>(&sim));
  EXPECT_EQ(data->m_text, "Simulation");

  KestrumNode::CleanUp();
  EXPECT_EQ(sim.GetNodeName(), "MySim");
}

// The lower layers reach the drawing groups and the camera through the view context, which the
// simulation keeps filled in while it lives and empties when it goes.
TEST(SimulationRoot, FillsInTheViewContextWhileItLives) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  const ViewContext& context = ViewContext::Current();
  EXPECT_EQ(context.GetOsgTmp(), nullptr);
  EXPECT_EQ(context.GetOsgLabels(), nullptr);
  EXPECT_EQ(context.GetCamera(), nullptr);

  platform::Camera camera("view");
  {
    Simulation sim("MySim", 2);
    EXPECT_EQ(context.GetOsgTmp(), sim.GetOsgTmp());
    EXPECT_EQ(context.GetOsgLabels(), sim.GetOsgLabels());
    EXPECT_EQ(context.GetCamera(), nullptr);
    sim.SetCamera(&camera);
    EXPECT_EQ(context.GetCamera(), &camera);
    sim.SetCamera(nullptr);
    EXPECT_EQ(context.GetCamera(), nullptr);
    sim.SetCamera(&camera);
  }
  EXPECT_EQ(context.GetOsgTmp(), nullptr);
  EXPECT_EQ(context.GetOsgLabels(), nullptr);
  EXPECT_EQ(context.GetCamera(), nullptr);
}

TEST(SimulationRoot, SecondSimulationIsFatal) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  Simulation first("MySim", 0);
  EXPECT_EXIT(Simulation("Other", 0), testing::ExitedWithCode(1), "ERROR 0560");
  EXPECT_NE(vantor::test::ReadFile(dir.File("Kestrum.log")).find(" \tERROR 0560\n"),
            std::string::npos);
}

// A destroyed simulation leaves no dangling root or current-simulation pointer behind, so the
// process may build the next one.
TEST(SimulationRoot, DestructionClearsTheRootAndTheSimulationPointer) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  delete new Simulation("MySim", 0);
  EXPECT_EQ(KestrumNode::t_root, nullptr);
  EXPECT_EQ(KestrumObject::GetSimulationPointer(), nullptr);
  Simulation again("Again", 0);
  EXPECT_EQ(KestrumNode::t_root, static_cast<KestrumNode*>(&again));
}

// Whatever the mode, a simulation deletes the scene, the task manager and the human it holds when
// it goes: the interface-use modes load scenes and humans too, and their nodes are not kept by
// anything else.
TEST(SimulationRoot, DestructionDeletesTheHeldNodesInEveryMode) {
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    vantor::test::ScopedWorkDir dir;
    KestrumObject::Initialize();
    osg::observer_ptr<osg::Group> scene, tasks, human;
    {
      Simulation sim("MySim", mode);
      sim.CreateSceneModel();
      kestrumtest::UseDefaultHumanFiles(sim);
      ASSERT_TRUE(sim.CreateHumanModel());
      ASSERT_NE(sim.GetTaskManager(), nullptr);
      scene = sim.GetSceneModel()->GetOsgSceneModelRoot();
      tasks = sim.GetTaskManager()->GetOsgGraphics();
      human = sim.GetHumanModel()->GetOsgRepresentation();
      ASSERT_TRUE(scene.valid() && tasks.valid() && human.valid());
    }
    EXPECT_FALSE(scene.valid());
    EXPECT_FALSE(tasks.valid());
    EXPECT_FALSE(human.valid());
  }
}

TEST(SimulationRoot, DestructionLogsTheTreeAndReleasesTheSpaceRecord) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  Simulation* sim = new Simulation("MySim", 0);
  KestrumNode::CleanUp();
  sim->GetOsgTmp()->addChild(new osg::Group);
  osg::ref_ptr<osg::Group> root = sim->GetOsgRepresentation();
  delete sim;

  EXPECT_EQ(root->getNumChildren(), 0u);
  EXPECT_EQ(dGeomGetData(reinterpret_cast<dGeomID>(KestrumObject::GetOdeSpaceGlobal())), nullptr);
  const std::string log = vantor::test::ReadFile(dir.File("Kestrum.log"));
  const std::size_t tree = log.find("Printing Dependency Tree...\n");
  const std::size_t end = log.find(" \tSimulation is terminated. Thank you!\n");
  ASSERT_NE(tree, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  EXPECT_LT(tree, end);
  EXPECT_NE(log.find("Simulation:MySim(", tree), std::string::npos);
}

TEST(SimulationScreenshot, WritesTheNextFrameOfItsCameraUnderTheLastNameAndMode) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  Simulation sim("MySim", 0);
  // Without a camera the request waits: nothing draws, nothing is written.
  sim.TakeScreenshot("early.png", false);

  osg::ref_ptr<osgViewer::Viewer> viewer = vantor::test::MakeOffscreenViewer(32, 24);
  ASSERT_TRUE(viewer.valid()) << "no graphics context (run under xvfb-run)";
  viewer->setSceneData(new osg::Group);
  viewer->realize();
  platform::Camera camera("view", viewer->getCamera());
  sim.SetCamera(&camera);
  EXPECT_EQ(camera.GetNumPostDrawCallbacks(), 1u);

  // Two requests before one frame: one file, under the second name and in its mode.
  sim.TakeScreenshot("colour.png", false);
  sim.TakeScreenshot("depth.png", true);
  viewer->frame();
  EXPECT_FALSE(std::filesystem::exists("early.png"));
  EXPECT_FALSE(std::filesystem::exists("colour.png"));
  osg::ref_ptr<osg::Image> depth = osgDB::readRefImageFile("depth.png");
  ASSERT_TRUE(depth.valid());
  EXPECT_EQ(depth->s(), 32);
  EXPECT_EQ(osg::Image::computeNumComponents(depth->getPixelFormat()), 1u);

  // Each request is good for one frame.
  std::filesystem::remove("depth.png");
  viewer->frame();
  EXPECT_FALSE(std::filesystem::exists("depth.png"));

  sim.TakeScreenshot("colour.png", false);
  viewer->frame();
  osg::ref_ptr<osg::Image> colour = osgDB::readRefImageFile("colour.png");
  ASSERT_TRUE(colour.valid());
  EXPECT_EQ(colour->getPixelFormat(), GLenum(GL_RGB));
}
