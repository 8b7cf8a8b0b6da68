// Start-ups that fail part-way, on a machine without a sound output (OpenAL's drivers set to one
// that does not exist): before the camera, in the sound start after camera and viewport, at the
// overlays after everything else, and at the renderer's resource file. Whether the host drives
// the viewer or the render thread does, the error reaches the caller with its reason, and what the
// start left behind is used and torn down without a crash. A viewer told to start without sound
// starts there. A host whose start failed, or who shut its viewer down, starts it again in full,
// and the other threads' calls run again. Starts that fail right after the renderer's first window
// end, again and again, on a machine kept busy. Needs an X display.
#include <OgreColourValue.h>
#include <OgreOverlayManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FreshProcess.h"
#include "core/PelmoException.h"
#include "core/PelmoViewer.h"
#include "scene/CameraObject.h"
#include "support/EngineTestSupport.h"
#include "support/WorkerStress.h"
#include "threading/RendererWorkQueue.h"

using namespace Pelmo;

namespace {

// The text of whatever the call throws: the engine's reason or the renderer's message.
std::string failureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const PelmoException& e) {
    return e.getReason();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<nothing thrown>";
}

// What a host may still do with a viewer whose start failed: every mask, camera and sound
// operation, the frame update, clear, and shutdown (twice), then the destructor.
void useAndTearDown(PelmoViewer& viewer) {
  if (CameraObject* camera = viewer.getActiveCamera()) {
    camera->setGateEnabled(true);
    camera->setSafeActionEnabled(true);
  }
  viewer.useDefaultCamera();
  viewer.enableGateMask(true);
  viewer.obscureGateMask(true);
  viewer.updateGateMask(100, 1.5f);
  viewer.updateGateMask(0.0f, 1.5f);
  viewer.enableSafeActionMask(true);
  viewer.updateSafeActionMask(0.9f, 0.9f);
  viewer.resize(320, 240);
  viewer.setAudioGain(0.5f);
  viewer.stopAllSounds();
  viewer.playSound("media/sounds/tone_440.wav", AudioFile::STATIC, false);
  viewer.update(0.0f);
  viewer.update(0.04f);
  viewer.clear();
  EXPECT_TRUE(viewer.shutdown());
  EXPECT_FALSE(viewer.isInitialized());
  EXPECT_TRUE(viewer.shutdown());
  // Shut down, the engine runs no call: neither on the host's thread nor on any other.
  EXPECT_EQ("The render thread has stopped", failureOf([&] { viewer.getSceneCountTS(); }));
  EXPECT_EQ(std::vector<std::string>(3, "The render thread has stopped"),
            vantor::test::WhatNewThreadsGet([&] { viewer.getSceneCountTS(); }, 3));
}

