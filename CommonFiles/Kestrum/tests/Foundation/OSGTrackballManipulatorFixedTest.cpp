#include "Foundation/OSGTrackballManipulatorFixed.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <osg/ApplicationUsage>
#include <osg/Geode>
#include <osg/Notify>
#include <osg/ShapeDrawable>
#include <osgGA/EventQueue>
#include <osgGA/GUIActionAdapter>

namespace {

typedef osgGA::GUIEventAdapter GEA;

struct RecordingActionAdapter : osgGA::GUIActionAdapter {
  void requestRedraw() override { ++redraws; }
  void requestContinuousUpdate(bool needed) override {
    ++continuousRequests;
    continuous = needed;
  }
  void requestWarpPointer(float, float) override {}
  int redraws = 0;
  int continuousRequests = 0;
  bool continuous = false;
};

// Exposes the protected destructor's class for stack-free use and the tests' peeks.
class Trackball : public OSGTrackballManipulatorFixed {
 public:
  Trackball() = default;
  Trackball(const Trackball& other)
      : osg::Object(other), osg::Callback(other), OSGTrackballManipulatorFixed(other) {}
  bool Thrown() const { return m_thrown; }
  double ModelScale() const { return m_modelScale; }
  const osgGA::GUIEventAdapter* Latest() const { return m_gaLatest.get(); }
};

osg::Vec3d eyeOf(const OSGTrackballManipulatorFixed& m) { return m.getMatrix().getTrans(); }
osg::Vec3d upOf(const OSGTrackballManipulatorFixed& m) {
  return m.getRotation() * osg::Vec3d(0, 1, 0);
}
osg::Vec3d rightOf(const OSGTrackballManipulatorFixed& m) {
  return m.getRotation() * osg::Vec3d(1, 0, 0);
}

void expectVec(const osg::Vec3d& actual, const osg::Vec3d& expected, double tolerance) {
  EXPECT_NEAR(actual.x(), expected.x(), tolerance);
  EXPECT_NEAR(actual.y(), expected.y(), tolerance);
  EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

// Feeds synthetic mouse and key events, with normalised coordinates equal to the given ones.
class TrackballEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    m_queue = new osgGA::EventQueue;
    m_queue->setMouseInputRange(-1.0f, -1.0f, 1.0f, 1.0f);
    m_queue->getCurrentEventState()->setMouseYOrientation(GEA::Y_INCREASING_UPWARDS);
    m_trackball = new Trackball;
    // Camera 10 in front of the origin, looking along +y, z up.
    m_trackball->setHomePosition(osg::Vec3d(0, -10, 0), osg::Vec3d(0, 0, 0), osg::Vec3d(0, 0, 1),
                                 false);
    m_trackball->home(0.0);
  }

  // Delivers every queued event; returns the result of the last one.
  bool deliver() {
    osgGA::EventQueue::Events events;
    m_queue->takeEvents(events);
    bool result = false;
    for (auto& event : events) result = m_trackball->handle(*event->asGUIEventAdapter(), m_actions);
    return result;
  }

  // Press at (x0, y0), drag to (x1, y1) 10 ms later, release one second later (no throw).
  void drag(unsigned button, float x0, float y0, float x1, float y1) {
    m_queue->mouseButtonPress(x0, y0, button, m_time);
    m_queue->mouseMotion(x1, y1, m_time + 0.01);
    m_queue->mouseButtonRelease(x1, y1, button, m_time + 1.0);
    m_time += 2.0;
    deliver();
  }

  osg::ref_ptr<osgGA::EventQueue> m_queue;
  osg::ref_ptr<Trackball> m_trackball;
  RecordingActionAdapter m_actions;
  double m_time = 1.0;
};

TEST_F(TrackballEvents, HomePositionComesFromEyeCentreAndUp) {
  expectVec(eyeOf(*m_trackball), osg::Vec3d(0, -10, 0), 1e-5);
  EXPECT_NEAR(m_trackball->getDistance(), 10.0, 1e-6);
  expectVec(upOf(*m_trackball), osg::Vec3d(0, 0, 1), 1e-6);
  const osg::Matrixd product = m_trackball->getMatrix() * m_trackball->getInverseMatrix();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.0 : 0.0, 1e-6);
}

