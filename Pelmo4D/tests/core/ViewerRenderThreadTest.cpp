// The viewer on its own render thread: start-up, a shown scene rendered and recorded, twins called
// from other threads, off-line time steps, and shutdown. Needs an X display.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Threads/Sleep.h"
#include "core/PelmoException.h"
#include "core/PelmoViewer.h"
#include "math/Vect3.h"
#include "physics/CollisionInfo.h"
#include "physics/CollisionListener.h"
#include "scene/CameraObject.h"
#include "scene/ObjectListener.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"
#include "support/EngineTestSupport.h"
#include "threading/RenderThread.h"
#include "threading/SynchCall.h"

using namespace Pelmo;
namespace fs = std::filesystem;

namespace {

// Records the frame times it is told of, on the render thread.
class FrameRecorder : public ObjectListener {
 public:
  // The render thread calls this while the test's thread may be copying the steps, so both lists
  // change under the lock.
  void updating(float time, float dt) override {
    std::lock_guard<std::mutex> lock(mutex);
    times.push_back(time);
    steps.push_back(dt);
  }
  void destroying() override { destroyed = true; }
  // Returning a copy lets the caller walk through the steps while further frames are being added.
  std::vector<float> copySteps() {
    std::lock_guard<std::mutex> lock(mutex);
    return steps;
  }
  std::mutex mutex;
  // The tests read this list without the lock, which is correct only once rendering has stopped.
  std::vector<float> times;
  std::vector<float> steps;
  // Atomic because it is set outside the lock, on the thread that destroys the observed object.
  std::atomic<bool> destroyed{false};
};

// Waits for at most 2000 * 5 ms, about 10 s, and returns without a word when the frames do not
// come. Callers have to check the outcome themselves.
void waitForFrames(FrameRecorder& recorder, size_t count) {
  for (int i = 0; i < 2000 && recorder.copySteps().size() < count; ++i) platform::SleepMillis(5);
}

class ViewerRenderThreadTest : public testing::Test {
 protected:
  // As a member of the fixture the folder exists before a test's body runs and outlasts the
  // viewers local to it, so they can still write their log while shutting down.
  pelmo_test::EngineWorkDir dir;
};

}  // namespace

TEST_F(ViewerRenderThreadTest, ShowsAMeshLitByTheSunRecordsFramesAndShutsDown) {
  auto viewer = std::make_unique<PelmoViewer>();
  viewer->startRendering(true);
  EXPECT_TRUE(viewer->getRenderThread()->isStarted());
  pelmo_test::writeCubeMesh(*viewer, dir.file("cube.mesh"));

  PelmoScene* scene = viewer->createSceneTS("stage");
  SceneObject* box = scene->createObjectTS("box");
  box->loadMeshTS(dir.file("cube.mesh"));
  box->setScalingTS(3, 3, 3);
  box->setRotationTS(Rotation(0.5f, 0.6f, 0.0f));
  scene->setSunLightEnabledTS(true);
  scene->setSunLightColorTS(Color3(1.0f, 0.9f, 0.7f));
  scene->setSunLightElevationTS(0.6f);
  scene->setSunLightDirectionTS(2.6f);
  scene->setAmbientLightEnabledTS(true);
  scene->setAmbientLightColorTS(Color3(0.2f, 0.2f, 0.2f));
  viewer->setBackgroundColorTS(Color3(0.1f, 0.2f, 0.4f));
  viewer->showSceneTS(scene);
  EXPECT_TRUE(box->hasMeshTS());
  EXPECT_EQ(dir.file("cube.mesh"), box->getMeshFileTS());

  FrameRecorder recorder;
  // The listener is added on the render thread, between frames, so the object's listeners are not
  // changed while a frame is calling them.
  callOnRenderThread(*viewer->getRenderThread(), [&] { box->addListener(&recorder); });
  fs::create_directory(dir.file("frames"));
  viewer->startRecording(dir.file("frames"), "shot");
  waitForFrames(recorder, 5);
  viewer->stopRecording();
  // Stopping here, while the recorder still exists, matters: the shutdown destroys the box and
  // calls the recorder's destroying(). Declared after the viewer, the recorder would otherwise be
  // gone before the viewer's destructor ran.
  viewer->stopRendering();
  EXPECT_FALSE(viewer->isInitialized());
  EXPECT_TRUE(recorder.destroyed);  // the scene's objects went with the shutdown

  const std::string first = dir.file("frames") + "//shot-000000.png";
  ASSERT_TRUE(fs::exists(first));
  EXPECT_TRUE(fs::exists(dir.file("frames") + "//shot-000001.png"));
  // Background, a lit box with shaded faces: far from a blank frame.
  EXPECT_GT(pelmo_test::nonUniformFraction(first), 0.05);
  EXPECT_NE(std::string::npos,
            vantor::test::ReadFile(dir.file("pelmo.log")).find("Shutting down..."));
  // The destructor also has to cope with a viewer whose rendering has already been stopped.
  viewer.reset();
}

