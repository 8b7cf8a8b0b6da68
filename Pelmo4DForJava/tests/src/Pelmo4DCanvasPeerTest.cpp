// The canvas peer's paint steps, driven with windows of a test X connection (needs a display):
// when it initialises, sizes and updates its viewer.
#include <OgreColourValue.h>
#include <OgreSceneManager.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Pelmo4DCanvasPeer.h"
#include "TestSupport.h"
#include "core/PelmoException.h"
#include "core/PelmoViewer.h"

namespace fs = std::filesystem;

namespace {

class CanvasPeerTest : public testing::Test {
 protected:
  CanvasPeerTest() {
    setenv("ALSOFT_DRIVERS", "null", 1);
    const fs::path runtime(PELMO4D_RUNTIME_DIR);
    for (const char* cfg : {"plugins.cfg", "ogre.cfg", "resources.cfg", "pelmo.cfg"})
      fs::copy_file(runtime / cfg, fs::path(dir.Path()) / cfg);
    fs::create_directory_symlink(fs::canonical(runtime / "media"), fs::path(dir.Path()) / "media");
    display = XOpenDisplay(nullptr);
    peer.reset(new Pelmo4DCanvasPeer());  // its viewer reads the files above
  }
  ~CanvasPeerTest() override {
    peer.reset();  // the viewer lets go of the windows first
    for (Window w : windows) XDestroyWindow(display, w);
    if (display != nullptr) XCloseDisplay(display);
  }

  // A mapped window of the given size, as the handle text the canvas passes.
  std::string window(int width, int height) {
    const Window w =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
    XMapWindow(display, w);
    XSync(display, False);
    windows.push_back(w);
    return std::to_string(w);
  }

  // One paint; returns what it wrote to the standard error stream.
  std::string paint(const std::string& handle, int width, int height, float time) {
    testing::internal::CaptureStderr();
    peer->paint(handle, width, height, time);
    return testing::internal::GetCapturedStderr();
  }