// The left button turns the camera about the world z axis by the horizontal mouse move.
TEST_F(TrackballEvents, LeftDragYawsAboutTheFixedVerticalAxis) {
  drag(1, 0.0f, 0.0f, 0.2f, 0.0f);
  const double yaw = 0.2f;
  expectVec(eyeOf(*m_trackball), osg::Vec3d(-10 * std::sin(yaw), -10 * std::cos(yaw), 0), 1e-4);
  expectVec(upOf(*m_trackball), osg::Vec3d(0, 0, 1), 1e-6);
  expectVec(m_trackball->getCenter(), osg::Vec3d(0, 0, 0), 1e-9);
  EXPECT_GE(m_actions.redraws, 1);
  EXPECT_FALSE(m_actions.continuous);

  // The vertical move tilts the camera about its own horizontal axis.
  drag(1, 0.0f, 0.0f, 0.0f, 0.3f);
  const osg::Vec3d eye = eyeOf(*m_trackball);
  EXPECT_NEAR(eye.z(), -10 * std::sin(0.3f), 1e-4);
  EXPECT_NEAR(eye.length(), 10.0, 1e-4);
  EXPECT_NEAR(rightOf(*m_trackball).z(), 0.0, 1e-6);
}

TEST_F(TrackballEvents, LeftDragsNeverRollOrTurnTheCameraOver) {
  std::srand(7);
  auto next = [] { return (std::rand() % 1000) / 1000.0f * 0.7f - 0.35f; };
  for (int i = 0; i < 300; ++i) {
    drag(1, 0.0f, 0.0f, next(), next());
    const osg::Vec3d up = upOf(*m_trackball);
    ASSERT_GE(up.z(), -1e-9) << i;
    ASSERT_NEAR(rightOf(*m_trackball).z(), 0.0, 1e-5) << i;  // no roll about the view direction
    ASSERT_NEAR(eyeOf(*m_trackball).length(), 10.0, 1e-3) << i;
  }
}

TEST_F(TrackballEvents, FreeTrackballTurnsAboutTheCameraUpForAHorizontalDrag) {
  m_trackball->SetVerticalAxisFixed(false);
  drag(1, 0.0f, 0.0f, 0.2f, 0.0f);
  const osg::Vec3d eye = eyeOf(*m_trackball);
  EXPECT_NEAR(eye.z(), 0.0, 1e-4);
  EXPECT_GT(std::fabs(eye.x()), 0.5);
  EXPECT_NEAR(eye.length(), 10.0, 1e-4);
}

TEST_F(TrackballEvents, MiddleDragZoomsAndPushesTheCentreWhenTooClose) {
  drag(2, 0.0f, 0.0f, 0.0f, 0.25f);
  EXPECT_NEAR(m_trackball->getDistance(), 12.5, 1e-5);
  expectVec(m_trackball->getCenter(), osg::Vec3d(0, 0, 0), 1e-9);

  // The limit is model scale 0.01 times minimum zoom scale 0.05: 0.0005.
  m_trackball->setDistance(0.00055);
  drag(2, 0.0f, 0.0f, 0.0f, -0.25f);
  EXPECT_DOUBLE_EQ(m_trackball->getDistance(), 0.00055);
  expectVec(m_trackball->getCenter(), osg::Vec3d(0, 0.25 * 0.00055, 0), 1e-9);
}

TEST_F(TrackballEvents, RightOrLeftAndMiddleDragPans) {
  drag(3, 0.0f, 0.0f, 0.1f, 0.0f);
  expectVec(m_trackball->getCenter(), osg::Vec3d(-0.3, 0, 0), 1e-5);
  EXPECT_NEAR(m_trackball->getDistance(), 10.0, 1e-6);

  // Left and middle held together pan as well.
  m_queue->mouseButtonPress(0.0f, 0.0f, 1, m_time);
  m_queue->mouseButtonPress(0.0f, 0.0f, 2, m_time + 0.001);
  m_queue->mouseMotion(0.0f, 0.1f, m_time + 0.01);
  deliver();
  expectVec(m_trackball->getCenter(), osg::Vec3d(-0.3, 0, -0.3), 1e-5);
}

