// The viewer's frame update, recording, configuration, overlays and input. Needs an X display
// (driven from the test's thread).
#include <gtest/gtest.h>

#include <OgreManualObject.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreSceneManager.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "core/PelmoException.h"
#include "math/Color3.h"
#include "scene/CameraObject.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"
#include "support/EngineTestSupport.h"
#include "support/ReasonOf.h"

using namespace Pelmo;
using pelmo_test::reasonOf;
namespace fs = std::filesystem;

namespace {

// Every figure is in pixels of the window. The tests fill the struct by position, so the order
// left, top, width, height must stay.
struct Metrics {
  float left, top, width, height;
};

// The element is looked up by its full name, overlay name first, as in "GateMask/Panel_left". The
// values are read afresh on each call, so a mask can be compared before and after a change.
Metrics metricsOf(const std::string& element) {
  Ogre::OverlayElement* e = Ogre::OverlayManager::getSingleton().getOverlayElement(element);
  return {e->getLeft(), e->getTop(), e->getWidth(), e->getHeight()};
}

void expectMetrics(const std::string& element, const Metrics& m) {
  const Metrics actual = metricsOf(element);
  EXPECT_FLOAT_EQ(m.left, actual.left) << element;
  EXPECT_FLOAT_EQ(m.top, actual.top) << element;
  EXPECT_FLOAT_EQ(m.width, actual.width) << element;
  EXPECT_FLOAT_EQ(m.height, actual.height) << element;
}

// Line segments of a line list, as pairs of points.
std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>> segments(Ogre::ManualObject* lines) {
  std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>> out;
  Ogre::RenderOperation op;
  // Only the first section is read, and its vertices are taken in buffer order without looking at
  // indices. The helper therefore suits a line object that is built as one unindexed section.
  lines->getSections()[0]->getRenderOperation(op);
  // The position is found through the vertex declaration and not assumed to lie at the start of a
  // vertex, so a colour stored beside it does not upset the reading.
  const Ogre::VertexElement* position =
      op.vertexData->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
  Ogre::HardwareVertexBufferSharedPtr buffer =
      op.vertexData->vertexBufferBinding->getBuffer(position->getSource());
  // The guard unlocks the buffer when the function returns. Until then the data pointer is valid,
  // which is why the points are copied out here.
  Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
  const unsigned char* data = static_cast<const unsigned char*>(lock.pData);
  std::vector<Ogre::Vector3> points;
  for (size_t i = 0; i < op.vertexData->vertexCount; ++i) {
    float* p = nullptr;
    // This adds the position's offset within the vertex to the vertex's base address. It takes a
    // non-const pointer, hence the cast, though nothing is written through it.
    position->baseVertexPointerToElement(
        const_cast<unsigned char*>(data + i * buffer->getVertexSize()), &p);
    points.emplace_back(p[0], p[1], p[2]);
  }
  // Points 0 and 1 make the first segment, 2 and 3 the second. Testing i + 1 < size copes with an
  // empty list without unsigned underflow and drops an odd last point.
  for (size_t i = 0; i + 1 < points.size(); i += 2) out.emplace_back(points[i], points[i + 1]);
  return out;
}

}  // namespace

// A call from another thread serves as the probe for the queue: it returns only once an update
// with a positive step has run it.
TEST(ViewerFrameTest, FirstUpdateOnlyRecordsTimeAndOnlyPositiveStepsDrainTheQueue) {
  pelmo_test::HostedViewer viewer;
  std::atomic<bool> done{false};
  std::thread client([&] {
    viewer->getSceneCountTS();
    done = true;
  });
  // This gives the client time to queue its call. Without the pause the call might arrive after
  // the updates that are meant to leave it waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  viewer->update(5.0f);  // first call: records only
  EXPECT_FLOAT_EQ(5.0f, viewer->getSimulationTime());
  viewer->update(5.0f);  // no step: drawn, but the queue waits
  viewer->update(4.0f);  // back in time: the same
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done);
  // The step is 4.04 - 4.0 = 0.04, so the queue is drained. Had the backward update not moved the
  // reference time, the step would be 4.04 - 5.0 = -0.96, and the join below would wait for ever.
  viewer->update(4.04f);  // dt measured from 4.0
  client.join();
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(4.04f, viewer->getSimulationTime());
}

