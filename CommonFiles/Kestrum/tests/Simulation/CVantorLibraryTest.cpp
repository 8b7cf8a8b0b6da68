#include "Simulation/CVantorLibrary.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <opencv2/core.hpp>
#include <osg/Group>
#include <osg/MatrixTransform>

#include "Body/BoneHuman.h"
#include "ChildProcess.h"
#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/ViewContext.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/HumanModelInfo.h"
#include "Scene/SceneModel.h"
#include "Scene/StaticObject.h"
#include "TestSupport.h"
#include "tests/support/FatalMessages.h"

namespace {

// The entry interface has no data and copies member-wise; the facade owns its simulation and is
// not copied (two facades would delete one simulation).
static_assert(std::is_copy_assignable_v<CVantor>);
static_assert(!std::is_copy_constructible_v<CVantorLibrary> &&
              !std::is_copy_assignable_v<CVantorLibrary>);

const char* const kFacadeDefaultUser = "Data/UserModels/UserModel6 - Default.usi";

// The node-label group of a test: counts what is hung under it, or ends the process at once with
// status 3 when it is a tripwire.
class LabelGroup : public osg::Group {
 public:
  explicit LabelGroup(bool tripwire) : m_tripwire(tripwire) {}
  bool addChild(osg::Node* child) override {
    if (m_tripwire) _exit(3);
    ++m_added;
    return osg::Group::addChild(child);
  }
  int Added() const { return m_added; }

 private:
  bool m_tripwire;
  int m_added = 0;
};

// Hangs the group in place of the simulation's label group.
void UseLabelGroup(osg::Group* labels) {
  ViewContext::Current().SetGroups(ViewContext::Current().GetOsgTmp(), labels);
}

}  // namespace

TEST(CVantorLibrary, InstanceIsOneObjectAndTheExportsMakeNewOnes) {
  EXPECT_EQ(&CVantorLibrary::Instance(), &CVantorLibrary::Instance());
  std::unique_ptr<CVantorLibrary> a(static_cast<CVantorLibrary*>(GetVantorInstance()));
  std::unique_ptr<CVantorLibrary> b(static_cast<CVantorLibrary*>(GetVantorLibrary()));
  EXPECT_NE(a.get(), b.get());
  EXPECT_NE(a.get(), &CVantorLibrary::Instance());
  EXPECT_EQ(a->GetSimulation(), nullptr);
  EXPECT_EQ(a->GetScene(), nullptr);
  EXPECT_FALSE(a->isVisualSimulationEnabled());
  EXPECT_FALSE(a->isHearingSimulationEnabled());
}

// Init builds "MySim" with the default human of the data set, kinematic, without body collisions.
TEST(CVantorLibrary, InitBuildsTheSimulationAndTheDefaultHuman) {
  vantor::test::ScopedWorkDir dir;
  CVantorLibrary facade;
  facade.EnableVisualSimulation();
  facade.EnableHearingSimulation();
  facade.Init(0);

  Simulation* sim = facade.GetSimulation();
  ASSERT_NE(sim, nullptr);
  EXPECT_EQ(sim->GetName(), "MySim");
  EXPECT_EQ(sim->GetMode(), 0);
  EXPECT_EQ(KestrumObject::GetSimulationLevel(), 1);
  EXPECT_EQ(KestrumObject::GetParam(KestrumObject::SP_BodyCollidesWithStatic), 0.0);
  EXPECT_EQ(KestrumObject::GetParam(KestrumObject::SP_BodyCollidesWithMoveable), 0.0);
  EXPECT_EQ(KestrumObject::GetParam(KestrumObject::SP_CollisionAvoidance), 0.0);
  EXPECT_FALSE(facade.isVisualSimulationEnabled());
  EXPECT_TRUE(facade.isHearingSimulationEnabled());

  HumanModel* human = facade.GetHumanModel();
  ASSERT_NE(human, nullptr);
  EXPECT_EQ(human->GetNodeParent(), static_cast<KestrumNode*>(sim));
  EXPECT_GT(human->GetInfo()->m_numBones, 0u);
  EXPECT_EQ(sim->GetHumanAvatarType(), Cal3DModule::MT_RamsisMan);
  // The human's drawing hangs under the simulation's root, after its own groups.
  osg::Group* root = sim->GetOsgRepresentation();
  EXPECT_TRUE(root->containsNode(human->GetOsgRepresentation()));
  EXPECT_EQ(KestrumObject::GetGlobalTime(), 0.0);

  // A second Init, on any facade, meets the living simulation.
  EXPECT_EXIT(CVantorLibrary().Init(0), testing::ExitedWithCode(1), "0560");
}