TEST_F(TrackballEvents, JumpsStillMovesAndHandledEventsChangeNothing) {
  const osg::Matrixd before = m_trackball->getMatrix();
  drag(1, -0.3f, 0.0f, 0.3f, 0.1f);  // more than 0.5 apart
  drag(2, 0.1f, 0.1f, 0.1f, 0.1f);   // no movement
  EXPECT_EQ(m_trackball->getMatrix(), before);

  osg::ref_ptr<GEA> handled = new GEA;
  handled->setEventType(GEA::KEYDOWN);
  handled->setKey(GEA::KEY_Space);
  handled->setHandled(true);
  EXPECT_FALSE(m_trackball->handle(*handled, m_actions));
  osg::ref_ptr<GEA> other = new GEA;
  other->setEventType(GEA::KEYDOWN);
  other->setKey('a');
  EXPECT_FALSE(m_trackball->handle(*other, m_actions));
}

TEST_F(TrackballEvents, SpaceReturnsHome) {
  drag(1, 0.0f, 0.0f, 0.2f, 0.1f);
  drag(3, 0.0f, 0.0f, 0.1f, 0.1f);
  drag(2, 0.0f, 0.0f, 0.0f, 0.2f);
  ASSERT_GT((eyeOf(*m_trackball) - osg::Vec3d(0, -10, 0)).length(), 1.0);
  m_actions = RecordingActionAdapter();
  m_queue->keyPress(GEA::KEY_Space, m_time);
  EXPECT_TRUE(deliver());
  expectVec(eyeOf(*m_trackball), osg::Vec3d(0, -10, 0), 1e-5);
  expectVec(m_trackball->getCenter(), osg::Vec3d(0, 0, 0), 1e-9);
  expectVec(upOf(*m_trackball), osg::Vec3d(0, 0, 1), 1e-6);
  EXPECT_EQ(m_actions.redraws, 1);
  EXPECT_FALSE(m_actions.continuous);
  EXPECT_EQ(m_trackball->Latest(), nullptr);
}

// A quick release keeps the camera still unless throwing is enabled; a push stops a throw.
TEST_F(TrackballEvents, QuickReleaseThrowsOnlyWhenEnabled) {
  for (bool thrownable : {false, true}) {
    m_trackball->SetCameraRotationThrownable(thrownable);
    m_trackball->home(0.0);
    m_actions = RecordingActionAdapter();
    m_queue->mouseButtonPress(0.0f, 0.0f, 1, m_time);
    m_queue->mouseMotion(0.1f, 0.0f, m_time + 0.01);
    m_queue->mouseButtonRelease(0.1f, 0.0f, 1, m_time + 0.015);
    EXPECT_TRUE(deliver());
    EXPECT_TRUE(m_actions.continuous);
    EXPECT_EQ(m_trackball->Thrown(), thrownable);
    const osg::Vec3d released = eyeOf(*m_trackball);

    m_queue->frame(m_time + 0.1);
    m_queue->frame(m_time + 0.2);
    EXPECT_FALSE(deliver());
    const double moved = (eyeOf(*m_trackball) - released).length();
    if (thrownable) {
      EXPECT_GT(moved, 0.5);
    } else {
      EXPECT_EQ(moved, 0.0);
    }

    m_queue->mouseButtonPress(0.0f, 0.0f, 1, m_time + 0.3);
    m_queue->frame(m_time + 0.4);
    const osg::Vec3d pushed = eyeOf(*m_trackball);
    deliver();
    EXPECT_FALSE(m_trackball->Thrown());
    expectVec(eyeOf(*m_trackball), pushed, 1e-9);
    m_queue->mouseButtonRelease(0.0f, 0.0f, 1, m_time + 1.5);
    deliver();
    m_time += 3.0;
  }
}

class CapturingNotify : public osg::NotifyHandler {
 public:
  void notify(osg::NotifySeverity, const char* message) override { text += message; }
  std::string text;
};