TEST(ViewerFrameTest, RecordedFramesAreNamedByCounter) {
  pelmo_test::HostedViewer viewer;
  fs::create_directory(viewer.dir.file("out"));
  viewer->startRecording(viewer.dir.file("out"), "frame");
  EXPECT_TRUE(viewer->isRecording());
  viewer.frames(3);  // the first call records only its time
  viewer->stopRecording();
  // These frames are drawn after the recording ended, so they must not produce the image numbered
  // 000002.
  viewer.frames(2);
  EXPECT_TRUE(fs::exists(viewer.dir.file("out") + "//frame-000000.png"));
  EXPECT_TRUE(fs::exists(viewer.dir.file("out") + "//frame-000001.png"));
  EXPECT_FALSE(fs::exists(viewer.dir.file("out") + "//frame-000002.png"));

  viewer->startRecording("", "plain", "png");  // empty folder: the working folder
  // One frame is enough now, as the viewer already has an earlier time to measure from. The
  // counter starts at 000000 again for the new recording.
  viewer.frames(1);
  viewer->stopRecording();
  EXPECT_TRUE(fs::exists(viewer.dir.file("plain-000000.png")));

  viewer->saveRenderToFile("single", "png");  // one render window: one file
  EXPECT_TRUE(fs::exists(viewer.dir.file("single.png")));
  EXPECT_FALSE(fs::exists(viewer.dir.file("single-1.png")));
}

// Each case writes its configuration before the viewer is made. The second shows that the
// technique's name is matched by case, the third that a missing entry is refused as an empty name
// instead of falling back to a default.
TEST(ViewerConfigTest, PelmoConfigSelectsShadowsAndSourceCounts) {
  pelmo_test::EngineWorkDir dir;
  const struct {
    const char* config;
    const char* error;
  } cases[] = {
      {"[Ogre]\nshadow_technique=SHADOWTYPE_TEXTURE_ADDITIVE\n[OpenAL]\nstatic_sources=2\n",
       nullptr},
      {"[Ogre]\nshadow_technique=shadowtype_texture_additive\n",
       "Error loading pelmo.cfg. Undefined shadow_technique 'shadowtype_texture_additive'"},
      {"[OpenAL]\nstatic_sources=1\n", "Error loading pelmo.cfg. Undefined shadow_technique ''"},
  };
  for (const auto& c : cases) {
    dir.writeFile("pelmo.cfg", c.config);
    // The viewer lives for one pass of the loop only. Its renderer root is a singleton, so the
    // viewer has to be gone before the next case makes another.
    PelmoViewer viewer;
    const std::string reason = reasonOf([&] { viewer.init(true, ""); });
    if (c.error == nullptr) {
      EXPECT_EQ("<nothing thrown>", reason);
      EXPECT_EQ(Ogre::SHADOWTYPE_TEXTURE_ADDITIVE, viewer.getSceneManager()->getShadowTechnique());
      EXPECT_FLOAT_EQ(0.0f, viewer.getSceneManager()->getShadowFarDistance());
    } else {
      EXPECT_EQ(c.error, reason);
    }
    viewer.shutdown();
  }
}

TEST(ViewerConfigTest, WindowHandlesNameAParentOptionally) {
  std::string parent, window;
  PelmoViewer::splitWindowHandle("1234/5678", parent, window);
  EXPECT_EQ("1234", parent);
  EXPECT_EQ("5678", window);
  // The same strings are passed again on purpose: parent still holds "1234", so the call has to
  // clear it when the handle has no slash.
  PelmoViewer::splitWindowHandle("98765", parent, window);
  EXPECT_EQ("", parent);
  EXPECT_EQ("98765", window);
}