// A second Init is refused before it resets anything: with a fatal handler that returns to the
// host, the living simulation keeps its rigid-body world and space, the facade its simulation and
// scene, and the library its parameters and log.
TEST(CVantorLibrary, ARefusedSecondInitLeavesTheLivingSimulationWhole) {
  vantor::test::ScopedWorkDir dir;
  CVantorLibrary facade;
  facade.Init(0);
  Simulation* sim = facade.GetSimulation();
  osg::ref_ptr<osg::MatrixTransform> scene = new osg::MatrixTransform;
  facade.SetScene(scene.get());
  // Marks that a reset would lose: the simulation's data on its space, a gravity and a parameter
  // of the host's own.
  void* spaceData = dGeomGetData(reinterpret_cast<dGeomID>(KestrumObject::GetOdeSpaceGlobal()));
  ASSERT_NE(spaceData, nullptr);
  dWorldSetGravity(KestrumObject::GetOdeWorldGlobal(), 0, 0, -1.5);
  KestrumObject::SetParam(KestrumObject::SP_Factor, 2.5);
  const std::string logBefore = vantor::test::ReadFile(dir.File("Kestrum.log"));

  KestrumObject::FatalErrorHandler previous =
      KestrumObject::SetFatalErrorHandler(&KestrumObject::ThrowingFatalErrorHandler);
  for (Simulation::Mode mode : {0, 2}) {
    CVantorLibrary other;
    EXPECT_THROW(other.Init(mode), KestrumFatalError);
    EXPECT_EQ(other.GetSimulation(), nullptr);
    EXPECT_THROW(facade.Init(mode), KestrumFatalError);
  }
  KestrumObject::SetFatalErrorHandler(previous);

  EXPECT_EQ(facade.GetSimulation(), sim);
  EXPECT_EQ(facade.GetScene(), scene.get());
  EXPECT_EQ(KestrumNode::t_root, static_cast<KestrumNode*>(sim));
  EXPECT_EQ(KestrumObject::GetSimulationPointer(), sim);
  EXPECT_EQ(dGeomGetData(reinterpret_cast<dGeomID>(KestrumObject::GetOdeSpaceGlobal())), spaceData);
  dVector3 gravity;
  dWorldGetGravity(KestrumObject::GetOdeWorldGlobal(), gravity);
  EXPECT_EQ(gravity[2], -1.5);
  EXPECT_EQ(KestrumObject::GetParam(KestrumObject::SP_Factor), 2.5);
  EXPECT_EQ(KestrumObject::GetParam(KestrumObject::SP_CollisionAvoidance), 0.0);
  const std::string log = vantor::test::ReadFile(dir.File("Kestrum.log"));
  EXPECT_EQ(log.compare(0, logBefore.size(), logBefore), 0) << log;
  EXPECT_NE(log.find(" \tERROR 0560\n", logBefore.size()), std::string::npos) << log;

  // It still runs, and ends with the facade.
  ASSERT_NE(facade.GetHumanModel(), nullptr);
  sim->Update();
  EXPECT_TRUE(sim->RunStep(true));
}