TEST_F(ViewerRenderThreadTest, TwinsFromOtherThreadsReturnResultsAndRethrowErrors) {
  PelmoViewer viewer;
  viewer.startRendering(true);
  const std::thread::id caller = std::this_thread::get_id();

  // Written by the client and read only after the join, so it needs no lock.
  std::string failure;
  std::thread client([&] {
    PelmoScene* scene = viewer.createSceneTS("first");
    viewer.createSceneTS("second");
    EXPECT_EQ(2, viewer.getSceneCountTS());
    // The result is an index counted from zero: "second" was created after "first" and so is 1.
    EXPECT_EQ(1, viewer.searchSceneTS("second"));
    EXPECT_EQ("first", scene->getNameTS());
    // The body runs on the render thread, not on the caller's.
    const std::thread::id runner =
        callOnRenderThread(*viewer.getRenderThread(), [] { return std::this_thread::get_id(); });
    EXPECT_NE(caller, runner);
    EXPECT_NE(std::this_thread::get_id(), runner);
    try {
      viewer.searchSceneTS("missing");
    } catch (const PelmoException& e) {
      failure = e.getReason();
    }
  });
  client.join();
  EXPECT_EQ("No scene named 'missing'", failure);

  // Other error types arrive as PelmoException with their text, or "Unknown".
  RenderThread& thread = *viewer.getRenderThread();
  try {
    // The error is thrown on the render thread but caught here by the caller. The thread survives
    // it, as the later calls on the same thread show.
    callOnRenderThread(thread, [] { throw std::runtime_error("broken body"); });
    FAIL();
  } catch (const PelmoException& e) {
    EXPECT_EQ("broken body", e.getReason());
  }
  try {
    callOnRenderThread(thread, [] { throw 42; });
    FAIL();
  } catch (const PelmoException& e) {
    EXPECT_EQ("Unknown", e.getReason());
  }
  // A twin called from inside a body runs at once instead of waiting for the queue.
  EXPECT_EQ(2, callOnRenderThread(thread, [&] { return viewer.getSceneCountTS(); }));
  viewer.stopRendering();
}

TEST_F(ViewerRenderThreadTest, PhysicsAndAnimationTwinsDriveTheSceneFromAnotherThread) {
  PelmoViewer viewer;
  viewer.startRendering(true);
  PelmoScene* scene = viewer.createSceneTS("physics");
  viewer.showSceneTS(scene);
  std::atomic<int> contacts{0};
  // The counter holds a reference to the test's atomic, since contacts are reported on the render
  // thread while the loop below reads the count. Rendering must stop before that atomic goes out
  // of scope.
  class Counter : public CollisionListener {
   public:
    explicit Counter(std::atomic<int>& count_) : count(count_) {}
    void collisionDetected(SceneObject*, SceneObject*, const Vect3&) override { ++count; }
    std::atomic<int>& count;
  };
  scene->addCollisionListenerTS(new Counter(contacts));
  CollisionInfo bounce(CollisionInfo::MODE_BOUNCE, 0.0f);
  // The mask has all 32 bits set. The ball's category bits, checked below, are all set by default
  // too, so the setting applies to it without further set-up.
  scene->addCollisionInfoTS(0xFFFFFFFFu, bounce);

  SceneObject* ground = scene->createObjectTS("ground");
  ground->setPhysicalShapeTS(SceneObject::PLANE);
  ground->enablePhysicsTS();
  SceneObject* ball = scene->createObjectTS("ball");
  ball->setPhysicalShapeTS(SceneObject::SPHERE);
  ball->setPhysicalSphereDataTS(0.5f);
  // With a radius of 0.5 the ball's lowest point starts at 0.1, so it is not yet resting at height
  // 0 when physics is enabled.
  ball->setTranslationTS(0.0f, 0.6f, 0.0f);
  ball->enablePhysicsTS();
  EXPECT_TRUE(ball->isPhysicsEnabledTS());
  EXPECT_EQ(0xFFFFFFFFu, ball->getPhysicalCategoryBitsTS());
  // The impulse points along z only. The speed of 2 expected below means that the ball has a mass
  // of 1.
  ball->physicalImpulseTS(0.0f, 0.0f, 2.0f);
  // The loop ends at the first contact or after about 10 s, and the check after it tells the two
  // apart.
  for (int i = 0; i < 2000 && contacts == 0; ++i) platform::SleepMillis(5);
  EXPECT_GT(contacts, 0);
  Vect3 speed;
  ball->getPhysicalSpeedTS(speed);
  EXPECT_NEAR(2.0f, speed.z, 1e-3f);  // frictionless contacts keep it

  ball->loadMeshTS("media/meshes/TestSkinned.mesh");
  std::vector<std::string> names;
  ball->getAnimationListTS(names);
  EXPECT_EQ((std::vector<std::string>{"Bow", "Wave"}), names);
  ball->playAnimationTS("Wave", true);
  try {
    ball->playAnimationTS("Run", true);
    FAIL();
  } catch (const PelmoException& e) {
    // Only the prefix naming the animation is fixed; the text after the colon may vary.
    EXPECT_EQ(0u, e.getReason().find("Exception playing animation 'Run': "));
  }
  viewer.stopRendering();
}