TEST(OSGTrackballManipulatorFixed, SettingsNamesAndCopies) {
  osg::ref_ptr<Trackball> m = new Trackball;
  EXPECT_STREQ(m->className(), "TrackballFixed");
  EXPECT_FLOAT_EQ(m->getTrackballSize(), 0.8f);
  EXPECT_DOUBLE_EQ(m->getMinimumZoomScale(), static_cast<double>(0.05f));
  EXPECT_DOUBLE_EQ(m->getDistance(), 1.0);
  EXPECT_EQ(m->getFusionDistanceMode(), osgUtil::SceneView::USE_FUSION_DISTANCE_VALUE);

  osg::ref_ptr<CapturingNotify> capture = new CapturingNotify;
  osg::ref_ptr<osg::NotifyHandler> previous = osg::getNotifyHandler();
  osg::setNotifyLevel(osg::WARN);
  osg::setNotifyHandler(capture.get());
  m->setTrackballSize(2.0f);
  EXPECT_FLOAT_EQ(m->getTrackballSize(), 1.0f);
  m->setTrackballSize(0.05f);
  EXPECT_FLOAT_EQ(m->getTrackballSize(), 0.1f);
  m->setTrackballSize(0.5f);
  EXPECT_FLOAT_EQ(m->getTrackballSize(), 0.5f);
  osg::setNotifyHandler(previous.get());
  EXPECT_NE(
      capture->text.find("Warning: TrackballManipulator::setTrackballSize(float) of 2 is above "
                         "permitted maximum, clampping to 1."),
      std::string::npos)
      << capture->text;
  EXPECT_NE(capture->text.find("of 0.05 is below permitted minimum, clampping to 0.1."),
            std::string::npos);
  EXPECT_EQ(capture->text.find("of 0.5"), std::string::npos);

  osg::ref_ptr<osg::ApplicationUsage> usage = new osg::ApplicationUsage;
  m->getUsage(*usage);
  const osg::ApplicationUsage::UsageMap& bindings = usage->getKeyboardMouseBindings();
  ASSERT_EQ(bindings.size(), 3u);
  EXPECT_EQ(bindings.at("Trackball: Space"), "Reset the viewing position to home");
  EXPECT_EQ(bindings.at("Trackball: -"), "When in stereo, reduce the fusion distance");

  // A node sets the model scale and, with automatic home, the home position.
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(new osg::ShapeDrawable(new osg::Sphere(osg::Vec3(1, 2, 3), 2.0f)));
  m->setNode(geode.get());
  EXPECT_EQ(m->getNode(), geode.get());
  EXPECT_NEAR(m->ModelScale(), geode->getBound().radius(), 1e-6);
  m->home(0.0);
  expectVec(m->getCenter(), osg::Vec3d(1, 2, 3), 1e-4);

  osg::ref_ptr<Trackball> copy = new Trackball(*m);
  EXPECT_EQ(copy->getNode(), geode.get());
  EXPECT_EQ(copy->getMatrix(), m->getMatrix());
  EXPECT_EQ(geode->referenceCount(), 3);
}

TEST(OSGTrackballManipulatorFixed, SetByMatrixKeepsTheDistanceAndRoundTrips) {
  osg::ref_ptr<Trackball> m = new Trackball;
  m->setDistance(4.0);
  const osg::Quat rotation(0.7, osg::Vec3d(0, 0, 1), 0.4, osg::Vec3d(1, 0, 0), 0,
                           osg::Vec3d(0, 1, 0));
  const osg::Matrixd view = osg::Matrixd::translate(0, 0, 4.0) * osg::Matrixd::rotate(rotation) *
                            osg::Matrixd::translate(osg::Vec3d(1, -2, 0.5));
  m->setByMatrix(view);
  expectVec(m->getCenter(), osg::Vec3d(1, -2, 0.5), 1e-5);
  EXPECT_NEAR(m->getRotation().asVec4().x(), rotation.asVec4().x(), 1e-6);
  m->setByInverseMatrix(osg::Matrixd::inverse(view));
  expectVec(m->getCenter(), osg::Vec3d(1, -2, 0.5), 1e-5);
  const osg::Matrixd product = m->getMatrix() * m->getInverseMatrix();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.0 : 0.0, 1e-6);
}

}  // namespace