TEST(CVantorLibrary, LoadUserModelChangesOnlyTheCurrentUserModel) {
  vantor::test::ScopedWorkDir dir;
  CVantorLibrary facade;
  facade.Init(0);
  const std::string before = facade.GetHumanModel()->GetInfo()->m_strUserModelFile;
  const char* older = "Data/UserModels/UserModel7 - Older Adult.usi";
  EXPECT_TRUE(facade.LoadUserModel(older));
  Simulation* sim = facade.GetSimulation();
  EXPECT_EQ(sim->GetHumanFile_UserModelCurrent(), older);
  EXPECT_EQ(sim->GetHumanFile_UserModelDefault(), kFacadeDefaultUser);
  ASSERT_NE(facade.GetHumanModel(), nullptr);
  // The human is built anew from the other user model (the new one may reuse the old one's
  // address, so compare what it was built from).
  EXPECT_NE(facade.GetHumanModel()->GetInfo()->m_strUserModelFile, before);
  EXPECT_EQ(facade.GetHumanModel()->GetInfo()->m_strUserModelFile, older);
}

// A frame of another size or type than the eye's image is refused with both named, and the eye
// keeps its image; a fitting frame is copied in.
TEST(CVantorLibrary, VisionInputOfAnotherSizeOrTypeIsRefused) {
  vantor::test::ScopedWorkDir dir;
  CVantorLibrary facade;
  facade.Init(0);
  const cv::Mat frame(160, 200, CV_8UC3, cv::Scalar(10, 20, 30));
  facade.SetVisionInput(1, frame);
  EXPECT_EQ(cv::norm(facade.GetVisionImage(1), frame, cv::NORM_INF), 0.0);

  struct Case {
    cv::Mat image;
    const char* message;
  };
  const Case cases[] = {
      {cv::Mat(100, 120, CV_8UC3, cv::Scalar::all(9)),
       "ERROR 0894: the frame for eye 1 is 120 x 100 CV_8UC3, the eye's image 200 x 160 "
       "CV_8UC3\n"},
      {cv::Mat(160, 200, CV_8UC1, cv::Scalar::all(9)),
       "ERROR 0894: the frame for eye 1 is 200 x 160 CV_8UC1, the eye's image 200 x 160 "
       "CV_8UC3\n"},
      {cv::Mat(160, 200, CV_8UC4, cv::Scalar::all(9)),
       "ERROR 0894: the frame for eye 1 is 200 x 160 CV_8UC4, the eye's image 200 x 160 "
       "CV_8UC3\n"},
      {cv::Mat(),
       "ERROR 0894: the frame for eye 1 is 0 x 0 CV_8UC1, the eye's image 200 x 160 "
       "CV_8UC3\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kestrumtest::FatalMessageOf([&] { facade.SetVisionInput(1, c.image); }), c.message);
    EXPECT_EQ(cv::norm(facade.GetVisionImage(1), frame, cv::NORM_INF), 0.0) << c.message;
  }
  EXPECT_EXIT(facade.SetVisionInput(0, cases[0].image), testing::ExitedWithCode(1), "0894");
}

// The facade owns its simulation; one handed over with SetSimulation(null) is not deleted, and a
// destroyed facade leaves the process free for the next simulation.
// The destructor deletes the simulation it holds, and no other; it logs the end once.
TEST(CVantorLibrary, DestructionDeletesOnlyTheHeldSimulation) {
  vantor::test::ScopedWorkDir dir;
  {
    CVantorLibrary facade;
    facade.Init(2);
    EXPECT_EQ(facade.GetSimulation()->GetMode(), 2);
  }
  EXPECT_EQ(KestrumNode::t_root, nullptr);
  EXPECT_EQ(KestrumObject::GetSimulationPointer(), nullptr);
  // The end is logged once, and the log is closed.
  const std::string log = vantor::test::ReadFile(dir.File("Kestrum.log"));
  const std::size_t end = log.find("Simulation End.\n");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(log.find("Simulation End.", end + 1), std::string::npos) << log.substr(end);
  EXPECT_FALSE(KestrumObject::GetSimLog().is_open());

  KestrumObject::Initialize();
  Simulation kept("Kept", 2);
  {
    CVantorLibrary facade;
    facade.SetSimulation(&kept);
    facade.SetSimulation(nullptr);
    EXPECT_EQ(facade.GetSimulation(), nullptr);
  }
  EXPECT_EQ(KestrumNode::t_root, static_cast<KestrumNode*>(&kept));
}

// A human whose build stops with a fatal message that returns to the caller is not left behind.
TEST(CVantorLibrary, FailedHumanBuildLeavesNoHumanInstalled) {
  vantor::test::ScopedWorkDir dir;
  CVantorLibrary facade;
  facade.Init(0);
  Simulation* sim = facade.GetSimulation();
  sim->SetHumanFile_HumanoidXml("NoSuchHumanoid.xml");
  KestrumObject::FatalErrorHandler previous =
      KestrumObject::SetFatalErrorHandler(&KestrumObject::ThrowingFatalErrorHandler);
  EXPECT_THROW(sim->CreateHumanModel(), KestrumFatalError);
  KestrumObject::SetFatalErrorHandler(previous);
  EXPECT_EQ(sim->GetHumanModel(), nullptr);
  EXPECT_EQ(BoneHuman::GetCurrent(), nullptr);
  sim->Update();
  EXPECT_TRUE(sim->RunStep(true));
}

// Ending the library deletes the simulation and its nodes without building anything: at process
// exit the text library may already be torn down, and a node label made then could wait for ever.
TEST(CVantorLibrary, EndingTheLibraryMakesNoLabel) {
  vantor::test::ScopedWorkDir dir;
  osg::ref_ptr<LabelGroup> labels = new LabelGroup(false);
  {
    CVantorLibrary facade;
    facade.Init(0);
    UseLabelGroup(labels.get());
    // While the library runs, its clean-up pass labels the human's joints and points.
    KestrumNode::CleanUp();
    ASSERT_GT(labels->Added(), 0);
    labels = new LabelGroup(false);
    UseLabelGroup(labels.get());
  }
  EXPECT_EQ(labels->Added(), 0);
}

// Run only by the test below, in a program of its own: the process-wide library holds a
// simulation whose scene has a labelled object, and is left to end with the process; a label made
// on the way out ends the program with status 3.
TEST(CVantorLibraryExit, DISABLED_StartAndLeave) {
  KestrumObject::Initialize();
  Simulation* sim = new Simulation("MySim", 0);
  CVantorLibrary::Instance().SetSimulation(sim);
  sim->CreateSceneModel();
  sim->GetSceneModel()->AddStaticObject(new StaticObject("table"));
  KestrumNode::CleanUp();
  ASSERT_NE(sim->GetSceneModel()->GetStaticObject(0u)->GetOsgLabel(), nullptr);
  // Kept to the very end of the process, past the library's own teardown.
  static LabelGroup* const tripwire = new LabelGroup(true);
  tripwire->ref();
  UseLabelGroup(tripwire);
}

// The library ended at process exit, 50 times in a row, each within a minute and cleanly (the
// simulation's teardown once in about 13 exits waited for ever on the torn-down text library).
TEST(CVantorLibraryExit, EndsFiftyTimesInARow) {
  vantor::test::ScopedWorkDir dir;
  const std::string errors = dir.File("errors.txt");
  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=CVantorLibraryExit.DISABLED_StartAndLeave";
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {&program[0], &filter[0], &disabled[0], nullptr};
  for (int run = 0; run < 50; ++run) {
    const pid_t child = vantor::test::SpawnWithErrorsTo(argv, errors, true);
    ASSERT_GT(child, 0);
    int status = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool ended = false;
    while (!(ended = waitpid(child, &status, WNOHANG) == child) &&
           std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "run " << run << " still ending after a minute";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "run " << run << " ended with status " << status << ":\n"
        << vantor::test::ReadFile(errors);
  }
}
