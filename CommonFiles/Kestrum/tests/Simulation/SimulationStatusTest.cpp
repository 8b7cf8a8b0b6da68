#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include <gtest/gtest.h>
#include <osg/Image>
#include <osgDB/ReadFile>
#include <osgViewer/Viewer>

#include "Foundation/KestrumObject.h"
#include "Human/Model/HumanModel.h"
#include "OsgOffscreen.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Tasks/TaskManager.h"
#include "TestSupport.h"

namespace {

// Hosts do not set the avatar's visibility themselves: it follows the task model.
template <class T, class = void>
struct HasPublicAvatarSwitch : std::false_type {};
template <class T>
struct HasPublicAvatarSwitch<T, std::void_t<decltype(std::declval<T&>().SetVisibleAvatar(true))>>
    : std::true_type {};
static_assert(!HasPublicAvatarSwitch<Simulation>::value);

std::string statusTextOf(Simulation& sim) {
  return sim.GetStatusText()->getText().createUTF8EncodedString();
}

}  // namespace

// The default human at level 1 and 0.5 s of simulated time, seen in a 1280 x 1024 view.
TEST(SimulationStatus, ReadsTheUserModelLevelAndTimeInTheTopRightCorner) {
  vantor::test::ScopedWorkDir dir;
  CVantorLibrary facade;
  facade.Init(0);
  Simulation& sim = *facade.GetSimulation();

  // Without a camera the text is still written; it keeps its place.
  KestrumObject::SetGlobalTime(0.5);
  sim.Update();
  EXPECT_EQ(statusTextOf(sim), "VUM: UserModel6 - Default.usi\nlevel: Kinematic\ntime: 0.50");

  osg::ref_ptr<osgViewer::Viewer> viewer = vantor::test::MakeOffscreenViewer(1280, 1024);
  ASSERT_TRUE(viewer.valid()) << "no graphics context (run under xvfb-run)";
  viewer->setSceneData(sim.GetOsgRepresentation());
  viewer->realize();
  platform::Camera camera("view", viewer->getCamera());
  sim.SetCamera(&camera);
  EXPECT_EQ(viewer->getCamera()->getComputeNearFarMode(),
            osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
  KestrumObject::SetSimulationLevel(2);
  KestrumObject::SetGlobalTime(12.345);
  sim.Update();
  EXPECT_EQ(statusTextOf(sim), "VUM: UserModel6 - Default.usi\nlevel: Dynamic\ntime: 12.35");
  EXPECT_EQ(sim.GetStatusText()->getPosition(), osg::Vec3(1265, 1009, 0));

  // One screenshot of the whole simulation, not blank.
  sim.TakeScreenshot("frame.png", false);
  viewer->frame();
  viewer->frame();
  osg::ref_ptr<osg::Image> image = osgDB::readRefImageFile("frame.png");
  ASSERT_TRUE(image.valid());
  EXPECT_EQ(image->s(), 1280);
  EXPECT_EQ(image->t(), 1024);
  const unsigned char* data = image->data();
  bool varied = false;
  for (unsigned i = 3; i < image->getTotalSizeInBytes() && !varied; ++i)
    varied = data[i] != data[i % 3];
  EXPECT_TRUE(varied);

  // The avatar shows while the task manager holds a task model: a reset without one hides it
  // (0x2003 dropped); once a model is loaded, the next reset adds back 0x2001 only.
  viewer->getCamera()->setCullMask(0xffffffff);
  sim.Reset();
  EXPECT_EQ(viewer->getCamera()->getCullMask(), 0xffffffffu & ~0x2003u);
  sim.GetTaskManager()->LoadTaskModelFile("Data/Scenarios/LookAtObject.usi");
  sim.Reset();
  EXPECT_EQ(viewer->getCamera()->getCullMask(), (0xffffffffu & ~0x2003u) | 0x2001u);
  // A placement from a task result moves the view camera.
  sim.SetCameraTransform(1, 2, 3, 90, 0, 0);
  const osg::Vec3d eye = osg::Vec3d(-4, 2, 3) * viewer->getCamera()->getViewMatrix();
  EXPECT_NEAR(eye.z(), -5, 1e-6);
  EXPECT_EQ(sim.GetCameraTransform().GetTranslation(), osg::Vec3d(1, 2, 3));
  sim.SetCamera(nullptr);
  sim.SetCameraTransform(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(sim.GetCameraTransform().GetRotation(), osg::Vec3d(0, 0, 0));
}

// The text is written at every update and laid out when it is drawn: each frame shows what the
// last update wrote, also when nothing asked for the text in between.
TEST(SimulationStatus, EachFrameShowsTheTextOfTheLastUpdate) {
  vantor::test::ScopedWorkDir dir;
  CVantorLibrary facade;
  facade.Init(0);
  Simulation& sim = *facade.GetSimulation();
  osg::ref_ptr<osgViewer::Viewer> viewer = vantor::test::MakeOffscreenViewer(640, 480);
  ASSERT_TRUE(viewer.valid()) << "no graphics context (run under xvfb-run)";
  viewer->setSceneData(sim.GetOsgRepresentation());
  viewer->realize();
  platform::Camera camera("view", viewer->getCamera());
  sim.SetCamera(&camera);
  // The drawable itself, as the viewer reaches it (not through GetStatusText).
  osg::Geode* geode = sim.GetOsgStatusDisplay()->getChild(0)->asGroup()->getChild(0)->asGeode();
  ASSERT_NE(geode, nullptr);
  const osgText::Text* drawn = dynamic_cast<const osgText::Text*>(geode->getDrawable(0));
  ASSERT_NE(drawn, nullptr);
  for (const double time : {1.0, 2.5, 7.25}) {
    KestrumObject::SetGlobalTime(time - 0.5);
    sim.Update();
    KestrumObject::SetGlobalTime(time);
    sim.Update();
    viewer->frame();
    std::ostringstream expected;
    expected << "VUM: UserModel6 - Default.usi\nlevel: Kinematic\ntime: " << std::fixed
             << std::setprecision(2) << time;
    EXPECT_EQ(drawn->getText().createUTF8EncodedString(), expected.str());
  }
  sim.SetCamera(nullptr);
}

// The colour follows the human at each step: yellow idle, orange disabled, red without a human.
TEST(SimulationStatus, ColourFollowsTheHuman) {
  vantor::test::ScopedWorkDir dir;
  CVantorLibrary facade;
  facade.Init(0);
  Simulation& sim = *facade.GetSimulation();
  sim.RunStep(false);
  EXPECT_EQ(sim.GetStatusText()->getColor(), osg::Vec4(1, 1, 0, 1));
  sim.GetHumanModel()->SetEnabled(false);
  sim.RunStep(false);
  EXPECT_EQ(sim.GetStatusText()->getColor(), osg::Vec4(1, 0.5, 0, 1));
  sim.GetHumanModel()->setFlagRemovedRecursive();
  KestrumNode::CleanUp();
  EXPECT_EQ(sim.GetHumanModel(), nullptr);
  sim.RunStep(false);
  EXPECT_EQ(sim.GetStatusText()->getColor(), osg::Vec4(1, 0, 0, 1));
  sim.Update();
  EXPECT_EQ(statusTextOf(sim).substr(0, 16), "VUM: Not Loaded\n");
}

// Each reset shows the avatar to the view camera while a task model is loaded and hides it
// otherwise: a scene alone leaves it hidden, its scenario shows it, a new scene hides it again.
TEST(SimulationStatus, ResetShowsTheAvatarOnlyWhileATaskModelIsLoaded) {
  vantor::test::ScopedWorkDir dir;
  CVantorLibrary facade;
  facade.Init(0);
  Simulation& sim = *facade.GetSimulation();
  platform::Camera camera("view");
  osg::Camera* view = camera.GetOSGCamera();
  sim.SetCamera(&camera);
  const unsigned start = 0x020031B1u;
  view->setCullMask(start);

  ASSERT_TRUE(sim.LoadSceneModel("Data/SceneModels/Kitchen.xml"));
  EXPECT_EQ(view->getCullMask(), start & ~0x2003u) << "a scene without a scenario";
  ASSERT_TRUE(facade.LoadSimScenario("Data/Scenarios/LookAtObject.xml"));
  EXPECT_EQ(view->getCullMask(), (start & ~0x2003u) | 0x2001u) << "its scenario loaded";
  sim.Reset();
  EXPECT_EQ(view->getCullMask(), (start & ~0x2003u) | 0x2001u) << "a reset with the scenario";
  ASSERT_TRUE(sim.LoadSceneModel("Data/SceneModels/Kitchen.xml"));
  EXPECT_EQ(view->getCullMask(), start & ~0x2003u) << "a new scene drops the scenario";
  sim.SetCamera(nullptr);
}