TEST(ViewerOverlayTest, GateAndSafeActionMasksFrameTheView) {
  pelmo_test::HostedViewer viewer;
  int width = 0, height = 0;
  viewer->getSize(width, height);
  ASSERT_EQ(800, width);
  ASSERT_EQ(600, height);
  CameraObject* camera = viewer->getDefaultCamera();
  Ogre::Overlay* gate = Ogre::OverlayManager::getSingleton().getByName("GateMask");
  Ogre::Overlay* safe = Ogre::OverlayManager::getSingleton().getByName("SafeActionMask");

  camera->setGateEnabled(true);  // the active camera: the mask follows
  EXPECT_TRUE(gate->isVisible());
  // The panels surround a centred gate of 598 x 450 without overlapping: 101 + 598 + 101 = 800
  // across and 75 + 450 + 75 = 600 down. The side panels take the full height, so the top and
  // bottom ones span only the gate's width.
  expectMetrics("GateMask/Panel_left", {0, 0, 101, 600});
  expectMetrics("GateMask/Panel_top", {101, 0, 598, 75});
  expectMetrics("GateMask/Panel_right", {699, 0, 101, 600});
  expectMetrics("GateMask/Panel_bottom", {101, 525, 598, 75});
  expectMetrics("GateMask/Panel_border_left", {101, 75, 1, 450});
  expectMetrics("GateMask/Panel_border_bottom", {101, 525, 598, 1});

  camera->setSafeActionEnabled(true);
  EXPECT_TRUE(safe->isVisible());
  // The lines outline a centred rectangle of 556 x 418, about 93% of the gate each way. The right
  // line stands at 122 + 556 = 678 and the bottom one at 91 + 418 = 509.
  expectMetrics("SafeActionMask/line_left", {122, 91, 1, 418});
  expectMetrics("SafeActionMask/line_top", {122, 91, 556, 1});
  expectMetrics("SafeActionMask/line_right", {678, 91, 1, 418});
  expectMetrics("SafeActionMask/line_bottom", {122, 509, 556, 1});

  // A wider gate than the view: gate margins round down, safe-action margins toward zero.
  viewer->updateGateMask(600, 1.335f);
  // A gate 600 high is 600 * 1.335 = 801 wide, one pixel more than the view. The margin of -0.5
  // becomes -1, and the right panel starts at -1 + 801 = 800.
  expectMetrics("GateMask/Panel_left", {0, 0, -1, 600});
  expectMetrics("GateMask/Panel_right", {800, 0, -1, 600});

  // Settings of a camera that is not active change no overlay until it becomes active.
  CameraObject* other = viewer->createCamera();
  other->setGateEnabled(false);
  other->setGateHeight(0.5f);
  EXPECT_TRUE(gate->isVisible());
  viewer->useCamera(other);
  EXPECT_FALSE(gate->isVisible());
  // Safe action was never enabled on this camera, so switching to it hides that mask too: both
  // masks follow the active camera's own settings.
  EXPECT_FALSE(safe->isVisible());
  // Destroying the camera in use makes the default camera active again, so the viewer is not left
  // without one.
  viewer->destroyObject(other);
  EXPECT_EQ(camera, viewer->getActiveCamera());

  viewer->obscureGateMask(false);
  EXPECT_EQ("GateMask/PanelMaterial_White", Ogre::OverlayManager::getSingleton()
                                                .getOverlayElement("GateMask/Panel_top")
                                                ->getMaterialName());
  viewer->obscureGateMask(true);
  EXPECT_EQ("GateMask/PanelBorderMaterial_Black",
            Ogre::OverlayManager::getSingleton()
                .getOverlayElement("GateMask/Panel_border_top")
                ->getMaterialName());
}