// A twin called from a new thread while the host goes on updating its viewer (for at most 10 s):
// the scene count, or the text of the error it threw.
std::string sceneCountFromAnotherThread(PelmoViewer& viewer, float& time) {
  std::atomic<bool> done{false};
  std::string got = "<no answer>";
  std::thread client([&] {
    try {
      got = std::to_string(viewer.getSceneCountTS());
    } catch (const PelmoException& e) {
      got = e.getReason();
    }
    done = true;
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done && std::chrono::steady_clock::now() < end) {
    viewer.update(time);
    time += 0.04f;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!done) viewer.shutdown();  // releases a call still waiting
  client.join();
  return got;
}

// Everything a successful start builds is there: the camera and viewport, the sound sources,
// the grid and axis lines, the masks, and the ambient light set.
void expectFullyBuilt(PelmoViewer& viewer) {
  ASSERT_TRUE(viewer.isInitialized());
  EXPECT_NE(nullptr, viewer.getActiveCamera());
  int width = 0, height = 0;
  viewer.getSize(width, height);
  EXPECT_GT(width, 0);
  EXPECT_EQ(4u, viewer.getStaticSources().size());  // as the working folder's pelmo.cfg says
  EXPECT_EQ(8u, viewer.getMovingSources().size());
  Ogre::SceneManager* manager = viewer.getSceneManager();
  for (const char* lines : {"default_grid", "default_grid_xline", "default_grid_zline"})
    EXPECT_TRUE(manager->hasManualObject(lines)) << lines;
  EXPECT_FALSE(viewer.isGridVisible());
  EXPECT_EQ(Ogre::ColourValue::Black, manager->getAmbientLight());
  Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
  EXPECT_NE(nullptr, overlays.getByName("GateMask"));
  EXPECT_NE(nullptr, overlays.getByName("SafeActionMask"));
}

// A first start of a hosted viewer that fails (or a start the host shuts down again), the cause
// put right, then a second start: the viewer is built in full, and calls from other threads run
// on the host's frames again, as on a viewer started only once. Sound goes to OpenAL's wave-file
// output, which opens only while the file's folder exists (OpenAL reads its settings once per
// process, so they stay the same throughout).
struct SecondStart {
  const char* what;
  bool brokenOgreConfig;  // the first start's renderer configuration names no render system
  bool soundOutput;       // the first start finds the wave file's folder
  const char* reason;     // the first start's error; null: it succeeds and is shut down
};

TEST(ViewerFailedStartTest, AHostedViewerStartsAnewAfterAFailedStartOrAShutdown) {
  if (vantor::test::RanInAFreshProcess()) return;  // OpenAL keeps the first settings it reads
  const SecondStart cases[] = {
      {"a render system that does not exist", true, true, "Unable to restore config!!!"},
      {"no sound output, after camera and viewport", false, false,
       "Sound Manager initilization failed!!!"},
      {"a start shut down by its host", false, true, nullptr},
  };
  pelmo_test::EngineWorkDir dir;
  const std::string ogreConfig = vantor::test::ReadFile(dir.file("ogre.cfg"));
  const std::string soundFolder = dir.file("sound");
  dir.writeFile("alsoft.conf",
                "[general]\ndrivers = wave\n[wave]\nfile = " + soundFolder + "/out.wav\n");
  const vantor::test::ScopedEnvironmentVariable conf("ALSOFT_CONF",
                                                     dir.file("alsoft.conf").c_str());
  const vantor::test::ScopedEnvironmentVariable drivers("ALSOFT_DRIVERS", "wave");
  for (const SecondStart& first : cases) {
    SCOPED_TRACE(first.what);
    if (first.brokenOgreConfig)
      dir.writeFile("ogre.cfg", "Render System=No Such Rendering Subsystem\n");
    std::filesystem::remove_all(soundFolder);
    if (first.soundOutput) std::filesystem::create_directory(soundFolder);
    PelmoViewer viewer;
    float time = 0.0f;
    if (first.reason != nullptr) {
      EXPECT_EQ(first.reason, failureOf([&] { viewer.init(true, ""); }));
      // Nothing of the failed start is left.
      EXPECT_FALSE(viewer.isInitialized());
      EXPECT_EQ(nullptr, viewer.getActiveCamera());
      EXPECT_TRUE(viewer.getStaticSources().empty());
      EXPECT_EQ("The viewer could not be initialised", sceneCountFromAnotherThread(viewer, time));
    } else {
      viewer.init(true, "");
      viewer.shutdown();
      EXPECT_EQ("The render thread has stopped", sceneCountFromAnotherThread(viewer, time));
    }

    dir.writeFile("ogre.cfg", ogreConfig);
    std::filesystem::create_directories(soundFolder);
    viewer.init(true, "");
    expectFullyBuilt(viewer);
    viewer.createScene("stage");
    EXPECT_EQ("1", sceneCountFromAnotherThread(viewer, time));
    EXPECT_EQ(1, viewer.getSceneCountTS());  // the host's own twin runs at once
    // The sound shuts down without reporting an error of the failed start's sound.
    testing::internal::CaptureStdout();
    viewer.shutdown();
    EXPECT_EQ(std::string::npos, testing::internal::GetCapturedStdout().find("error"));
  }
}

struct FailedStart {
  const char* what;
  const char* file;  // the working folder's file that the case writes
  const char* content;
  bool sound;
  const char* reason;  // contained in the error's text
  bool logged;         // the engine's own error, written to "pelmo.log" first
};

TEST(ViewerFailedStartTest, EveryStageFailsWithItsReasonAndTearsDownCleanly) {
  if (vantor::test::RanInAFreshProcess()) return;  // OpenAL keeps the first settings it reads
  pelmo_test::EngineWorkDir dir;
  // No sound output opens.
  const vantor::test::ScopedEnvironmentVariable drivers("ALSOFT_DRIVERS", "bogus");
  const FailedStart cases[] = {
      {"an unknown shadow technique, before the camera", "pelmo.cfg",
       "[Ogre]\nshadow_technique=none\n", true,
       "Error loading pelmo.cfg. Undefined shadow_technique 'none'", true},
      {"no sound output, after camera and viewport", nullptr, nullptr, true,
       "Sound Manager initilization failed!!!", true},
      {"no overlays, after everything else", "resources.cfg",
       "[Pelmo]\nFileSystem=media/materials\n", false, "GateMask", false},
      {"no resources.cfg, after the window", "resources.cfg", nullptr, true, "resources.cfg",
       false},
  };
  const std::string resources = vantor::test::ReadFile(dir.file("resources.cfg"));
  const std::string config = vantor::test::ReadFile(dir.file("pelmo.cfg"));
  for (const FailedStart& failed : cases) {
    SCOPED_TRACE(failed.what);
    dir.writeFile("resources.cfg", resources);
    dir.writeFile("pelmo.cfg", config);
    if (failed.file != nullptr && failed.content != nullptr)
      dir.writeFile(failed.file, failed.content);
    else if (failed.file != nullptr)
      std::remove(dir.file(failed.file).c_str());

    {  // driven by the host, which is the render thread
      PelmoViewer viewer;
      viewer.setSoundEnabled(failed.sound);
      EXPECT_NE(failureOf([&] { viewer.init(true, ""); }).find(failed.reason), std::string::npos);
      useAndTearDown(viewer);
    }
    {  // driven by the engine's render thread
      PelmoViewer viewer;
      viewer.setSoundEnabled(failed.sound);
      EXPECT_NE(failureOf([&] { viewer.startRendering(true); }).find(failed.reason),
                std::string::npos);
      EXPECT_FALSE(viewer.isInitialized());
      EXPECT_NE(failureOf([&] { viewer.getSceneCountTS(); }), "<nothing thrown>");
      // Also from threads started after the render thread ended, which may have its id.
      EXPECT_EQ(std::vector<std::string>(5, "The render thread has stopped"),
                vantor::test::WhatNewThreadsGet([&] { viewer.getSceneCountTS(); }, 5));
      viewer.stopRendering();
    }
    if (failed.logged) {
      EXPECT_NE(vantor::test::ReadFile(dir.file("pelmo.log")).find(failed.reason),
                std::string::npos);
    }
  }
}

// Starts that fail right after the renderer's first window started the workers of its work queue
// (no resources.cfg), shutting the renderer down at once, again and again while other threads keep
// every processor busy, driven by the host and by the render thread in turn. The renderer's
// background work goes to the engine's queue; with its workers held up between their look at the
// queue and their wait, as a busy machine may hold them, each start still ends with its reason. A
// start that never ends fails the test at once.
TEST(ViewerFailedStartTest, StartsFailingRightAfterTheWindowEndUnderLoad) {
  if (vantor::test::RanInAFreshProcess()) return;  // a hang ends the process
  pelmo_test::EngineWorkDir dir;
  std::remove(dir.file("resources.cfg").c_str());
  const pelmo_test::CpuLoad load;
  pelmo_test::HangWatch watch("a failed start of the viewer", std::chrono::seconds(60));
  for (int start = 1; start <= 4; ++start) {
    const bool hosted = start % 2 == 1;
    const std::string what = "start " + std::to_string(start) + ", driven by " +
                             (hosted ? "the host" : "the render thread");
    SCOPED_TRACE(what);
    watch.beat(what);
    PelmoViewer viewer;
    Ogre::Root& root = Ogre::Root::getSingleton();
    ASSERT_NE(nullptr, dynamic_cast<RendererWorkQueue*>(root.getWorkQueue()));
    auto* heldUp = new pelmo_test::HeldUpWorkQueue();
    heldUp->setWorkerThreadCount(2);
    root.setWorkQueue(heldUp);  // the root owns it
    const std::string reason = failureOf([&] {
      if (hosted)
        viewer.init(true, "");
      else
        viewer.startRendering(true);
    });
    EXPECT_NE(reason.find("resources.cfg"), std::string::npos) << reason;
    EXPECT_FALSE(viewer.isInitialized());
  }
}

// Without sound the engine starts where no sound output opens: it has its window, no sources, and
// playing only logs that no source is free.
TEST(ViewerFailedStartTest, AViewerWithoutSoundStartsWhereNoSoundOutputOpens) {
  if (vantor::test::RanInAFreshProcess()) return;  // OpenAL keeps the first settings it reads
  pelmo_test::EngineWorkDir dir;
  const vantor::test::ScopedEnvironmentVariable drivers("ALSOFT_DRIVERS", "bogus");
  PelmoViewer viewer;
  EXPECT_TRUE(viewer.isSoundEnabled());
  viewer.setSoundEnabled(false);
  viewer.startRendering(true);
  EXPECT_TRUE(viewer.isInitialized());
  viewer.createSceneTS("silent");
  viewer.showSceneTS(0);
  viewer.playSoundTS("media/sounds/tone_440.wav", AudioFile::STATIC, false);
  viewer.setAudioGainTS(0.5f);
  int width = 0, height = 0;
  viewer.getSizeTS(width, height);
  EXPECT_TRUE(viewer.getStaticSources().empty());
  EXPECT_TRUE(viewer.getMovingSources().empty());
  viewer.stopRendering();
  const std::string log = vantor::test::ReadFile(dir.file("pelmo.log"));
  EXPECT_NE(log.find("Sound is off: the engine starts without sound output."), std::string::npos);
  EXPECT_NE(log.find("There are no free Audio Sources to play file 'media/sounds/tone_440.wav'"),
            std::string::npos);
  EXPECT_EQ(log.find("Initializing sound..."), std::string::npos);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
}

}  // namespace