TEST_F(ViewerRenderThreadTest, TwinsAfterTheRenderThreadStoppedFailInsteadOfWaiting) {
  PelmoViewer viewer;
  viewer.startRendering(true);
  viewer.pauseRendering();  // paused: twins queue up and wait
  std::atomic<int> failed{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 3; ++i)
    clients.emplace_back([&] {
      try {
        viewer.getSceneCountTS();
      } catch (const PelmoException&) {
        ++failed;
      }
    });
  platform::SleepMillis(100);
  EXPECT_EQ(0, failed);  // still waiting while paused
  // Stopping has to release the three waiting calls with an error, otherwise the joins below would
  // never return.
  viewer.stopRendering();
  for (auto& t : clients) t.join();
  EXPECT_EQ(3, failed);

  try {
    // This call comes after the stop, so it must be refused at once: no thread is left to empty
    // the queue.
    viewer.createSceneTS("late");
    FAIL();
  } catch (const PelmoException& e) {
    EXPECT_EQ("The render thread has stopped", e.getReason());
  }
}

// Threads started once the render thread has ended may be given its id (on Linux they mostly
// are): their twins fail as well instead of running at once on the stopped engine.
TEST_F(ViewerRenderThreadTest, TwinsFromThreadsStartedAfterTheRenderThreadEndedFail) {
  PelmoViewer viewer;
  viewer.startRendering(true);
  // The id is fetched while the thread still runs, since no call can be made on it after the stop.
  const std::thread::id renderThreadId =
      callOnRenderThread(*viewer.getRenderThread(), [] { return std::this_thread::get_id(); });
  viewer.stopRendering();
  int sameId = 0;
  const std::vector<std::string> got = vantor::test::WhatNewThreadsGet(
      [&] {
        if (std::this_thread::get_id() == renderThreadId) ++sameId;
        viewer.getSceneCountTS();
      },
      20);
  EXPECT_EQ(std::vector<std::string>(20, "The render thread has stopped"), got);
  // The number is recorded and not checked, because whether an id is used again is up to the
  // system. A count of zero means that this run did not meet the case.
  RecordProperty("threadsWithTheRenderThreadsId", sameId);
}

TEST_F(ViewerRenderThreadTest, PausedRenderingHoldsTwinsUntilResumed) {
  PelmoViewer viewer;
  viewer.startRendering(true);
  viewer.pauseRendering();
  std::atomic<bool> done{false};
  std::thread client([&] {
    viewer.createSceneTS("held");
    done = true;
  });
  // Long enough for several frames, so a pause that failed to hold the queue would show up as a
  // finished call.
  platform::SleepMillis(150);
  EXPECT_FALSE(done);
  viewer.resumeRendering();
  client.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(1, viewer.getSceneCountTS());
  viewer.stopRendering();
}