TEST(ViewerOverlayTest, GridAndBackground) {
  pelmo_test::HostedViewer viewer;
  Ogre::SceneManager* manager = viewer->getSceneManager();
  EXPECT_FALSE(viewer->isGridVisible());
  Ogre::ManualObject* grid = manager->getManualObject("default_grid");
  EXPECT_EQ(20u, segments(grid).size());  // 11 lines each way but the middle one
  // The middle line along x is left to the separate axis line; drawn here as well, the two would
  // coincide.
  for (const auto& s : segments(grid)) EXPECT_FALSE(s.first.z == 0 && s.second.z == 0);
  const auto red = segments(manager->getManualObject("default_grid_xline"));
  ASSERT_EQ(1u, red.size());
  EXPECT_EQ(Ogre::Vector3(-5, 0, 0), red[0].first);
  EXPECT_EQ(Ogre::Vector3(5, 0, 0), red[0].second);

  viewer->setGrid(3, 3);  // a second grid works and moves the axis lines off the origin
  viewer->showGrid(true);
  EXPECT_TRUE(viewer->isGridVisible());
  const auto blue = segments(manager->getManualObject("default_grid_zline"));
  // Three cells need four lines each way, at -1.5, -0.5, 0.5 and 1.5. With no line at the origin,
  // the axis takes the one at 0.5. The grid keeps the other three each way, six in all.
  EXPECT_EQ(Ogre::Vector3(0.5f, 0, -1.5f), blue[0].first);
  EXPECT_EQ(6u, segments(manager->getManualObject("default_grid")).size());

  viewer->setBackgroundColor(Color3(0.25f, 0.5f, 0.75f));
  Color3 colour;
  viewer->getBackgroundColor(colour);
  // The channels are cut off, not rounded: 0.25 * 255 = 63.75 gives 3f, 127.5 gives 7f and 191.25
  // gives bf.
  EXPECT_EQ("#3f7fbf", colour.toString());
}

TEST(ViewerInputTest, KeysLogThePoseAndPrintTheTrees) {
  {
    // The block ends this viewer before the hosted one is made, as both would need the single
    // renderer root.
    PelmoViewer idle;  // before init there is no camera: nothing happens
    idle.keyPressed(77);
    idle.mouseDragged(1, 5, 5);
  }
  pelmo_test::HostedViewer viewer;
  viewer->keyPressed(77);
  const std::string log = vantor::test::ReadFile(viewer.dir.file("pelmo.log"));
  EXPECT_NE(std::string::npos, log.find("Detected camera pos/rot:\nobject_position ___ 0 0 10\n"
                                        "<position x=\"0\" y =\"0\" z=\"10\" />\n"
                                        "<rotation qx=\"0\" qy=\"0\" qz=\"0\" qw=\"1\" />"))
      << log;

  testing::internal::CaptureStdout();
  viewer->keyPressed(84);
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  viewer->createScene("one")->createObject("a");
  viewer->createScene("two");
  testing::internal::CaptureStdout();
  viewer->keyPressed(84);
  // Each scene prints a tree of its own, in order of creation and whether or not it is shown.
  // Children are indented by two spaces under the root.
  EXPECT_EQ("Tree:\nroot\n  a\nTree:\nroot\n", testing::internal::GetCapturedStdout());

  // Drags reach the active camera's controller: the default camera orbits.
  viewer->mouseDragged(UserInputHandler::MOUSE_LMB, 100, 0);
  // The pose logged above had the identity rotation, so any other orientation here comes from the
  // drag.
  EXPECT_FALSE(viewer->getDefaultCamera()->getHighestAttachNode()->getOrientation() ==
               Ogre::Quaternion::IDENTITY);

  viewer->resize(640, 480);
  EXPECT_NE(std::string::npos,
            vantor::test::ReadFile(viewer.dir.file("pelmo.log")).find("resizing to 640x480"));
}

TEST(ViewerConfigTest, ARendererThatCannotStartIsReportedNotCrashed) {
  pelmo_test::EngineWorkDir dir;
  // No such display: the GL render system cannot start.
  const vantor::test::ScopedEnvironmentVariable display("DISPLAY", ":9999");
  // The renderer starts in the constructor, so the error comes before any init call.
  const std::string reason = reasonOf([] { PelmoViewer viewer; });
  // Only the beginning is compared, because the rest is the renderer's own text.
  EXPECT_EQ(0u, reason.find("Unable to start the renderer: ")) << reason;
}