  // Two paints with a window while the viewer's start fails with the reason: each tries the
  // start again, reports it and still updates the viewer, which keeps nothing of the failed start.
  // Then, the cause put right, the next paint starts the viewer in full, and a call from another
  // thread runs on the following paints.
  void failTwiceThenStart(const std::string& reason, const std::function<void()>& putRight) {
    Pelmo::PelmoViewer& viewer = *peer->getPelmoViewer();
    const std::string handle = window(100, 100);
    for (float time : {1.0f, 2.0f}) {
      const std::string text = paint(handle, 100, 100, time);
      EXPECT_EQ(0u, text.find("Native init...\n")) << text;
      EXPECT_NE(std::string::npos,
                text.find("Exception initializing PelmoViewer: " + reason + "\n"))
          << text;
      EXPECT_FALSE(peer->isInited());
      EXPECT_EQ(nullptr, viewer.getActiveCamera());
      EXPECT_TRUE(viewer.getStaticSources().empty());
      // The paint went on as after a start: the update reached the viewer.
      EXPECT_EQ(time, viewer.getSimulationTime());
    }

    putRight();
    const std::string text = paint(handle, 100, 100, 3.0f);
    EXPECT_EQ(0u, text.find("Native init...\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("Exception")) << text;
    ASSERT_TRUE(peer->isInited());
    EXPECT_EQ(3.0f, viewer.getSimulationTime());
    EXPECT_EQ(100, viewportWidth());
    EXPECT_NE(nullptr, viewer.getActiveCamera());
    EXPECT_EQ(4u, viewer.getStaticSources().size());  // as the working folder's pelmo.cfg says
    EXPECT_EQ(8u, viewer.getMovingSources().size());
    Ogre::SceneManager* manager = viewer.getSceneManager();
    for (const char* lines : {"default_grid", "default_grid_xline", "default_grid_zline"})
      EXPECT_TRUE(manager->hasManualObject(lines)) << lines;
    EXPECT_EQ(Ogre::ColourValue::Black, manager->getAmbientLight());

    viewer.createScene("stage");
    std::atomic<bool> done{false};
    std::string got = "<no answer>";
    std::thread client([&] {
      try {
        got = std::to_string(viewer.getSceneCountTS());
      } catch (const Pelmo::PelmoException& e) {
        got = e.getReason();
      }
      done = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (float time = 3.04f; !done && std::chrono::steady_clock::now() < end; time += 0.04f)
      paint(handle, 100, 100, time);
    if (!done) viewer.shutdown();  // releases a call still waiting
    client.join();
    EXPECT_EQ("1", got);
  }

  int viewportWidth() {
    int w = 0, h = 0;
    peer->getPelmoViewer()->getSize(w, h);
    return w;
  }

  vantor::test::ScopedWorkDir dir;
  Display* display = nullptr;
  std::vector<Window> windows;
  std::unique_ptr<Pelmo4DCanvasPeer> peer;
};

TEST_F(CanvasPeerTest, StartsAtTheFirstWindowAndUpdatesEveryPaint) {
  ASSERT_NE(nullptr, display);
  EXPECT_FALSE(peer->isInited());

  // No native window yet: nothing happens.
  EXPECT_EQ("", paint("0", 160, 120, 0.5f));
  EXPECT_FALSE(peer->isInited());
  EXPECT_EQ(0.0f, peer->getPelmoViewer()->getSimulationTime());

  // The first paint with a window initialises the viewer once, sizes and updates it.
  const std::string first = window(160, 120);
  EXPECT_EQ(0u, paint(first, 160, 120, 1.0f).find("Native init...\n"));
  EXPECT_TRUE(peer->isInited());
  EXPECT_EQ(1.0f, peer->getPelmoViewer()->getSimulationTime());
  EXPECT_EQ(160, viewportWidth());

  // Same window and size: only the update.
  EXPECT_EQ(std::string::npos, paint(first, 160, 120, 1.5f).find("Native init"));
  EXPECT_EQ(1.5f, peer->getPelmoViewer()->getSimulationTime());
}

// As when the canvas moves to another parent: its native window is replaced by a new one (the
// old one destroyed), whose size then changes twice.
TEST_F(CanvasPeerTest, FollowsANewWindowAndItsSizesAfterTheStart) {
  ASSERT_NE(nullptr, display);
  const std::string first = window(160, 120);
  paint(first, 160, 120, 1.0f);
  ASSERT_TRUE(peer->isInited());

  const std::string second = window(200, 150);
  XDestroyWindow(display, windows.front());
  windows.erase(windows.begin());
  XSync(display, False);
  EXPECT_EQ("Surface info changed from " + first + " to " + second + ". Invoking setWindow().\n",
            paint(second, 200, 150, 2.0f));
  EXPECT_EQ(200, viewportWidth());
  EXPECT_EQ(2.0f, peer->getPelmoViewer()->getSimulationTime());

  for (const int width : {320, 120}) {
    XResizeWindow(display, std::stoul(second), width, width * 3 / 4);
    XSync(display, False);
    EXPECT_EQ("", paint(second, width, width * 3 / 4, 2.0f + width));
    EXPECT_EQ(width, viewportWidth());
  }
  // The frames went on: the scene still renders into the new window.
  EXPECT_EQ(122.0f, peer->getPelmoViewer()->getSimulationTime());
}

TEST_F(CanvasPeerTest, AFailedStartStillSizesAndUpdatesAndIsRetriedAtTheNextPaint) {
  ASSERT_NE(nullptr, display);
  const std::string ogreConfig = vantor::test::ReadFile("ogre.cfg");
  {
    std::ofstream broken("ogre.cfg", std::ios::trunc);
    broken << "Render System=No Such Rendering Subsystem\n";
  }
  // The renderer reads its configuration when the viewer is made; one viewer at a time.
  peer.reset();
  peer.reset(new Pelmo4DCanvasPeer());
  failTwiceThenStart("Unable to restore config!!!", [&] {
    std::ofstream repaired("ogre.cfg", std::ios::trunc);
    repaired << ogreConfig;
  });
}

// A start that fails part-way, in the sound start after camera and viewport were made: the paint
// reports the reason, the failed start leaves nothing half-built behind, so that the next paints
// try again and start the viewer in full once a sound output opens; the peer deletes its viewer
// without a crash. Sound goes to OpenAL's wave-file output, which opens only once the file's
// folder exists (OpenAL reads its settings once per process).
TEST_F(CanvasPeerTest, WithoutASoundOutputTheStartFailsWithItsReasonAndThePeerGoesCleanly) {
  ASSERT_NE(nullptr, display);
  const std::string soundFolder = dir.File("sound");
  {
    std::ofstream config("alsoft.conf", std::ios::trunc);
    config << "[general]\ndrivers = wave\n[wave]\nfile = " << soundFolder << "/out.wav\n";
  }
  setenv("ALSOFT_CONF", dir.File("alsoft.conf").c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  failTwiceThenStart("Sound Manager initilization failed!!!",
                     [&] { fs::create_directory(soundFolder); });
  peer.reset();
  unsetenv("ALSOFT_CONF");
  setenv("ALSOFT_DRIVERS", "null", 1);
  EXPECT_NE(std::string::npos,
            vantor::test::ReadFile(dir.File("pelmo.log")).find("Shutting down..."));
}

}  // namespace