TEST_F(ViewerRenderThreadTest, OffLineModeStepsTheClockByTheFixedFrameTime) {
  PelmoViewer viewer;
  viewer.startRendering(true);
  PelmoScene* scene = viewer.createSceneTS("clock");
  viewer.showSceneTS(scene);
  FrameRecorder recorder;
  testing::internal::CaptureStdout();
  // 25 frames per second make a step of 1 / 25 s = 40000 microseconds, or 0.04 s, which is exact
  // here. The notice is printed even so, with both figures equal and no line end.
  viewer.activateOffLineMode(25.0f);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ("Precise timestep 40000 has been approximated to 40000 microseconds", printed);
  callOnRenderThread(*viewer.getRenderThread(), [&] { scene->getRoot()->addListener(&recorder); });
  waitForFrames(recorder, 20);
  // Taking the listener off on the render thread ends the recording between two frames, before the
  // shutdown destroys the scene's root.
  callOnRenderThread(*viewer.getRenderThread(),
                     [&] { scene->getRoot()->removeListener(&recorder); });
  viewer.stopRendering();

  const std::vector<float> steps = recorder.copySteps();
  // The wait above gives up silently, so the number of frames is checked before the loops, which
  // would pass on an empty list.
  ASSERT_GE(steps.size(), 20u);
  // The first recorded step is left out. The times are compared as well, so the clock itself must
  // advance by 0.04 s and not only the step handed to listeners.
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(0.04f, steps[i], 1e-4f) << "frame " << i;
  for (size_t i = 1; i < recorder.times.size(); ++i)
    EXPECT_NEAR(0.04f, recorder.times[i] - recorder.times[i - 1], 1e-4f);
}

TEST_F(ViewerRenderThreadTest, FailedStartUpReachesTheCallerAndReleasesWaitingTwins) {
  dir.writeFile("pelmo.cfg", "[Ogre]\nshadow_technique=none\n");
  PelmoViewer viewer;
  std::atomic<int> released{0};
  std::thread early([&] {
    try {
      viewer.getSceneCountTS();  // queued before the thread runs
    } catch (const PelmoException&) {
      ++released;
    }
  });
  // Leaves the early call time to join the queue before the start-up that is going to fail.
  platform::SleepMillis(50);
  try {
    viewer.startRendering(true);
    FAIL() << "start-up did not fail";
  } catch (const PelmoException& e) {
    EXPECT_EQ("Error loading pelmo.cfg. Undefined shadow_technique 'none'", e.getReason());
  }
  // The join returns only if the failed start released the call that was already waiting.
  early.join();
  EXPECT_EQ(1, released);
  EXPECT_THROW(viewer.getSceneCountTS(), PelmoException);
  EXPECT_NE(
      std::string::npos,
      vantor::test::ReadFile(dir.file("pelmo.log")).find("Undefined shadow_technique 'none'"));
}

TEST_F(ViewerRenderThreadTest, AnErrorOfTheFrameStopsTheThreadAndReleasesCallers) {
  // Declared before the viewer and so destroyed after it, which keeps the listener valid for as
  // long as the scene may call it.
  struct Throwing : ObjectListener {
    void updating(float, float) override { throw std::runtime_error("listener broke"); }
    void destroying() override {}
  } throwing;
  PelmoViewer viewer;
  viewer.startRendering(true);
  PelmoScene* scene = viewer.createSceneTS("faulty");
  // Showing the scene and adding the listener in one body puts both before the next frame. The
  // faulty frame can then come only after the body has run.
  callOnRenderThread(*viewer.getRenderThread(), [&] {
    viewer.showScene(scene);
    scene->getRoot()->addListener(&throwing);
  });
  viewer.getRenderThread()->waitfor();  // the next frame's error ends the loop
  EXPECT_FALSE(viewer.isInitialized());
  EXPECT_THROW(viewer.getSceneCountTS(), PelmoException);
  EXPECT_NE(std::string::npos,
            vantor::test::ReadFile(dir.file("pelmo.log")).find("listener broke"));
  viewer.stopRendering();  // nothing left to stop
}

TEST_F(ViewerRenderThreadTest, DeletingARunningViewerStopsItsThreadFirst) {
  auto viewer = std::make_unique<PelmoViewer>();
  viewer->startRendering(true);
  viewer->createSceneTS("left over");
  // Nobody stopped the rendering, so the destructor has to end the thread itself. The log is read
  // only afterwards and must already hold the shutdown's message.
  viewer.reset();
  EXPECT_NE(std::string::npos,
            vantor::test::ReadFile(dir.file("pelmo.log")).find("Shutting down..."));
}
